#pragma once

#include "kynUIScenes/UISceneHelpers.h"

#include "kynlevel/QMMessageBoxCallback.h"

#include <cstdint>
#include <string>

class KVUIScaleformScene;
class UISceneCommand;

// The world editor's front (scene 4, movie "ui/qm/Quillmark"): the one bridge between the editor movie and
// the editor. The movie's commands become messages to the level interface and the UI's; the editor's UI
// messages become calls of the movie's functions. The scene keeps only the movie's place on the screen and
// the message boxes that wait for an answer.
namespace QuillmarkFront
{
// Where HandleResize put the movie, in screen pixels: x, y, the screen's width and the movie's size; scaled
// when the movie was made smaller than its native 1280 x 1024.
struct Viewport
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t screenWidth = 0;
    int32_t movieWidth = 0;
    int32_t movieHeight = 0;
    bool scaled = false;
};
const Viewport& GetViewport();

// The native size of the editor movie.
constexpr int32_t kMovieWidth = 1280;
constexpr int32_t kMovieHeight = 1024;

// What a command's code has when no command of the front takes it: the object tools' group commands first
// (ProcessObjectProperties by default; a case may watch them).
using ObjectPropertiesHandler = void (*)(KVUIManager* manager, KVUISceneBase* scene,
                                         const UISceneCommand& command, uint32_t code);
ObjectPropertiesHandler SetObjectPropertiesHandler(ObjectPropertiesHandler handler);

// The boxes waiting for an answer.
size_t PendingMessageBoxCount();
void ClearPendingMessageBoxes();
} // namespace QuillmarkFront

bool UIS_LevelEditor_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_LevelEditor_SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager, const char* name,
                                             int32_t sceneId);
void UIS_LevelEditor_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
void UIS_LevelEditor_SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float time, float frameTime);
void UIS_LevelEditor_Render(KVUIManager* manager, KVUISceneBase* scene, NiCamera* camera,
                            NiCullingProcess* culling, NiVisibleArray* visible);
int32_t UIS_LevelEditor_InputHandler(KVUIManager* manager, KVUISceneBase* scene,
                                     const KVUIInputRecord& record, int32_t cursorX, int32_t cursorY);
// The movie's commands (14013), the editor's boxes (7174, 7175) and the UI updates; always true.
bool UIS_LevelEditor_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

// Runs one command of the movie: "quit" (exact) quits; otherwise the command's code picks its handler, the
// commands without an effect here do nothing, code 0 does nothing and any other code goes to the object
// tools.
void ProcessQuillmarkCommand(KVUIManager* manager, KVUISceneBase* scene, const UISceneCommand& command);
// The object tools' group commands; other codes do nothing.
void ProcessObjectProperties(KVUIManager* manager, KVUISceneBase* scene, const UISceneCommand& command,
                             uint32_t code);
// Asks whether to save the zone's or scene's changes first: "Save", "Don't Save" or "Cancel" reaches the
// callback.
void MessageBoxPromptUnsaved(KYNInterfaceTable& table, const std::u16string& promptId,
                             QMMessageBoxCallback callback, void* context);
// Places the movie at the top right of the screen, made smaller (never larger) to fit.
void HandleResize(KVUIManager* manager, KVUISceneBase* scene);

// Puts scene 4's record into the scene manager's table.
void RegisterLevelEditorScene();
