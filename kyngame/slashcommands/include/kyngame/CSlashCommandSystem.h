#pragma once

#include "kyngame/KYNTimerCallback.h"

#include "gamemessages/GameIds.h"
#include "gamemessages/GameMessageCreatorBase.h"
#include "kynutil/HighResTimer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class KYNInterfaceTable;
struct SlashChatLine;

// What a command runs: the issuing object and the whole line as typed, "/" and trigger included.
using SlashCommandHandler = void (*)(KYNOBJID issuer, const std::u16string& line);

// One registered command: its handler, the lowest user level that may run it, its help line and the client
// modes it runs in (the mode bits of CSlashCommandSystem).
struct SlashCommandEntry
{
    SlashCommandHandler handler = nullptr;
    uint8_t minimumLevel = 0;
    std::u16string helpText;
    int32_t modeMask = 0;
};

// A line waiting for the end of a pause, with the object that typed it.
struct QueuedSlashCommand
{
    std::u16string line;
    KYNOBJID issuer = 0;
};

// Turns a line typed into the chat window into a call of a command handler: finds the command by the word
// after "/", checks the user's level and the client's mode, can echo the accepted line to the chat window,
// and can be paused, when slash lines wait in a queue to be replayed.
class CSlashCommandSystem
{
public:
    // Mode bits: gameplay (state 0, or current activity 1), the world editor (states 3, 4), building (2, 10,
    // 11); 8 is never tested.
    static constexpr int32_t kModeGameplay = 1;
    static constexpr int32_t kModeEditor = 2;
    static constexpr int32_t kModeBuilding = 4;
    // A plain line is said through "/say "; it is cut to this many characters first.
    static constexpr size_t kMaxSaidLine = 551;
    // One replay runs at most this many lines without a pause between them; a macro that runs itself would
    // otherwise never end.
    static constexpr size_t kMaxReplayedLines = 4096;

    // The process's system, built (with its command table) on the first call.
    static CSlashCommandSystem& Instance();

    // While a scope lives, Instance answers its system: the tests' and the fuzz target's own, over a table of
    // their own.
    class InstanceScope
    {
    public:
        explicit InstanceScope(CSlashCommandSystem& system);
        ~InstanceScope();
        InstanceScope(const InstanceScope&) = delete;
        InstanceScope& operator=(const InstanceScope&) = delete;

    private:
        CSlashCommandSystem* mPrevious;
    };

    // Null table: the process's. Without the table only commands registered by hand exist.
    explicit CSlashCommandSystem(KYNInterfaceTable* table = nullptr, bool buildTable = true);
    ~CSlashCommandSystem();
    CSlashCommandSystem(const CSlashCommandSystem&) = delete;
    CSlashCommandSystem& operator=(const CSlashCommandSystem&) = delete;

    // The door's function: one line as the slash command component or the chat box hands it over.
    static void SubmitToInstance(const SlashChatLine& line);

    // Only makes the entry; the system owns it once a trigger names it.
    SlashCommandEntry* CreateCommand(SlashCommandHandler handler, uint8_t minimumLevel,
                                     const std::u16string& helpText, int32_t modeMask);
    // False, logged at level 2, for a null entry, a null handler or a trigger already registered in any
    // case of A-Z (the first registration stays).
    bool RegisterTrigger(const std::u16string& trigger, SlashCommandEntry* entry);

    // One typed line. A line that came from the network neither runs nor waits: only the local player's own
    // lines and the replayed queue run commands.
    void HandleChatLine(const std::u16string& line, uint8_t level, KYNOBJID issuer, int32_t clientState,
                        bool fromNetwork = false);
    void ProcessSlashCommand(const std::u16string& line, uint8_t level, KYNOBJID issuer, int32_t clientState);
    bool CommandValidInMode(int32_t modeMask, KYNOBJID issuer, int32_t clientState);
    // 0 resumes (without replaying); any other value pauses for that many seconds.
    void PauseSlashCommandSystem(float seconds);
    void QueueSlashCommand(const std::u16string& line, KYNOBJID issuer);
    // Replays queued lines through their issuers until the queue is empty or a replayed line pauses again. A
    // replayed line that asks for a replay (a macro run from a macro) leaves its lines to the replay under
    // way.
    void ProcessSlashCommandSystemQueue();
    void SetEchoToChat(bool on) { mEcho = on; }

    // The trigger word of a "/" line: what follows the slash up to the first blank (tabs are no blanks).
    static std::u16string TriggerOf(const std::u16string& line);
    // The entry of a trigger in any case of A-Z; null when there is none.
    const SlashCommandEntry* FindCommand(const std::u16string& trigger) const;
    // The lower-case triggers of an entry; empty for an entry that is not registered.
    const std::set<std::u16string>* GetTriggers(const SlashCommandEntry* entry) const;
    size_t GetTriggerCount() const { return mTriggers.size(); }
    size_t GetCommandCount() const { return mCommands.size(); }
    // Every registered entry with its lower-case triggers.
    const std::map<SlashCommandEntry*, std::set<std::u16string>>& GetCommands() const { return mCommands; }
    char16_t GetFeedbackSeparator() const { return mFeedbackSeparator; }
    bool IsPaused() const { return mPaused; }
    bool IsEchoOn() const { return mEcho; }
    const std::list<QueuedSlashCommand>& GetQueue() const { return mQueue; }
    KYNInterfaceTable& Table() const;
    // The calendar time in seconds since 1970 (UTC) that dated requests start from; the system clock unless a
    // caller sets a clock of its own.
    int64_t CalendarNow() const { return mCalendarClock ? mCalendarClock() : DefaultCalendarNow(); }
    void SetCalendarClock(std::function<int64_t()> clock) { mCalendarClock = std::move(clock); }
    static int64_t DefaultCalendarNow();
    // The message path test's game message classes by exact name (the process's registry unless a caller
    // sets a finder of its own) and its stopwatch (null: none could be made).
    using MessageFinder = std::function<const GameMessageCreatorBase*(const std::string& name)>;
    using TimerMaker = std::function<std::unique_ptr<HighResTimer>()>;
    const GameMessageCreatorBase* FindGameMessage(const std::string& name) const;
    void SetGameMessageFinder(MessageFinder finder) { mMessageFinder = std::move(finder); }
    std::unique_ptr<HighResTimer> MakeTimer() const;
    void SetTimerMaker(TimerMaker maker) { mTimerMaker = std::move(maker); }
    // True the first time for each entry: what a handler that reports itself once per command asks.
    bool FirstReport(const SlashCommandEntry* entry) { return mReported.insert(entry).second; }

private:
    std::map<std::u16string, SlashCommandEntry*> mTriggers;
    std::map<SlashCommandEntry*, std::set<std::u16string>> mCommands;
    // The door's separator, at which the slash command component splits the server's feedback.
    char16_t mFeedbackSeparator;
    bool mPaused = false;
    bool mEcho = false;
    std::list<QueuedSlashCommand> mQueue;
    bool mReplaying = false;
    KYNInterfaceTable* mTable;
    std::function<int64_t()> mCalendarClock;
    MessageFinder mMessageFinder;
    TimerMaker mTimerMaker;
    // Made but not yet named by a trigger; the command map owns the others.
    std::vector<std::unique_ptr<SlashCommandEntry>> mUnregistered;
    std::set<const SlashCommandEntry*> mReported;
};

// Resumes the system when its pause ends and replays what waited; one per pause.
class SlashCommandResumeTimer : public KYNTimerCallback
{
public:
    int32_t timerCall() override;
};

// Fills the system with the client's commands (generated from SlashCommands.table).
void BuildSlashCommandTable(CSlashCommandSystem& system);
