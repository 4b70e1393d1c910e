/*
 * Keeps one slot per interface id and forwards messages and lifecycle calls to whatever occupies
 * it. An empty slot holds the shared null interface instead of a null pointer, so the loops call
 * through every slot without testing it, while GetInterface turns it back into nullptr for
 * callers. The slots are plain pointers and nothing here deletes them, so a registered interface
 * must stay alive until it is removed.
 */
#include "kyninterface/KYNInterfaceTable.h"

#include "kyninterface/InterfaceStatusText.h"
#include "kyninterface/KYNNullInterface.h"
#include "kynutil/KynLogger.h"

#include <cassert>
#include <utility>

namespace
{
KYNMainInterface* Null()
{
    return &GetKYNNullInterface();
}

// Every caller passes one of the sixteen ids; an id outside them is a programming error. Release builds
// refuse it like an empty slot rather than read past the table.
bool CheckId(int32_t id)
{
    assert(KYNInterfaceTable::IsValidId(id) && "interface id outside 0-15");
    if (KYNInterfaceTable::IsValidId(id))
    {
        return true;
    }
    GetKynLogger().LogF(4, u"Interface id %d is outside the interface table (0-15); refused", id);
    return false;
}

void StampSite(BaseMessage& message, const char* file, int32_t line, const char* function)
{
    message.sourceFile = file;
    message.sourceLine = line;
    message.sourceFunction = function;
}
} // namespace

KYNInterfaceTable::KYNInterfaceTable()
{
    // One more than the limit: the line feed of a line that just fits is not counted against it.
    m_statusText.reserve(kStatusTextLimit + 1);
    Reset();
}

void KYNInterfaceTable::Reset()
{
    // Only the pointers are replaced; interfaces still registered get no Shutdown call from here.
    for (KYNMainInterface*& slot : m_slots)
    {
        slot = Null();
    }
}

bool KYNInterfaceTable::RegisterInterface(KYNMainInterface* iface)
{
    if (iface == nullptr)
    {
        return false;
    }
    const int32_t id = iface->GetInterfaceID();
    // CheckId has to come first: GetInterface also answers nullptr for a bad id, which would pass
    // for a free slot and let the write below leave the array. A second interface with a taken id
    // is refused, not swapped in.
    if (!CheckId(id) || GetInterface(id) != nullptr)
    {
        return false;
    }
    m_slots[id] = iface;
    return true;
}

KYNMainInterface* KYNInterfaceTable::UnregisterInterface(KYNMainInterface* iface)
{
    if (iface == nullptr)
    {
        return nullptr;
    }
    return RemoveInterfaceAt(iface->GetInterfaceID());
}

KYNMainInterface* KYNInterfaceTable::RemoveInterfaceAt(int32_t id)
{
    if (!CheckId(id))
    {
        return Null();
    }
    // The old occupant is handed out as the slot goes back to the null interface. Removing from an
    // empty slot therefore returns the null interface, not nullptr.
    return std::exchange(m_slots[id], Null());
}

KYNMainInterface* KYNInterfaceTable::GetInterface(int32_t id) const
{
    if (!CheckId(id) || m_slots[id] == Null())
    {
        return nullptr;
    }
    return m_slots[id];
}

bool KYNInterfaceTable::SendInterfaceMessage(int32_t id, BaseMessage* message, const char* file, int32_t line,
                                             const char* function)
{
    if (message == nullptr || !CheckId(id))
    {
        return false;
    }
    // Stamped before delivery, so the receiver can already name the sender's site when it logs the
    // message.
    StampSite(*message, file, line, function);
    return m_slots[id]->iSendMessage(message);
}

void KYNInterfaceTable::RefusePost(int32_t id, std::unique_ptr<BaseMessage>&& message)
{
    // Taken here, so the caller's owner is emptied and the message goes once the refusal is logged.
    const std::unique_ptr<BaseMessage> refused = std::move(message);
    if (refused)
    {
        // Called only for its assert and log line; the message is dropped whatever it returns.
        CheckId(id);
    }
}

void KYNInterfaceTable::StartupAll()
{
    m_slots[KYN_INTERFACE_RENDER]->Startup();
    for (KYNMainInterface* slot : m_slots)
    {
        slot->Startup();
    }
}

void KYNInterfaceTable::PostStartupAll()
{
    for (KYNMainInterface* slot : m_slots)
    {
        slot->PostStartup();
    }
}

void KYNInterfaceTable::RunAll(uint32_t timeMs, float frameTime)
{
    for (KYNMainInterface* slot : m_slots)
    {
        slot->Run(timeMs, frameTime);
    }
}

void KYNInterfaceTable::ShutdownAll()
{
    // Counts down so that lower ids go later, and leaves the render interface running until these
    // have shut down.
    for (int32_t id = KYN_INTERFACE_RENDER - 1; id >= 0; --id)
    {
        m_slots[id]->Shutdown();
    }
    m_slots[KYN_INTERFACE_RENDER]->Shutdown();
}

std::u16string& KYNInterfaceTable::GetStatusText()
{
    // The text is one shared member: the next call overwrites what an earlier caller still refers
    // to.
    m_statusText.clear();
    for (KYNMainInterface* slot : m_slots)
    {
        slot->AppendStatusText(m_statusText);
    }
    return m_statusText;
}

void KYNInterfaceTable::ReloadFromDataCacheAll(int64_t objectId, int32_t templateId)
{
    for (KYNMainInterface* slot : m_slots)
    {
        slot->ReloadFromDataCache(objectId, templateId);
    }
}

void KYNInterfaceTable::RegisterScriptFunctionsAll(lua_State* state)
{
    for (KYNMainInterface* slot : m_slots)
    {
        slot->RegisterScriptFunctions(state);
    }
}

KYNInterfaceTable& GetKYNInterfaceTable()
{
    static KYNInterfaceTable table;
    return table;
}
