#pragma once

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNMainInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

struct lua_State;

// The sixteen interface slots: delivers interface messages and runs the start, frame and stop broadcasts.
class KYNInterfaceTable
{
public:
    static constexpr int32_t kSlotCount = KYN_INTERFACE_COUNT;

    KYNInterfaceTable();

    KYNInterfaceTable(const KYNInterfaceTable&) = delete;
    KYNInterfaceTable& operator=(const KYNInterfaceTable&) = delete;

    static bool IsValidId(int32_t id) { return id >= 0 && id < kSlotCount; }

    void Reset();
    // False when a real interface already holds the slot of the interface's id. The table never deletes one.
    bool RegisterInterface(KYNMainInterface* iface);
    KYNMainInterface* UnregisterInterface(KYNMainInterface* iface);
    // What the slot held: the null interface's address when it was empty.
    KYNMainInterface* RemoveInterfaceAt(int32_t id);
    // Null for an empty slot.
    KYNMainInterface* GetInterface(int32_t id) const;

    // Stamps the site into the message, then delivers it at once; the caller keeps the message.
    bool SendInterfaceMessage(int32_t id, BaseMessage* message, const char* file, int32_t line,
                              const char* function);
    // Stamps the site into the message and hands it to the receiver's queue. The caller's owner is empty
    // afterwards: a post that no interface takes deletes the message. Inline, and the owner passed through by
    // reference, as the post is on every message's road; the refusal is not.
    void PostInterfaceMessage(int32_t id, float priority, std::unique_ptr<BaseMessage>&& message,
                              const char* file, int32_t line, const char* function)
    {
        if (message && IsValidId(id))
        {
            message->sourceFile = file;
            message->sourceLine = line;
            message->sourceFunction = function;
            m_slots[id]->PostMessage(priority, std::move(message));
            return;
        }
        RefusePost(id, std::move(message));
    }

    // Render first, then every slot in id order: the renderer must exist before the others start.
    void StartupAll();
    void PostStartupAll();
    void RunAll(uint32_t timeMs, float frameTime);
    // Render last, so the others can release render objects while the renderer still exists.
    void ShutdownAll();
    std::u16string& GetStatusText();
    void ReloadFromDataCacheAll(int64_t objectId, int32_t templateId);
    void RegisterScriptFunctionsAll(lua_State* state);

private:
    // Deletes the message of a post without a message or with an id outside the table; the id is logged.
    static void RefusePost(int32_t id, std::unique_ptr<BaseMessage>&& message);

    KYNMainInterface* m_slots[kSlotCount];
    std::u16string m_statusText;
};

// The process-wide table, every slot empty on first use.
KYNInterfaceTable& GetKYNInterfaceTable();
