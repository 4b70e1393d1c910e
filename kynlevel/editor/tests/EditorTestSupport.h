#pragma once

#include "client/GetCfgDataMsg.h"
#include "client/KYNMainStateMachine.h"
#include "kyngame/testing/RecordingConfig.h"
#include "kyninput/InputMsg6006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/editor/QMEditorRoot.h"
#include "kynlevel/editor/QMModifierKeys.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One line per message that reached a neighbour, in order: "send 6 3056", "post 15 10040 0.3", with the
// fields a case names through describe.
using EditorJournal = std::vector<std::string>;

inline std::string EditorPriorityText(float priority)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(priority));
    return text;
}

// A neighbouring interface of the process-wide table that journals what reaches it, answers sends through
// answers by id (false without one) and keeps what is posted to it.
class JournalInterface : public KYNMainInterface
{
public:
    JournalInterface(int32_t id, EditorJournal& journal,
                     const std::function<std::string(const BaseMessage&)>& describe)
        : m_id(id), m_journal(journal), m_describe(describe)
    {
    }

    bool iSendMessage(BaseMessage* message) override
    {
        m_journal.push_back("send " + std::to_string(m_id) + " " + std::to_string(message->msgID) +
                            Fields(*message));
        const auto found = answers.find(message->msgID);
        return found != answers.end() ? found->second(*message) : false;
    }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        m_journal.push_back("post " + std::to_string(m_id) + " " + std::to_string(message->msgID) + " " +
                            EditorPriorityText(priority) + Fields(*message));
        posted.push_back(std::move(message));
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    template <typename Message> void Answer(std::function<bool(Message&)> script)
    {
        answers[Message::kID] = [script = std::move(script)](BaseMessage& message)
        { return script(static_cast<Message&>(message)); };
    }
    template <typename Message> std::vector<Message*> Posted() const
    {
        std::vector<Message*> found;
        for (const auto& message : posted)
            if (message->msgID == Message::kID)
                found.push_back(static_cast<Message*>(message.get()));
        return found;
    }

    std::map<uint32_t, std::function<bool(BaseMessage&)>> answers;
    std::vector<std::unique_ptr<BaseMessage>> posted;

private:
    std::string Fields(const BaseMessage& message) const
    {
        const std::string text = m_describe ? m_describe(message) : std::string();
        return text.empty() ? text : " " + text;
    }

    int32_t m_id;
    EditorJournal& m_journal;
    const std::function<std::string(const BaseMessage&)>& m_describe;
};

// The editor's neighbours in the process-wide table: configuration (answered from config), resource manager,
// input, game objects, camera, level, network, UI and render. Tests of the editor take it whole.
class EditorWorld
{
public:
    EditorWorld()
    {
        GetKYNInterfaceTable().Reset();
        config.answers[GetCfgDataMsg::kID] = [this](BaseMessage& message)
        {
            RecordingConfig::AnswerFrom(settings, static_cast<GetCfgDataMsg&>(message));
            return true;
        };
        for (JournalInterface* peer :
             {&config, &resmgr, &input, &physics, &gameobj, &camera, &level, &network, &ui, &render})
            GetKYNInterfaceTable().RegisterInterface(peer);
        input.Answer<InputMsg6006>(
            [this](InputMsg6006& focus)
            {
                focus.hasFocus = hasFocus;
                return true;
            });
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        QMModifierKeys::Clear();
    }
    ~EditorWorld()
    {
        GetKYNInterfaceTable().Reset();
        QMModifierKeys::Clear();
    }
    EditorWorld(const EditorWorld&) = delete;
    EditorWorld& operator=(const EditorWorld&) = delete;

    // A root without a database connection unless the case makes one.
    static QMEditorSetup NoDatabase()
    {
        QMEditorSetup setup;
        setup.sessions = [] { return std::unique_ptr<KYNDBSession>(); };
        return setup;
    }

    // The journal's lines that begin with the prefix ("send 8 7041"), in order.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : journal)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // The window has the focus unless a case takes it away.
    bool hasFocus = true;
    KynNameValue settings;
    EditorJournal journal;
    std::function<std::string(const BaseMessage&)> describe;
    JournalInterface config{0, journal, describe}, resmgr{1, journal, describe}, input{2, journal, describe},
        physics{4, journal, describe}, gameobj{5, journal, describe}, camera{6, journal, describe},
        level{8, journal, describe}, network{10, journal, describe}, ui{14, journal, describe},
        render{15, journal, describe};
};
