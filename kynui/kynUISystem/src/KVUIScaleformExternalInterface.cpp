/*
 * Answers the calls a Flash movie makes to the program. Callback is the entry: it drops calls with
 * fewer than two arguments and sorts the rest by method name. A game object message is created by
 * name, filled from the movie's object and either posted or, for a service call, sent at once so
 * that its reply can become the movie's return value. CallService sets a return value on every
 * path, even when no handler took the call. SendBuiltInMessage performs logging out, switching
 * character and quitting.
 */
#include "kynUISystem/KVUIScaleformScene.h"

#include "kynUISystem/KVUIManager.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNQuitRequest.h"
#include "client/KYNTranslator.h"
#include "gamemessages/GameMessageGFx.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynnetclient/NetworkRequestCharacterListMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/movie/GFxMovieView.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
// The front-end camera, made and made active when the player goes back to the login or the characters.
constexpr int32_t kFrontEndCamera = 5;
// The client's state while a world is being played, left when the player logs out or switches character.
constexpr int32_t kInWorldState = 5;
constexpr float kGameMessagePriority = 0.5f;

const GFxValue& Argument(const GFxValue* args, unsigned int count, unsigned int index)
{
    // Static, so that the reference returned for a missing argument stays valid after the call.
    static const GFxValue undefined;
    return index < count && args != nullptr ? args[index] : undefined;
}

std::string NarrowText(const GFxValue& value)
{
    // The null test comes before the std::string is built, since building one from a null pointer
    // is undefined.
    return value.GetType() == GFxValue::VT_String && value.GetString() != nullptr ? value.GetString() : "";
}

// A member of the service's argument tree as narrow text; missing or another kind counts as empty.
std::string MemberText(const GFxValue& tree, const char* member)
{
    const GFxValue* value = tree.GetType() == GFxValue::VT_Object ? tree.FindMember(member) : nullptr;
    return value != nullptr ? NarrowText(*value) : "";
}

void BackToTheFrontEnd(KYNInterfaceTable& table, bool leaveWorldState)
{
    CameraCreateMsg create;
    create.cameraIndex = kFrontEndCamera;
    // The camera is created before the second message makes it active; both messages carry the
    // same index.
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &create, KYN_MSG_SITE);
    CameraSetActiveMsg active;
    active.cameraIndex = kFrontEndCamera;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &active, KYN_MSG_SITE);
    // The cast gives null when there is no machine or it is of another class, and then no state is
    // popped. A machine in any other state is left alone too, so only a world being played is
    // left.
    auto* machine = dynamic_cast<KYNMainStateMachine*>(GetKYNMainStateMachine().get());
    if (leaveWorldState && machine != nullptr && machine->GetCurrentState() == kInWorldState)
    {
        machine->PopState();
    }
}

// A game message named by the movie for an object it names, filled from its field tree; posted, or sent at
// once with its answer given back to the movie.
void GameMessageFromFlash(KYNInterfaceTable& table, GFxMovieView& movie, const GFxValue* args,
                          unsigned int count, bool service)
{
    const std::string name = NarrowText(Argument(args, count, 1));
    GFxValue fields = Argument(args, count, 2);
    if (fields.GetType() != GFxValue::VT_Object)
    {
        GetKynLogger().Log(u"Call from Flash with improper argument, must be an Object.", 3);
        return;
    }
    const GFxValue& target = Argument(args, count, 0);
    const KYNOBJID id = GameMessageGFx::ObjectIDFromGFx(&target);
    // An ID of 0 ends the call without a log line, unlike the other early exits here. None of the
    // early exits sets a return value for the movie.
    if (id == 0)
    {
        return;
    }
    const GameMessageCreatorBase* creator = GameMessageRegistry::Instance().FindCreatorByName(name);
    if (creator == nullptr)
    {
        GetKynLogger().LogF(3, u"Game message '%S' does not exist!", name.c_str());
        return;
    }
    std::unique_ptr<GameMsgWrapperBase> wrapper = creator->Create(id);
    // A reference into the wrapper, so it must not be used once the wrapper has been moved into
    // the post below.
    GameMessageBase& message = wrapper->GetGameMessage();
    if ((message.flags & GameMessageBase::kHasFromGFx) == 0)
    {
        GetKynLogger().LogF(3, u"Call from Flash for game message ('%S') that has no \"fromGFx\" method.",
                            name.c_str());
        return;
    }
    message.fromGFx(fields);
    if (!service)
    {
        // Posting hands the wrapper over to the table, because the message is handled later than
        // this call.
        table.PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kGameMessagePriority, std::move(wrapper),
                                   KYN_MSG_SITE);
        return;
    }
    // Tested before the send, so a service message that could not give an answer is not sent at
    // all.
    if ((message.flags & GameMessageBase::kHasToGFx) == 0)
    {
        GetKynLogger().LogF(3, u"Call from Flash for game message ('%S') that has no \"toGFx\" method.",
                            name.c_str());
        return;
    }
    // The wrapper stays owned here, since the answer is read from the same message object after
    // the send. When the send returns false, no return value is set.
    if (table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, wrapper.get(), KYN_MSG_SITE))
    {
        GFxValue reply;
        message.toGFx(reply);
        movie.SetExternalInterfaceRetVal(reply);
    }
}

void CallService(const KVUIManager* manager, GFxMovieView& movie, const std::string& service,
                 const GFxValue& arguments)
{
    GFxValue reply;
    // The two names handled here are tried before the manager's services, so a program service
    // under either name would not be reached.
    if (service == "isNameValid")
    {
        // The movie's text is UTF-8, read as the creation screen's "Done" reads it, so both judge one name.
        const std::u16string proposed = UTF8ToWString(MemberText(arguments, "name"));
        reply.GetOrCreateMember("isValid").SetBoolean(KVUIScaleformScene::IsCharacterNameValid(proposed));
    }
    else if (service == "GetLocalizedString")
    {
        const std::u16string key = StringToWString(MemberText(arguments, "string"));
        reply.GetOrCreateMember("string").SetStringW(GetKYNTranslator().Translate(key.c_str()).c_str());
    }
    else if (manager == nullptr || !manager->CallProgramService(service, arguments, reply))
    {
        // A missing handler is only logged; the reply is still handed to the movie below.
        GetKynLogger().LogF(3, u"A Flash scene's service call for \"%S\" has no handler", service.c_str());
    }
    movie.SetExternalInterfaceRetVal(reply);
}
} // namespace

void KVUIScaleformScene::KVUIExternalInterface::Callback(GFxMovieView& movie, const char* methodName,
                                                         const GFxValue* args, unsigned int argCount)
{
    const std::string method = methodName != nullptr ? methodName : "";
    GetKynLogger().LogF(2, u"Call from Flash: '%S'.", method.c_str());
    // Guards the direct reads of args[0] and args[1] below. A game object message also takes a
    // third argument, which it reads through Argument because two are enough to get past this
    // test.
    if (argCount < 2 || args == nullptr)
    {
        GetKynLogger().Log(u"Call from Flash without enough arguments.", 3);
        return;
    }
    // A scene without a manager falls back to the global table, so the calls below have a table in
    // either case.
    KYNInterfaceTable& table = m_manager != nullptr ? m_manager->GetTable() : GetKYNInterfaceTable();
    if (method == "sendGameObjectMessage" || method == "callGameObjectService")
    {
        // Both methods share one road; the last argument alone decides between posting without an
        // answer and sending with one.
        GameMessageFromFlash(table, movie, args, argCount, method == "callGameObjectService");
        return;
    }
    const std::string name = NarrowText(args[0]);
    if (method == "sendMessage")
    {
        // The true lets a logout asked for by a Flash movie pop the world state.
        SendBuiltInMessage(table, name, true);
    }
    else if (method == "sendUIMessage")
    {
        UISendMessage send;
        send.name.SetString(name.c_str());
        send.args = args[1];
        table.SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
    }
    else if (method == "callService")
    {
        CallService(m_manager, movie, name, args[1]);
    }
    // The listener and service registrations are the in-game scene's; a Flash scene takes them and does
    // nothing.
}

// An unknown name does nothing. Logout leaves the world state only when flashScene is set, while
// switching character tries to leave it for either kind of caller. In both cases the network
// message goes out before the front-end camera is set up.
void KVUIScaleformScene::SendBuiltInMessage(KYNInterfaceTable& table, const std::string& name,
                                            bool flashScene)
{
    if (name == "logout")
    {
        NetworkLogoutMsg logout;
        logout.flag = 1;
        table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &logout, KYN_MSG_SITE);
        BackToTheFrontEnd(table, flashScene);
    }
    else if (name == "switchCharacter")
    {
        NetworkRequestCharacterListMsg characters;
        table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &characters, KYN_MSG_SITE);
        BackToTheFrontEnd(table, true);
    }
    else if (name == "quit")
    {
        PostClientQuit(0);
    }
}
