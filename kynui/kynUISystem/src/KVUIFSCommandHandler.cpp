/*
 * Turns a Flash movie's command callback into a UISceneCommand for the scene held as the movie's
 * user data; without a scene the command is dropped, and null texts become empty ones.
 */
#include "kynUISystem/KVUIFSCommandHandler.h"

#include "kynUISystem/KVUISceneBase.h"

#include "kynui/UISceneCommand.h"
#include "platform/movie/GFxMovieView.h"

void KVUIFSCommandHandler::Callback(GFxMovieView& movie, const char* command, const char* arguments)
{
    auto* scene = static_cast<KVUISceneBase*>(movie.GetUserData());
    if (scene == nullptr)
    {
        return;
    }
    UISceneCommand sceneCommand;
    sceneCommand.targetMovie = &movie;
    sceneCommand.SetCommand(command != nullptr ? command : "");
    sceneCommand.SetArguments(arguments != nullptr ? arguments : "");
    scene->iSendMessage(m_manager, &sceneCommand);
}
