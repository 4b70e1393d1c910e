/*
 * Connects the interface table to the level manager it owns. Direct sends reach the manager within
 * the caller's own call, while posted messages wait in the interface's queue until Run moves them
 * into the manager's queue. That move has to come before the manager's own Run, or the posts would
 * wait one more frame.
 */
#include "kynlevel/KYNLevelInterface.h"

#include "kyninterface/InterfaceStatusText.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelManager.h"

#include <utility>

KYNLevelInterface::KYNLevelInterface(KYNInterfaceTable& table, QMManagerFactory editorFactory)
    : m_table(table), m_levelManager(std::make_unique<LevelManager>(table, std::move(editorFactory)))
{
}

KYNLevelInterface::~KYNLevelInterface() = default;

bool KYNLevelInterface::iSendMessage(BaseMessage* message)
{
    return m_levelManager->iSendMessage(message);
}

void KYNLevelInterface::Startup()
{
    m_levelManager->Startup();
}

void KYNLevelInterface::PostStartup()
{
    m_levelManager->PostStartup();
}

void KYNLevelInterface::Run(uint32_t timeMs, float frameTime)
{
    // Entries leave in queue order and take fresh stamps, so equal priorities keep their posting order.
    float priority = 0.0f;
    while (std::unique_ptr<BaseMessage> message = TakeNextMessage(priority))
    {
        m_levelManager->PostMessage(priority, std::move(message));
    }
    // Dividing by a double keeps the fraction that integer division would drop: 1500 ms becomes
    // 1.5 seconds.
    m_levelManager->Run(static_cast<float>(timeMs / 1000.0), frameTime);
}

void KYNLevelInterface::Shutdown()
{
    m_levelManager->Shutdown();
}

void KYNLevelInterface::AppendStatusText(std::u16string& status)
{
    LevelGetCurrentZoneIDMsg zone;
    m_levelManager->iSendMessage(&zone);
    AppendStatusLineF(status, u"Current zone: %I64d", static_cast<long long>(zone.zoneID.AsNumber()));
}
