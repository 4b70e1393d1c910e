/*
 * Runs a game object's client-side Lua script. Messages come in through iSendMessage, which
 * answers some itself and passes the others to the script's "on" functions, or to a state machine
 * once the script has one. Startup registers what the script can handle, and AddedtoWorld then
 * starts it. A reload is only noted when asked for and carried out in the next Run; until then
 * messages are refused. Run also begins a new count of the Lua instructions the object may use in
 * a frame.
 */
#include "kyngame/components/world/KYNScriptComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddMessage.h"
#include "gamemessages/AddState.h"
#include "gamemessages/AddSubState.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CreatePositionString.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GetInstructionCount.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetParallelPosition.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetScriptVarsPtr.h"
#include "gamemessages/GetStoredConfigData.h"
#include "gamemessages/NotifyScriptVarsInitialized.h"
#include "gamemessages/ReloadScript.h"
#include "gamemessages/ScriptNetworkVarUpdate.h"
#include "gamemessages/SendLuaNotificationCancel.h"
#include "gamemessages/SendLuaNotificationRequest.h"
#include "gamemessages/SetState.h"
#include "gamemessages/SetStoredConfigData.h"
#include "gamemessages/SetSubState.h"
#include "gamemessages/UseStateLogger.h"
#include "gamemessages/UseStateMachine.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptStateMachine.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"
#include "platform/engine/NiMatrix3.h"

#include <algorithm>
#include <cstring>
#include <lua.hpp>
#include <sstream>

namespace
{
constexpr const char16_t* kScriptTable = u"ScriptComponent";
constexpr const char16_t* kScriptNameColumn = u"client_script_name";
constexpr const char16_t* kCustomScriptKey = u"custom_script_client";
// Where a script's list of the messages it has "on" functions for is kept, in its own Lua registry: it goes
// with the script and is made again after a reload.
constexpr const char* kHandledMessagesKey = "KYNScriptComponent.handledMessages";

// Only a message with this flag can put its fields on the Lua stack with toLua, which CallFunction
// needs in order to pass it to a script.
bool IsLuaCompatible(const GameMessageCreatorBase& creator)
{
    uint32_t flags = 0;
    return (creator.GetFlags(flags) & GameMessageBase::kHasToLua) != 0;
}

// The name the configuration gives, none when it gives an empty one.
std::optional<std::u16string> CustomScriptName(const KynNameValue& values)
{
    std::u16string name = values.GetWString(kCustomScriptKey);
    if (name.empty())
    {
        return std::nullopt;
    }
    return name;
}

// A stream writes six significant digits by default, so 1234.5678 becomes "1234.57".
std::u16string FloatText(float value)
{
    std::ostringstream text;
    text << value;
    return StringToWString(text.str());
}
} // namespace

KYNScriptComponent::KYNScriptComponent(int32_t componentID, KYNScript* script, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
    SetScript(script);
    Activate();
}

KYNScriptComponent::~KYNScriptComponent() = default;

KYNInterfaceTable& KYNScriptComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// The pointer and the lifetime must be set together: GetScript trusts the pointer only as long as
// this lifetime has not expired.
void KYNScriptComponent::SetScript(KYNScript* script)
{
    mScript = script;
    mScriptLifetime = script != nullptr ? script->GetLifetime() : std::weak_ptr<const void>();
}

// Gives null once the script has been destroyed, so callers should use this and not mScript, which
// may still hold the old address.
KYNScript* KYNScriptComponent::GetScript() const
{
    return mScript != nullptr && !mScriptLifetime.expired() ? mScript : nullptr;
}

// A script that has failed still exists but is no longer valid. GetScript returns it, while this
// says no.
bool KYNScriptComponent::IsScriptRunning() const
{
    const KYNScript* script = GetScript();
    return script != nullptr && script->IsValid();
}

KYNOBJID KYNScriptComponent::GetOwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// A name passed in wins over the database. An empty one does not fall back to it, and component ID
// 0 has no row to look up. When no name is found the function returns false before SetScript, so a
// script held earlier stays in place.
bool KYNScriptComponent::LoadDataFromTemplate(const std::optional<std::u16string>& scriptName, bool reload)
{
    std::u16string name;
    if (scriptName.has_value())
    {
        name = *scriptName;
    }
    else if (GetComponentID() != 0)
    {
        KYNMsg5001 row;
        row.tableName = kScriptTable;
        row.reload = reload;
        row.key = GetComponentID();
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
        if (row.row != nullptr)
        {
            GetDBValueWString(row.row, kScriptTable, kScriptNameColumn, name);
        }
        else
        {
            GetKynLogger().LogF(4, u"Object ZIM %d couldn't find %s %d in database\n",
                                GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1, kScriptTable,
                                GetComponentID());
        }
    }
    if (name.empty())
    {
        return false;
    }
    KYNScriptSystem* system = KYNScriptSystem::GetInstance(&Table());
    SetScript(system != nullptr ? system->GetScript(name, false) : nullptr);
    return mScript != nullptr;
}

bool KYNScriptComponent::LoadConfigData(const KynNameValue& configData)
{
    configData.CopyInto(mScriptVars);
    return true;
}

// Reads a flag bit, a 16-bit length and that many 16-bit units. The whole text is read before
// anything is parsed, so a stream that is cut short leaves the variables as they were.
void KYNScriptComponent::Unserialize(BitStream& stream, bool)
{
    bool hasVariables = false;
    if (!stream.ReadBool(hasVariables) || !hasVariables)
    {
        return;
    }
    uint16_t length = 0;
    if (!stream.Read(length))
    {
        GetKynLogger().LogF(3, u"Object %I64d: script variables cut before their length", GetOwnerID());
        return;
    }
    if (length == 0)
    {
        return;
    }
    // A length the stream cannot hold is refused before anything is read or changed.
    if (length > stream.GetNumberOfUnreadBits() / 16)
    {
        GetKynLogger().LogF(3, u"Object %I64d: refused script variables of %u units with %u bits left",
                            GetOwnerID(), static_cast<uint32_t>(length), stream.GetNumberOfUnreadBits());
        return;
    }
    std::u16string text(length, u'\0');
    for (char16_t& unit : text)
    {
        uint16_t read = 0;
        if (!stream.Read(read))
        {
            GetKynLogger().LogF(3, u"Object %I64d: script variables cut", GetOwnerID());
            return;
        }
        unit = static_cast<char16_t>(read);
    }
    ScriptNetworkVarUpdate update;
    update.tableOfVars.ParseText(text.c_str());
    // The variables are stored before the script hears of the update, so its handler already finds
    // the new values. They are kept even if no script is running to take the message.
    update.tableOfVars.CopyInto(mNetworkVars);
    iSendMessage(update);
}

// Messages the component deals with itself, so they are registered whatever functions the script
// has. Reload needs the same set again after it has dropped all registrations.
void KYNScriptComponent::RegisterFixedMessages()
{
    for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
             &MessagePrototype<AddedtoWorld>(), &MessagePrototype<AddState>(),
             &MessagePrototype<::AddMessage>(), &MessagePrototype<UseStateMachine>(),
             &MessagePrototype<ReloadScript>(), &MessagePrototype<GetScriptVarsPtr>(),
             &MessagePrototype<UseStateLogger>(), &MessagePrototype<GetInstructionCount>(),
             &MessagePrototype<CreatePositionString>(), &MessagePrototype<GetParallelPosition>(),
             &MessagePrototype<SendLuaNotificationRequest>(), &MessagePrototype<SendLuaNotificationCancel>(),
             &MessagePrototype<ScriptNetworkVarUpdate>()})
    {
        RegisterMessage(prototype, nullptr, true);
    }
    RegisterMessage(&MessagePrototype<GetObjectReportInfo>(), nullptr, false);
}

// Registers each message for which the script has an "on" function. Testing every known message by
// name is slow, so the IDs found are kept in the script's Lua registry as the raw bytes of 32-bit
// integers, and the next component with the same script reads them from there.
void KYNScriptComponent::RegisterHandledMessages()
{
    KYNScript* script = GetScript();
    if (script == nullptr || script->GetState() == nullptr)
    {
        return;
    }
    lua_State* L = script->GetState();
    std::vector<int32_t> ids;
    lua_getfield(L, LUA_REGISTRYINDEX, kHandledMessagesKey);
    size_t bytes = 0;
    // A stored empty string counts as a list with nothing in it, and only a missing value leads to
    // the search below. The type is checked first because lua_tolstring would also accept a
    // number.
    const char* cached = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &bytes) : nullptr;
    if (cached != nullptr)
    {
        ids.resize(bytes / sizeof(int32_t));
        // A script that handles no message keeps an empty list, whose vector has no storage to copy into.
        if (!ids.empty())
        {
            std::memcpy(ids.data(), cached, ids.size() * sizeof(int32_t));
        }
    }
    // The value may go only after its bytes have been copied, since Lua guarantees the string's
    // memory only while it can still reach the string.
    lua_pop(L, 1);
    if (cached == nullptr)
    {
        std::string function;
        for (const auto& creator : GameMessageRegistry::Instance().GetCreators())
        {
            if (creator == nullptr || creator->GetName() == nullptr || !IsLuaCompatible(*creator))
            {
                continue;
            }
            function.assign("on").append(creator->GetName());
            if (script->HasFunction(function.c_str()))
            {
                ids.push_back(creator->GetID());
            }
        }
        // An empty list is stored as an empty string: its data pointer may be null, which Lua may not copy.
        const char* bytes = ids.empty() ? "" : reinterpret_cast<const char*>(ids.data());
        lua_pushlstring(L, bytes, ids.size() * sizeof(int32_t));
        lua_setfield(L, LUA_REGISTRYINDEX, kHandledMessagesKey);
    }
    const GameMessageRegistry& registry = GameMessageRegistry::Instance();
    for (int32_t id : ids)
    {
        if (const GameMessageCreatorBase* creator = registry.FindCreatorByID(id))
        {
            uint32_t flags = 0;
            const GameMessageBase prototype(id, creator->GetFlags(flags));
            RegisterMessage(&prototype, nullptr, true);
        }
    }
}

void KYNScriptComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // Done even without a script, so that ReloadScript can still reach the component and attach
    // one later.
    RegisterFixedMessages();
    if (GetScript() != nullptr)
    {
        RegisterHandledMessages();
    }
}

// Decides in stages. A pending reload refuses everything; then come the messages that need no
// script, namely reload, variables and report. All others need a running script, and those without
// a case of their own go to the state machine or to the function named "on" plus the message name.
bool KYNScriptComponent::iSendMessage(GameMessageBase& message)
{
    PerfProfileScope scope("KYNScriptComponent::iSendMessage");
    if (mReloadPending)
    {
        return false;
    }
    switch (message.messageID)
    {
    case ReloadScript::kID:
        // Only noted, because the request may come from a call the script is still in the middle
        // of. Run does the work when no such call is under way.
        mReloadPending = true;
        return true;
    case GetScriptVarsPtr::kID:
    {
        auto& ask = static_cast<GetScriptVarsPtr&>(message);
        ask.varPtr = ask.getNetworkVars ? &mNetworkVars : &mScriptVars;
        return true;
    }
    case GetObjectReportInfo::kID:
        Report(message);
        return true;
    default:
        break;
    }
    if (!IsScriptRunning())
    {
        return false;
    }
    switch (message.messageID)
    {
    case CreatePositionString::kID:
    {
        auto& position = static_cast<CreatePositionString&>(message);
        // Character 31 is the ASCII unit separator, which cannot occur in the text of a number, so
        // the three coordinates can be split again without doubt.
        const char16_t separator = 31;
        position.string =
            FloatText(position.x) + separator + FloatText(position.y) + separator + FloatText(position.z);
        return false;
    }
    case GetParallelPosition::kID:
        AnswerParallelPosition(message);
        return false;
    case SendLuaNotificationRequest::kID:
        return AskNotification(message, true);
    case SendLuaNotificationCancel::kID:
        return AskNotification(message, false);
    case GetInstructionCount::kID:
    {
        auto& count = static_cast<GetInstructionCount&>(message);
        count.count = static_cast<int32_t>(GetScript()->GetInstructionsUsed());
        // Adds what the script reports as used to what IsOverBudget has counted in this frame: 300
        // and 700 give 1000.
        count.frameCount = static_cast<int32_t>(static_cast<uint32_t>(count.count) + mFrameInstructions);
        return false;
    }
    case AddedtoWorld::kID:
        AddedToWorld(message);
        return true;
    case UseStateMachine::kID:
        CreateStateMachine();
        return true;
    case AddState::kID:
    case UseStateLogger::kID:
        // A script may add a state without asking for a machine first. The component then sends
        // itself UseStateMachine, so the machine exists before the message is passed on.
        if (!mStateMachine)
        {
            ::UseStateMachine use;
            iSendMessage(use);
        }
        return mStateMachine && mStateMachine->HandleMessage(message);
    case ::AddMessage::kID:
        AddMessages(static_cast<::AddMessage&>(message).messageName);
        return true;
    default:
        break;
    }
    // From the moment a state machine exists it gets all the remaining messages, and the "on"
    // functions are no longer called directly from here.
    if (mStateMachine)
    {
        return mStateMachine->HandleMessage(message);
    }
    return CallFunction(std::string("on") + (message.getName() != nullptr ? message.getName() : ""),
                        &message);
}

void KYNScriptComponent::ReportScriptError(const char* text) const
{
    if (KYNScript* script = GetScript())
    {
        KYNScript::ReportError(script->GetSystem(), script, "%s", text);
    }
}

// There is one machine for a component; a second request is reported as a script error and leaves
// the first in place. The state messages are registered only now because they mean nothing without
// a machine.
bool KYNScriptComponent::CreateStateMachine()
{
    if (mStateMachine)
    {
        ReportScriptError("Attempted to create multiple state machines.");
        return false;
    }
    KYNScript* script = GetScript();
    if (script == nullptr)
    {
        return false;
    }
    mStateMachine = std::make_unique<KYNScriptStateMachine>(*script, *this, &Table());
    for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
             &MessagePrototype<AddSubState>(), &MessagePrototype<SetState>(),
             &MessagePrototype<SetSubState>()})
    {
        RegisterMessage(prototype, nullptr, true);
    }
    return true;
}

// False means that the name is unknown, which AddMessages reports as a script error.
bool KYNScriptComponent::RegisterNamedMessage(const std::string& name)
{
    const GameMessageCreatorBase* creator = GameMessageRegistry::Instance().FindCreatorByName(name);
    if (creator == nullptr)
    {
        return false;
    }
    // A message with no form in Lua is left out without a word: scripts name such messages among the others
    // they handle, and the handler is simply never called.
    if (!IsLuaCompatible(*creator))
    {
        return true;
    }
    uint32_t flags = 0;
    const GameMessageBase prototype(creator->GetID(), creator->GetFlags(flags));
    RegisterMessage(&prototype, nullptr, true);
    return true;
}

// Takes handler names joined by colons and registers the messages behind them: "onDie:onHit:onDie"
// is split, sorted and freed of the repeat, then cut to "Die" and "Hit". A name of two characters
// or fewer is looked up uncut.
void KYNScriptComponent::AddMessages(const std::u16string& names)
{
    std::vector<std::string> pieces;
    std::string narrow = WStringToString(names);
    size_t start = 0;
    // The test lets start equal the size, so the piece after the last colon is taken too. With no
    // colon left, the minimum turns npos into the size, start moves one past it and the loop ends.
    while (start <= narrow.size())
    {
        const size_t colon = std::min(narrow.find(':', start), narrow.size());
        pieces.push_back(narrow.substr(start, colon - start));
        start = colon + 1;
    }
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    for (std::string& name : pieces)
    {
        if (name.size() > 2)
        {
            name.erase(0, 2);
        }
        if (!RegisterNamedMessage(name))
        {
            ReportScriptError(
                ("Attempting to register non-existent message or message that is not Lua compatible" + name)
                    .c_str());
        }
    }
    if (mStateMachine)
    {
        // Marks the machine as begun; StartScript reports an error if this has not happened by the
        // end of onStartup.
        mStateMachine->SetBegun(true);
    }
}

bool KYNScriptComponent::AskNotification(GameMessageBase& message, bool request)
{
    // The two messages have the same fields.
    const std::string& name = request ? static_cast<SendLuaNotificationRequest&>(message).messageName
                                      : static_cast<SendLuaNotificationCancel&>(message).messageName;
    const KYNOBJID target = request ? static_cast<SendLuaNotificationRequest&>(message).requestTarget
                                    : static_cast<SendLuaNotificationCancel&>(message).requestTarget;
    const GameMessageCreatorBase* creator = GameMessageRegistry::Instance().FindCreatorByName(name);
    if (creator == nullptr || GetOwner() == nullptr)
    {
        return false;
    }
    // A request and its cancel build the delegate from the same object and method, so the cancel
    // names the same receiver that the request did.
    const KYNNotificationDelegate delegate =
        KYNNotificationDelegate::Make(this, &KYNScriptComponent::OnNotification);
    if (request)
    {
        GetOwner()->sendNotificationRequest(target, creator->GetID(), delegate);
    }
    else
    {
        GetOwner()->sendNotificationCancel(target, creator->GetID(), delegate);
    }
    return true;
}

// Treats the offset as lying in the reference object's own axes, turns it with the object and adds
// its position: with the object at (10, 0, 0), turned half round the z axis, an offset of (1, 0,
// 0) gives (9, 0, 0). Without a reference object the answer is the origin.
void KYNScriptComponent::AnswerParallelPosition(GameMessageBase& message)
{
    auto& parallel = static_cast<GetParallelPosition&>(message);
    if (parallel.referenceObject == 0)
    {
        parallel.newPosition = NiPoint3(0.0f, 0.0f, 0.0f);
        return;
    }
    GameMsgWrapper<GetPosition> position(parallel.referenceObject);
    SendToGameObjects(&Table(), position);
    GameMsgWrapper<GetRotation> rotation(parallel.referenceObject);
    SendToGameObjects(&Table(), rotation);
    NiMatrix3 turn;
    NiQuaternion(rotation.msg.w, rotation.msg.x, rotation.msg.y, rotation.msg.z).ToRotation(turn);
    parallel.newPosition = position.msg.pos + turn * parallel.offset;
}

// The parent's ID is kept as decimal text in two places: in the script's variables, where
// onStartup can read it, and in the owner's stored configuration, from which Reload fills the
// variables after clearing them.
void KYNScriptComponent::AddedToWorld(GameMessageBase& message)
{
    const KYNOBJID parentID = static_cast<AddedtoWorld&>(message).parentID;
    if (parentID != 0 && GetOwner() != nullptr)
    {
        const std::u16string text = StringToWString(std::to_string(static_cast<uint64_t>(parentID)));
        mScriptVars.SetWString(u"parentID", text);
        SetStoredConfigData stored;
        stored.configData.SetWString(u"parentID", text);
        GetOwner()->iSendMessage(stored);
    }
    StartScript();
}

// Used for the first start and after a reload. A script that made a state machine must also have
// begun it by the time onStartup returns, or it is reset and the error reported.
void KYNScriptComponent::StartScript()
{
    CallFunction("onStartup", nullptr);
    if (mStateMachine && !mStateMachine->IsBegun())
    {
        CallFunction("resetStateMachineFromError", nullptr);
        ReportScriptError("Make sure you call beginStateMachine in the script inside onStartup.");
    }
    // Tested again because onStartup may have failed the script, and then its variables are not
    // announced as ready.
    if (IsScriptRunning() && GetOwner() != nullptr)
    {
        NotifyScriptVarsInitialized initialized;
        GetOwner()->iSendMessage(initialized);
    }
}

// The newest call is at the front and the oldest falls off the back, so GetBudgetReport lists the
// latest calls first.
void KYNScriptComponent::RememberCall(const std::string& function)
{
    mCallHistory.push_front(function);
    if (mCallHistory.size() > kCallHistorySize)
    {
        mCallHistory.pop_back();
    }
}

void KYNScriptComponent::SetCurrentHandlerName(const std::string& name)
{
    RememberCall(name);
}

// Calls a script function with this object's proxy, then the notifier's if there is one, then the
// message. True means that the call was made, not that it succeeded; a function the script lacks
// is no error here. Lua wants the function on the stack before its arguments, so the order of the
// pushes is fixed.
bool KYNScriptComponent::CallFunction(const std::string& function, GameMessageBase* message,
                                      const KYNOBJID* notifier)
{
    KYNScript* script = GetScript();
    if (script == nullptr || !script->HasFunction(function.c_str()))
    {
        return false;
    }
    script->PushFunction(function.c_str());
    // The call-depth guard refuses by failing the script.
    if (!script->IsValid() || !script->IsReadyToCall())
    {
        return false;
    }
    lua_State* L = script->GetState();
    KYNGameObjProxy::EnsureTypeRegistered(L);
    // The object's own proxy carries the script variables; the notifier's gets none, since those
    // variables belong to this object.
    script->PushScriptObject(new KYNGameObjProxy(GetOwnerID(), &mScriptVars, &Table()));
    if (notifier != nullptr)
    {
        script->PushScriptObject(new KYNGameObjProxy(*notifier, nullptr, &Table()));
    }
    if (message != nullptr)
    {
        message->toLua(L);
    }
    // Noted before the call, so that a report made while the function is running already names it.
    RememberCall(function);
    script->Call(GetOwnerID(), this, message, false);
    return true;
}

bool KYNScriptComponent::OnNotification(KYNOBJID handlerID, GameMessageBase& message)
{
    const std::string function =
        std::string("notify") + (message.getName() != nullptr ? message.getName() : "");
    // The sender's ID goes in as an extra argument, so a "notify" function can tell which of the
    // objects it watches sent the message.
    if (CallFunction(function, &message, &handlerID))
    {
        return true;
    }
    // A script that has failed has no functions left to call, so it too reports each notification.
    ReportScriptError(
        ("Couldn't call " + function + " on object " + std::to_string(static_cast<int64_t>(GetOwnerID())))
            .c_str());
    return false;
}

// Counts over all calls of the frame, so many small calls can use up the limit just as one long
// call can. Reaching the limit exactly is still allowed. Run sets the count back to 0.
bool KYNScriptComponent::IsOverBudget(uint32_t instructionsUsed)
{
    mFrameInstructions += instructionsUsed;
    return mFrameInstructions > kFrameInstructionLimit;
}

std::string KYNScriptComponent::GetBudgetReport()
{
    std::string text = "Too many script calls were made for one object in a frame. " +
                       std::to_string(mFrameInstructions) + " instructions were called. " +
                       std::to_string(kFrameInstructionLimit) + " is the max allowed per frame. \n" +
                       "Last 5 functions called:\n";
    for (const std::string& name : mCallHistory)
    {
        text += name + "\n";
    }
    return text;
}

// Takes everything down and builds it up again in the order of a first start: variables,
// registrations, script, then onStartup. The script's variables return to the stored configuration
// and lose what was changed at run time, while the network variables are kept.
void KYNScriptComponent::Reload()
{
    // Must be cleared before the rest, because iSendMessage refuses all messages while it is set,
    // including those the restarted script brings about.
    mReloadPending = false;
    // The machine was built on the old script, so it goes before the script is replaced. A script
    // that wants one asks for it again in onStartup.
    mStateMachine.reset();
    const KYNScript* before = GetScript();
    // Every registration goes, the state machine's and AddMessage's too.
    UnregisterAllMessages();
    mScriptVars.Clear();
    GetStoredConfigData stored;
    GetOwner()->iSendMessage(stored);
    stored.configData.CopyInto(mScriptVars);
    RegisterFixedMessages();
    // The name is taken from the variables just filled in, so a custom script in the stored
    // configuration comes before the one in the database.
    LoadDataFromTemplate(CustomScriptName(mScriptVars), false);
    if (GetScript() == nullptr)
    {
        return;
    }
    // A script the system kept may have other functions by now; a script loaded anew has no list yet.
    if (KYNScript* script = GetScript(); script == before && script->GetState() != nullptr)
    {
        lua_pushnil(script->GetState());
        lua_setfield(script->GetState(), LUA_REGISTRYINDEX, kHandledMessagesKey);
    }
    RegisterHandledMessages();
    StartScript();
}

void KYNScriptComponent::Run(uint32_t, float)
{
    // The count and the call history are cleared before a reload, so the calls made by the
    // restarted script are charged to the new frame.
    mFrameInstructions = 0;
    mCallHistory.clear();
    if (mReloadPending && GetOwner() != nullptr)
    {
        Reload();
    }
}

void KYNScriptComponent::Shutdown()
{
    // With a reload pending the script is about to be replaced, so it gets no onShutdown; nor does
    // one that has failed.
    if (!mReloadPending && IsScriptRunning())
    {
        CallFunction("onShutdown", nullptr);
    }
    KYNComponent::Shutdown();
}

void KYNScriptComponent::Report(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return;
    }
    GFxValue& report = info->GetOrCreateMember("Script");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("ScriptComponent DB Table Template ID").SetNumber(GetComponentID());
    if (GetComponentID() == 0)
    {
        // The report shows name and value pairs, so a plain remark is given as a name with an
        // empty value.
        report.GetOrCreateMember("Template ID of zero means scripts are attached through config data")
            .SetString("");
    }
    const KYNScript* script = GetScript();
    if (script == nullptr || !script->IsValid())
    {
        // Tells two cases apart: a script that exists but has failed, and one that was never found
        // or is already gone.
        report.GetOrCreateMember("<font color='#FF0000'>WARNING</font>")
            .SetString(script != nullptr ? "Script did not load properly, possible script error."
                                         : "Script did not initialize.");
    }
    std::u16string name;
    // A name from the configuration comes first, and the database row is read only when that key
    // is absent.
    if (mScriptVars.HasKey(kCustomScriptKey))
    {
        name = mScriptVars.GetWString(kCustomScriptKey);
    }
    else if (const TMapTableColumns* row = GameDataRow(&Table(), kScriptTable, GetComponentID()))
    {
        GetDBValueWString(row, kScriptTable, kScriptNameColumn, name);
    }
    if (name.empty())
    {
        report.GetOrCreateMember("No client-side script found").SetString("");
    }
    else
    {
        report.GetOrCreateMember("Client Script Name").SetStringW(name.c_str());
    }
}
