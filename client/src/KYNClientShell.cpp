/*
 * Creates the interfaces, shuts them down and deletes them, in that order, through CreateClient,
 * Shutdown and DestroyClient. The shell owns what its createInterface hook makes, while the table
 * holds plain pointers to it. Between creation and shutdown, main starts the interfaces and runs
 * the frames.
 */
#include "client/KYNClientShell.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNMainStateMachine.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynrender/RenderDumpAllMsg.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynLogger.h"
#include "platform/system/SystemDesktop.h"

KYNClientShell::KYNClientShell(KYNInterfaceTable& table, Hooks hooks)
    : m_table(table), m_hooks(std::move(hooks))
{
}

KYNClientShell::~KYNClientShell() = default;

void KYNClientShell::CreateAndRegister(int32_t id)
{
    if (!m_hooks.createInterface)
    {
        return;
    }
    // Ownership stays here and the table gets only the raw pointer, so an interface has to leave
    // the table before its entry is reset. A null result is simply not registered.
    m_owned[id] = m_hooks.createInterface(id);
    if (m_owned[id])
    {
        m_table.RegisterInterface(m_owned[id].get());
    }
}

void KYNClientShell::CreateClient()
{
    // The configuration comes first: the window and every later constructor read it.
    CreateAndRegister(0);
    if (m_hooks.createWindow)
    {
        m_hooks.createWindow();
    }
    // Made ahead of the loop, so the interfaces created below can already reach it.
    GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
    for (int32_t id : kCreationOrder)
    {
        CreateAndRegister(id);
    }
    GetKynLogger().Log(u"Client shell: interfaces created", 2);
}

void KYNClientShell::Shutdown()
{
    // Turned off first, so the setting covers the whole of the shutdown that follows.
    KynCrashHandler::GetSettings().showReport = false;

    GetCfgDataMsg feedback;
    // These values go out as defaults: if the configuration leaves them alone, the address stays
    // empty and no page is opened.
    feedback.cfgData.SetWString(u"CUSTOMERFEEDBACKURL", u"");
    feedback.cfgData.SetBool(u"CUSTOMERFEEDBACKONEXIT", false);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &feedback, KYN_MSG_SITE);
    const std::u16string url = feedback.cfgData.GetWString(u"CUSTOMERFEEDBACKURL");
    if (feedback.cfgData.GetBool(u"CUSTOMERFEEDBACKONEXIT") && !url.empty())
    {
        if (m_hooks.openUrl)
        {
            m_hooks.openUrl(url);
        }
        else
        {
            SystemDesktop::OpenWebPage(std::u16string_view(url));
        }
    }

    // Every interface is flagged before the first clean-up message goes out, so each can tell the
    // messages and the last frame below from normal running.
    for (int32_t id = 0; id < KYNInterfaceTable::kSlotCount; ++id)
    {
        if (KYNMainInterface* iface = m_table.GetInterface(id))
        {
            iface->SetShuttingDown();
        }
    }
    BaseMessage deleteAll(kDeleteAllGameObjectsMsgId);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &deleteAll, KYN_MSG_SITE);
    RenderDumpAllMsg dumpAll;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &dumpAll, KYN_MSG_SITE);
    DeactivateQMMsg deactivate;
    deactivate.quitting = true;
    m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &deactivate, KYN_MSG_SITE);
    // The only frame with a time of exactly 0: the interfaces' signal that the program ends.
    const uint32_t now = m_hooks.timeMs ? m_hooks.timeMs() : 0;
    for (int32_t id = 0; id < KYNInterfaceTable::kSlotCount; ++id)
    {
        if (KYNMainInterface* iface = m_table.GetInterface(id))
        {
            iface->Run(now, 0.0f);
        }
    }
    m_table.ShutdownAll();
    GetKynLogger().Log(u"Client shell: interfaces stopped", 2);
}

void KYNClientShell::DestroyClient()
{
    // Goes from the highest slot down, so the configuration in slot 0, which was created first, is
    // deleted last.
    for (int32_t id = KYNInterfaceTable::kSlotCount - 1; id >= 0; --id)
    {
        KYNMainInterface* iface = m_table.GetInterface(id);
        if (iface == nullptr)
        {
            continue;
        }
        m_table.RemoveInterfaceAt(iface->GetInterfaceID());
        // An interface registered by someone else is only taken out of the table, not deleted.
        if (m_owned[id].get() == iface)
        {
            m_owned[id].reset();
        }
    }
    GetKYNMainStateMachine().reset();
    GetKynLogger().Log(u"Client shell: interfaces deleted", 2);
}

std::u16string KYNClientShell::SubsystemName(int32_t id)
{
    // Indexed by interface ID, so the order matters: slot 5 is "game objects", and slots 9 and 12
    // have empty names. An ID the table rejects also gives an empty string.
    static const char16_t* const kNames[] = {
        u"configuration", u"resource manager", u"input", u"database access", u"physics",
        u"game objects",  u"camera",           u"sound", u"level",           u"",
        u"network",       u"script",           u"",      u"build mode",      u"UI",
        u"render"};
    return KYNInterfaceTable::IsValidId(id) ? kNames[id] : u"";
}
