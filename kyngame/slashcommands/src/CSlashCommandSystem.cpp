/*
 * Turns chat lines into slash commands: a line is cut down to its trigger, looked up without
 * regard to case, checked against the issuer's level and the client's mode, and handed whole to
 * the handler. A command is created first and can be reached once a trigger is registered for it.
 * While the system is paused, slash lines collect in a queue; a timer lifts the pause and replays
 * them through the issuer's game object instead of calling handlers directly. The process has one
 * default system, which an InstanceScope can replace for its lifetime.
 */
#include "kyngame/CSlashCommandSystem.h"

#include "kyngame/SlashCommandHelpers.h"
#include "kyngame/components/character/SlashCommandDoor.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"

#include "gamemessages/GameMessageRegistry.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynTextHelpers.h"

#include "gamemessages/GetCurrentActivity.h"
#include "gamemessages/ParseChatMessage.h"

#include <algorithm>
#include <ctime>

namespace
{
constexpr char16_t kSayPrefix[] = u"/say ";
constexpr int32_t kActivityAnswersGameplay = 1;

// Returns the pointer by reference, so Instance() and InstanceScope read and write the same slot.
// Null means that no scope is active.
CSlashCommandSystem*& ScopedInstance()
{
    static CSlashCommandSystem* scoped = nullptr;
    return scoped;
}
} // namespace

// The default system is built on the first call made outside a scope, so a scope that is already
// active keeps this call from building it.
CSlashCommandSystem& CSlashCommandSystem::Instance()
{
    if (ScopedInstance() != nullptr)
    {
        return *ScopedInstance();
    }
    static CSlashCommandSystem system;
    return system;
}

// The outer system is saved before the slot is overwritten, which lets scopes nest as long as they
// end in reverse order. Only the address is kept, so the system must outlive its scope.
CSlashCommandSystem::InstanceScope::InstanceScope(CSlashCommandSystem& system) : mPrevious(ScopedInstance())
{
    ScopedInstance() = &system;
}

CSlashCommandSystem::InstanceScope::~InstanceScope()
{
    ScopedInstance() = mPrevious;
}

CSlashCommandSystem::CSlashCommandSystem(KYNInterfaceTable* table, bool buildTable)
    : mFeedbackSeparator(SlashCommandDoor::kFeedbackSeparator), mTable(table)
{
    // Done in the body, when all members exist, because the builder receives this object and works
    // on it.
    if (buildTable)
    {
        BuildSlashCommandTable(*this);
    }
}

CSlashCommandSystem::~CSlashCommandSystem()
{
    // Registered entries are owned through the raw keys of mCommands. An entry is one key however
    // many triggers it has, so it is deleted once; entries that never got a trigger are freed by
    // mUnregistered.
    for (auto& [entry, triggers] : mCommands)
    {
        triggers.clear();
        delete entry;
    }
    mQueue.clear();
    mCommands.clear();
    mTriggers.clear();
}

KYNInterfaceTable& CSlashCommandSystem::Table() const
{
    return TableOrProcess(mTable);
}

void CSlashCommandSystem::SubmitToInstance(const SlashChatLine& line)
{
    Instance().HandleChatLine(line.text, line.gmLevel, line.senderID, line.clientState, line.fromNetwork);
}

// The returned pointer is borrowed: mUnregistered owns the entry until its first trigger is
// registered. It stays valid while that list grows, because the entry itself lives on the heap.
SlashCommandEntry* CSlashCommandSystem::CreateCommand(SlashCommandHandler handler, uint8_t minimumLevel,
                                                      const std::u16string& helpText, int32_t modeMask)
{
    auto entry = std::make_unique<SlashCommandEntry>();
    entry->handler = handler;
    entry->minimumLevel = minimumLevel;
    entry->helpText = helpText;
    entry->modeMask = modeMask;
    mUnregistered.push_back(std::move(entry));
    return mUnregistered.back().get();
}

// All refusals come before any change, so a failed call leaves ownership and both maps as they
// were. The entry must come from CreateCommand, since the destructor deletes whatever is
// registered here. Triggers are compared in lower case, so "Say" collides with "say".
bool CSlashCommandSystem::RegisterTrigger(const std::u16string& trigger, SlashCommandEntry* entry)
{
    if (entry == nullptr)
    {
        GetKynLogger().LogF(2, u"Registering slash command trigger with NULL command: %s", trigger.c_str());
        return false;
    }
    if (entry->handler == nullptr)
    {
        GetKynLogger().LogF(2, u"Registering slash command trigger with invalid callback function: %s",
                            trigger.c_str());
        return false;
    }
    const std::u16string lowered = ToLowerAsciiW(trigger);
    if (mTriggers.count(lowered) != 0)
    {
        GetKynLogger().LogF(2, u"Trying to register slash command trigger twice: %s", trigger.c_str());
        return false;
    }
    const auto unregistered = std::find_if(mUnregistered.begin(), mUnregistered.end(),
                                           [entry](const auto& owned) { return owned.get() == entry; });
    // Only an entry's first trigger finds it here; for a further alias it has already moved to the
    // command map.
    if (unregistered != mUnregistered.end())
    {
        // From here on the command map owns it.
        unregistered->release();
        // The pointer must be released by now, as erasing one that still owns the entry would
        // delete it just before the maps store it.
        mUnregistered.erase(unregistered);
    }
    mTriggers[lowered] = entry;
    mCommands[entry].insert(lowered);
    return true;
}

// Text without a slash is run as a say command: "hello" becomes "/say hello". The pause holds back
// slash lines alone, and a queued line keeps neither level nor client state, because both are
// supplied again at replay.
void CSlashCommandSystem::HandleChatLine(const std::u16string& line, uint8_t level, KYNOBJID issuer,
                                         int32_t clientState, bool fromNetwork)
{
    if (fromNetwork)
    {
        // A chat line the server addressed to the player would otherwise run the player's local commands
        // (macros, scripts, quitting) on the server's word.
        GetKynLogger().LogF(2, u"Slash command line from the network refused: \"%s\"", line.c_str());
        return;
    }
    if (!line.empty() && line[0] == u'/')
    {
        if (mPaused)
        {
            QueueSlashCommand(line, issuer);
        }
        else
        {
            ProcessSlashCommand(line, level, issuer, clientState);
        }
        return;
    }
    if (line.empty())
    {
        return;
    }
    std::u16string said = kSayPrefix;
    // The limit counts the typed text without the prefix; anything beyond it is cut off.
    said.append(line, 0, kMaxSaidLine);
    ProcessSlashCommand(said, level, issuer, clientState);
}

// An unknown trigger or too low a level ends quietly, while a wrong mode is logged. The echo comes
// after all checks, so a refused line is not echoed.
void CSlashCommandSystem::ProcessSlashCommand(const std::u16string& line, uint8_t level, KYNOBJID issuer,
                                              int32_t clientState)
{
    const auto found = mTriggers.find(ToLowerAsciiW(TriggerOf(line)));
    if (found == mTriggers.end())
    {
        return;
    }
    const SlashCommandEntry& entry = *found->second;
    if (level < entry.minimumLevel)
    {
        return;
    }
    if (!CommandValidInMode(entry.modeMask, issuer, clientState))
    {
        return;
    }
    if (mEcho)
    {
        PrintChatText(line, kSlashChannelCommands);
    }
    entry.handler(issuer, line);
}

// A single match between a mode bit and the client state is enough: gameplay goes with 0, building
// with 2, 10 and 11, editor with 3 and 4. Gameplay commands also pass in other states when the
// issuer's activity answers 1, so the activity is asked for first. A mask with none of these bits
// is refused.
bool CSlashCommandSystem::CommandValidInMode(int32_t modeMask, KYNOBJID issuer, int32_t clientState)
{
    GameMsgWrapper<GetCurrentActivity> activity(issuer);
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &activity, KYN_MSG_SITE);
    const bool gameplay = (modeMask & kModeGameplay) != 0;
    const bool editor = (modeMask & kModeEditor) != 0;
    const bool building = (modeMask & kModeBuilding) != 0;
    if ((building && clientState == 2) || (editor && clientState == 3) || (editor && clientState == 4) ||
        (gameplay && clientState == 0) || (gameplay && activity.msg.iActivity == kActivityAnswersGameplay) ||
        (building && clientState == 10) || (building && clientState == 11))
    {
        return true;
    }
    GetKynLogger().LogF(2, u"Slash command invalid mode.  Input mode: %d  ClientState: %d", modeMask,
                        clientState);
    return false;
}

// Zero only clears the flag and leaves the queue alone; whoever resumes must also replay it, as
// SlashCommandResumeTimer does.
void CSlashCommandSystem::PauseSlashCommandSystem(float seconds)
{
    if (seconds == 0.0f)
    {
        mPaused = false;
        return;
    }
    mPaused = true;
    // Each pause starts its own timer; the first to fire resumes.
    ComponentTimers::Start(seconds, std::make_unique<SlashCommandResumeTimer>(), mTable);
}

void CSlashCommandSystem::QueueSlashCommand(const std::u16string& line, KYNOBJID issuer)
{
    mQueue.push_back({line, issuer});
}

void CSlashCommandSystem::ProcessSlashCommandSystemQueue()
{
    // A replayed command, such as one that runs a macro, can call this again. The inner call
    // returns and the outer loop picks up the new lines in order.
    if (mReplaying)
    {
        return;
    }
    mReplaying = true;
    const int32_t state = SlashCommandClientState();
    size_t replayed = 0;
    while (!mPaused && !mQueue.empty())
    {
        // Stops a macro that keeps queuing itself. With a limit of 3, three lines are sent and the
        // fourth pass drops the rest. The count starts anew with each call, so a macro that pauses
        // in between is not cut off.
        if (replayed++ == kMaxReplayedLines)
        {
            GetKynLogger().LogF(
                2, u"Slash command replay stopped after %d lines without a pause; %d lines dropped",
                static_cast<int32_t>(kMaxReplayedLines), static_cast<int32_t>(mQueue.size()));
            mQueue.clear();
            break;
        }
        // Taken off the queue before it is sent, since the command may add lines or pause the
        // system while it runs.
        const QueuedSlashCommand queued = std::move(mQueue.front());
        mQueue.pop_front();
        // Back through the issuer's slash command component, which supplies its level now and sends the
        // line to the server too; an issuer that is gone takes nothing.
        GameMsgWrapper<ParseChatMessage> parse(queued.issuer);
        parse.msg.wsString = queued.line;
        parse.msg.iClientState = state;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &parse, KYN_MSG_SITE);
    }
    mReplaying = false;
}

// Drops the first character and stops at the next blank: in "/say hello" the blank is at 4, so
// three characters from 1 give "say". Without a blank the rest of the line is the trigger, and "/"
// alone gives an empty one.
std::u16string CSlashCommandSystem::TriggerOf(const std::u16string& line)
{
    if (line.empty())
    {
        return {};
    }
    const size_t end = line.find(u' ', 1);
    return line.substr(1, end == std::u16string::npos ? end : end - 1);
}

const SlashCommandEntry* CSlashCommandSystem::FindCommand(const std::u16string& trigger) const
{
    const auto found = mTriggers.find(ToLowerAsciiW(trigger));
    return found != mTriggers.end() ? found->second : nullptr;
}

const std::set<std::u16string>* CSlashCommandSystem::GetTriggers(const SlashCommandEntry* entry) const
{
    // The cast only matches the map's key type; the entry is not changed.
    const auto found = mCommands.find(const_cast<SlashCommandEntry*>(entry));
    return found != mCommands.end() ? &found->second : nullptr;
}

int32_t SlashCommandResumeTimer::timerCall()
{
    CSlashCommandSystem& system = CSlashCommandSystem::Instance();
    // The pause must be lifted before the replay, whose loop does not run while the flag is set.
    system.PauseSlashCommandSystem(0.0f);
    system.ProcessSlashCommandSystemQueue();
    return 1;
}

int64_t CSlashCommandSystem::DefaultCalendarNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

const GameMessageCreatorBase* CSlashCommandSystem::FindGameMessage(const std::string& name) const
{
    // A finder set on this system takes the place of the global registry entirely; a name it does
    // not know is not looked up again.
    return mMessageFinder ? mMessageFinder(name) : GameMessageRegistry::Instance().FindCreatorByName(name);
}

std::unique_ptr<HighResTimer> CSlashCommandSystem::MakeTimer() const
{
    return mTimerMaker ? mTimerMaker() : std::make_unique<HighResTimer>();
}
