/*
 * Handles the calls a Flash movie makes to its host and passes each one on by its method name. The
 * two game-object methods read an object id, a name and fields; the others read a name and one
 * value, which go to the scene's listeners, its services or the UI interface of the table. A
 * result travels back as the movie's return value, set before the callback returns. A call for an
 * expired scene, without arguments or with an unknown method name has no effect on the game.
 */
#include "kynUISystem/KVUIScene.h"

#include "kynUISystem/KVUIScaleformScene.h"

#include "client/KYNQuitRequest.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynscript/CommunicateToGameFromGFx.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynLogger.h"
#include "platform/movie/GFxMovieView.h"

#include <string>

namespace
{
// An index past the end gives one shared undefined value, so callers can bind the result by
// reference and pass on optional arguments without checking the count.
const GFxValue& Argument(const GFxValue* args, unsigned int count, unsigned int index)
{
    static const GFxValue undefined;
    return index < count && args != nullptr ? args[index] : undefined;
}

// A value of another type, or a null string, becomes empty text, because a std::string must not be
// built from null.
std::string NarrowText(const GFxValue& value)
{
    return value.GetType() == GFxValue::VT_String && value.GetString() != nullptr ? value.GetString() : "";
}
} // namespace

void KVUIScene::KVUIExternalInterface::Callback(GFxMovieView& movie, const char* methodName,
                                                const GFxValue* args, unsigned int argCount)
{
    // A kept movie may play on after its scene is gone; its calls then reach nothing.
    if (m_sceneLife.expired())
    {
        return;
    }
    KVUIScene& scene = *m_scene;
    if (argCount < 1 || args == nullptr)
    {
        GetKynLogger().Log(u"Call from Flash without enough arguments.", 3);
        return;
    }
    const std::string method = methodName != nullptr ? methodName : "";
    KYNInterfaceTable& table = scene.GetTable();
    if (method == "sendGameObjectMessage" || method == "callGameObjectService")
    {
        const bool service = method == "callGameObjectService";
        const std::string name = NarrowText(Argument(args, argCount, 1));
        GFxValue fields = Argument(args, argCount, 2);
        GFxValue reply;
        // An id the words and numbers do not name is 0, logged there; the message still goes to object 0.
        const KYNOBJID id = GetKYNOBJIDFromGFx(Argument(args, argCount, 0));
        CommunicateToGameFromGFx(id, name.c_str(), fields, reply, service, &table);
        if (service)
        {
            movie.SetExternalInterfaceRetVal(reply);
        }
        return;
    }
    const std::string name = NarrowText(args[0]);
    const GFxValue& value = Argument(args, argCount, 1);
    if (method == "sendMessage")
    {
        // Listeners come first, so one that takes the name keeps the built-in names below from
        // being acted on.
        if (scene.DispatchToListeners(name, value))
        {
            return;
        }
        if (name == "toggleKBFocus")
        {
            scene.toggleKeyboardFocus(value, m_stream);
        }
        else if (name == "logout" || name == "switchCharacter" || name == "quit")
        {
            KVUIScaleformScene::SendBuiltInMessage(table, name, false);
        }
        else
        {
            GetKynLogger().LogF(2, u"The message sent named \"%S\" had no listeners.", name.c_str());
        }
    }
    else if (method == "sendUIMessage")
    {
        UISendMessage send;
        send.name.SetString(name.c_str());
        send.args = value;
        table.SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
    }
    else if (method == "callService")
    {
        GFxValue reply;
        // The return value is set only when the dispatch succeeds; otherwise the miss is logged
        // and the movie's return value is left alone.
        if (scene.DispatchToService(name, value, reply))
        {
            movie.SetExternalInterfaceRetVal(reply);
        }
        else
        {
            GetKynLogger().LogF(
                4, u"The service call for \"%S\" could not be performed, not registered handler found.",
                name.c_str());
        }
    }
}
