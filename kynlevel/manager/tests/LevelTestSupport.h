/*
 * Runs a level interface among recording neighbours, so tests can check what it does by reading
 * one shared list of text lines. Messages go in through the table under id 8, either sent and
 * answered at once, or posted and then handled when a frame is run. The neighbours, the level
 * interface and the editor append to the same list, so lines from different objects keep their
 * relative order. The editor comes from a factory handed to the level interface, and a raw pointer
 * in the fixture follows its creation and deletion.
 */
#pragma once

#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/KYNLevelInterface.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/LevelManager.h"
#include "kynlevel/QMManager.h"
#include "kynlevel/QMMsg7048.h"
#include "tests/RecordingEditor.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One line per call the level side makes on a neighbour, in order: "send 15 10041", "post 14 14003 1.0",
// "editor Startup active=0".
using Journal = std::vector<std::string>;

inline std::string PriorityText(float priority)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", priority);
    return text;
}

// A neighbouring interface that journals what reaches it, answers sends through answer (false without one)
// and keeps what is posted to it.
class PeerInterface : public KYNMainInterface
{
public:
    PeerInterface(int32_t id, Journal& journal) : m_id(id), m_journal(journal) {}

    bool iSendMessage(BaseMessage* message) override
    {
        // Written before the answer runs, so anything the answer itself sets off is journaled
        // after this line.
        m_journal.push_back("send " + std::to_string(m_id) + " " + std::to_string(message->msgID));
        return answer ? answer(*message) : false;
    }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        m_journal.push_back("post " + std::to_string(m_id) + " " + std::to_string(message->msgID) + " " +
                            PriorityText(priority));
        // The move leaves message empty, so its id has to be read before this. The peer owns the
        // message from here on.
        posted.push_back(std::move(message));
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    // Gets the message by reference, so a test can fill in reply fields as well as choose the
    // result of the send.
    std::function<bool(BaseMessage&)> answer;
    std::vector<std::unique_ptr<BaseMessage>> posted;

private:
    int32_t m_id;
    // Held by reference, so the journal must outlive the peer.
    Journal& m_journal;
};

// The level interface, journaling every send to it before the level manager answers it.
class JournalingLevelInterface : public KYNLevelInterface
{
public:
    JournalingLevelInterface(KYNInterfaceTable& table, Journal& journal, QMManagerFactory factory)
        : KYNLevelInterface(table, std::move(factory)), m_journal(journal)
    {
    }
    bool iSendMessage(BaseMessage* message) override
    {
        // Asked from the resource manager's loading thread too, so it is left out of the journal.
        if (message->msgID != LevelIsQMActiveMsg::kID)
        {
            m_journal.push_back("send 8 " + std::to_string(message->msgID));
        }
        // The line above is already written by now, so a send that is answered false is journaled
        // too.
        return KYNLevelInterface::iSendMessage(message);
    }
    using InterfaceMsgQueue::GetQueuedCount;

private:
    Journal& m_journal;
};

// A world editor that journals its calls, with whether the level manager counts it as on at that moment.
class RecordingQMManager : public RecordingEditor
{
public:
    // self is the address of the owner's pointer. It is set here and nulled in the destructor, so
    // a test can tell from it whether an editor exists.
    RecordingQMManager(Journal& journal, std::function<bool()> levelSaysActive, RecordingQMManager** self)
        : m_journal(journal), m_levelSaysActive(std::move(levelSaysActive)), m_self(self)
    {
        *m_self = this;
    }
    ~RecordingQMManager() override
    {
        m_journal.push_back("editor deleted");
        *m_self = nullptr;
    }

    bool iSendMessage(BaseMessage* message) override
    {
        m_journal.push_back("editor send " + std::to_string(message->msgID));
        sentIDs.push_back(message->msgID);
        // The hook runs before the 7048 answer is filled in. It can still change terrainUnsaved
        // for this very message, but a value it writes to unsavedChanges is replaced.
        if (onSend)
        {
            onSend(*message);
        }
        if (message->msgID == QMMsg7048::kID)
        {
            // The terrain tool's answer to the unsaved-changes question.
            static_cast<QMMsg7048*>(message)->unsavedChanges = terrainUnsaved;
        }
        return true;
    }
    void PostMessage(float priority, std::unique_ptr<BaseMessage> message) override
    {
        m_journal.push_back("editor post " + std::to_string(message->msgID) + " " + PriorityText(priority));
        posted.push_back(std::move(message));
    }
    void Startup(TerrainManager&) override { Note("Startup"); }
    void Shutdown(bool quitting) override { Note(quitting ? "Shutdown 1" : "Shutdown 0"); }
    void Run(float, float) override
    {
        // Frames leave no journal line of their own; a test that needs to see them sets onRun.
        if (onRun)
        {
            onRun();
        }
    }
    bool SaveRecoveryCopy() override
    {
        Note("recovery");
        return true;
    }
    void HandleNewZone(Zone&) override { Note("HandleNewZone"); }
    void HandleZoneLoaded(Zone&) override { Note("HandleZoneLoaded"); }
    void FillZoneScenes(Zone&) override { Note("FillZoneScenes"); }
    void FillZoneTransitions(Zone&) override { Note("FillZoneTransitions"); }
    void RaiseCollectibleIdCounter(Scene&) override { Note("RaiseCollectibleIdCounter"); }
    bool SaveZone(Zone* zone, const std::u16string& fileName, bool flag, uint16_t zoneID,
                  uint32_t value) override
    {
        // A call with a zone, u"a", true, 5 and 2 gives "editor SaveZone zone a 1 5 2". The name
        // is narrowed unit by unit, so keep test file names to ASCII.
        m_journal.push_back("editor SaveZone " + std::string(zone != nullptr ? "zone " : "none ") +
                            std::string(fileName.begin(), fileName.end()) + " " + std::to_string(flag) + " " +
                            std::to_string(zoneID) + " " + std::to_string(value));
        // A null zone is reported as a failed save.
        return zone != nullptr;
    }
    void SendChatMSG(const std::u16string& line) override { chatLines.push_back(line); }

    bool terrainUnsaved = false;
    std::vector<std::u16string> chatLines;
    std::vector<uint32_t> sentIDs;
    std::vector<std::unique_ptr<BaseMessage>> posted;
    std::function<void()> onRun;
    std::function<void(BaseMessage&)> onSend;

private:
    void Note(const char* what)
    {
        m_journal.push_back(std::string("editor ") + what +
                            (m_levelSaysActive() ? " active=1" : " active=0"));
    }

    Journal& m_journal;
    std::function<bool()> m_levelSaysActive;
    RecordingQMManager** m_self;
};

// A level interface in a table of its own, beside journaling neighbours and a recording editor.
class LevelFixture
{
public:
    // The factory lambda captures this, so the fixture must stay where it was built. Without an
    // editor the level interface gets a default-constructed factory.
    explicit LevelFixture(bool withEditor = true)
        : level(table, journal,
                withEditor ? QMManagerFactory([this] { return MakeEditor(); }) : QMManagerFactory())
    {
        for (PeerInterface* peer : {&config, &resmgr, &gameobj, &camera, &ui, &render})
        {
            table.RegisterInterface(peer);
        }
        table.RegisterInterface(&level);
    }

    LevelManager& Manager() { return level.GetLevelManager(); }
    bool Send(BaseMessage& message) { return table.SendInterfaceMessage(8, &message, KYN_MSG_SITE); }
    // Ownership passes to the table. Run a frame before checking what the message did.
    void Post(std::unique_ptr<BaseMessage> message, float priority = 1.0f)
    {
        table.PostInterfaceMessage(8, priority, std::move(message), KYN_MSG_SITE);
    }
    void RunFrame() { level.Run(0, 0.0f); }
    void SwitchOn()
    {
        Post(std::make_unique<BaseMessage>(7034));
        RunFrame();
    }

    // Declaration order matters. The level interface takes the table and journal in its
    // constructor, so they come before it. Destruction runs in reverse, so the level interface
    // goes while the journal and the editor pointer, both written by the editor's destructor,
    // still exist.
    int editorsMade = 0;
    Journal journal;
    KYNInterfaceTable table;
    PeerInterface config{0, journal}, resmgr{1, journal}, gameobj{5, journal}, camera{6, journal},
        ui{14, journal}, render{15, journal};
    RecordingQMManager* editor = nullptr;
    JournalingLevelInterface level;

private:
    std::unique_ptr<QMManager> MakeEditor()
    {
        ++editorsMade;
        // The active state is passed as a query and not as a value, because it changes during the
        // editor's life.
        return std::make_unique<RecordingQMManager>(
            journal, [this] { return Manager().IsEditorActive(); }, &editor);
    }
};
