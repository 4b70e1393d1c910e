#pragma once

#include "kynUISystem/UISceneCallbacks.h"

#include <cstdint>
#include <string>

class KYNInterfaceTable;

// The pieces every screen's callbacks share: the four-character command codes, the whole-word "quit", the
// input gate of the front end's overlays, the front-end state and the callbacks with nothing to do.

// Four characters of a scene command as the screens compare them, one 32-bit value with the first character
// in the lowest byte.
constexpr uint32_t UISceneCommandCode(const char (&code)[5])
{
    return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

// True when the command's first four characters are the code; a text shorter than four characters (or none)
// matches no code, so nothing is read past its end.
bool IsUISceneCommand(const char* command, uint32_t code);

// "quit" compared whole and with its letter case posts the quit that ends the main loop; true when it did.
bool HandleUISceneQuitCommand(const char* command);

// The manager's interface table; the process's without a manager.
KYNInterfaceTable& UISceneTable(KVUIManager* manager);

// Whether the game window has the input focus (the input interface's answer).
bool UISceneHasInputFocus(KYNInterfaceTable& table);

// The overlays' input: not consumed (0) while the game window has the focus, so the movie and the scenes
// below see the event; consumed (1) without it.
int32_t UISceneInputConsumedWithoutFocus(KVUIManager* manager, KVUISceneBase* scene,
                                         const KVUIInputRecord& record, int32_t cursorX, int32_t cursorY);

// Calls a function of the scenes' movies with one text argument through the UI interface: sent, or posted
// with the movies' priority 0.1.
void UISceneInvokeFlash(KYNInterfaceTable& table, const char* function, const std::u16string& argument,
                        bool posted = false);

// An entry of the client's state machine pushed or removed for a scene; without a machine (the shell gone, or
// never made) nothing happens but a logged refusal, and both answer false. Remove answers false too when the
// stack held no entry of the state.
bool PushUIClientState(int32_t state);
bool RemoveUIClientState(int32_t state);

// The front-end state (6) of the client's state machine: each front-end scene pushes one entry at its start
// and removes one at its end.
constexpr int32_t kUIFrontEndState = 6;
void PushUIFrontEndState();
// False when the stack held no entry of it.
bool RemoveUIFrontEndState();

// The front end's screens hand their main movie on from one to the next. A screen whose movie is a file of
// its own opens it over the whole window beside a main movie handed over from another screen, where the
// program's calls and the scene's input reach it too; a scene already playing it as its main movie or
// beside it is left as it is. A movie handed over whose buttons would stay drawn over the screen's own
// (replacedMovie, when given) is closed first.
void OpenUISceneOwnMovie(KVUIManager* manager, KVUISceneBase* scene, const char* moviePath,
                         const char* replacedMovie = nullptr);
// The screen's own movie goes with the screen: by the time a scene ends its movies are the next screen's, so
// the close is posted to whichever scene holds the movie then.
void CloseUISceneOwnMovie(KVUIManager* manager, const char* moviePath);

// The callbacks with nothing to do: an update, start and end that do nothing, a render that draws nothing,
// input never consumed and every message answered true without acting; a start from the preloaded scene
// that runs the screen's own start and answers true.
namespace UISceneTrivial
{
void SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float time, float frameTime);
bool SceneStart(KVUIManager* manager, KVUISceneBase* scene);
void SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
void Render(KVUIManager* manager, KVUISceneBase* scene, NiCamera* camera, NiCullingProcess* culling,
            NiVisibleArray* visible);
int32_t InputHandler(KVUIManager* manager, KVUISceneBase* scene, const KVUIInputRecord& record,
                     int32_t cursorX, int32_t cursorY);
bool iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

template <bool (*Start)(KVUIManager*, KVUISceneBase*)>
bool SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager, const char*, int32_t)
{
    Start(manager, scene);
    return true;
}
} // namespace UISceneTrivial
