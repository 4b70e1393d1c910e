/*
 * Holds what the scenes share: matching movie commands, finding the interface table, input focus,
 * calling Flash by message, client states, and swapping a scene's movie. Immediate work is sent
 * with a message on the stack, while deferred work is posted with a heap message that the queue
 * takes over. UISceneTrivial supplies do-nothing callbacks for scenes that need no behaviour of
 * their own.
 */
#include "kynUIScenes/UISceneHelpers.h"

#include "kynUIGfx/FxPlayStream.h"
#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNQuitRequest.h"
#include "kyninput/InputMsg6006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UILoadSubMovie.h"
#include "kynui/UIUnloadSubMovie.h"
#include "kynutil/KynLogger.h"

#include <cstring>
#include <memory>

// Compares just the first four characters, so "ptop" and "ptopen" both match the code of "ptop".
// The length test keeps the copy below from reading past a shorter string.
bool IsUISceneCommand(const char* command, uint32_t code)
{
    if (command == nullptr || std::strlen(command) < 4)
    {
        return false;
    }
    const char first[5] = {command[0], command[1], command[2], command[3], '\0'};
    return UISceneCommandCode(first) == code;
}

// Unlike the four-letter codes, this needs the whole word: "quitnow" is not taken. True tells the
// caller that the command is used up.
bool HandleUISceneQuitCommand(const char* command)
{
    if (command == nullptr || std::strcmp(command, "quit") != 0)
    {
        return false;
    }
    PostClientQuit(0);
    return true;
}

// Without a manager the global table serves, so callers need no null test of their own.
KYNInterfaceTable& UISceneTable(KVUIManager* manager)
{
    return manager != nullptr ? manager->GetTable() : GetKYNInterfaceTable();
}

bool UISceneHasInputFocus(KYNInterfaceTable& table)
{
    InputMsg6006 focus;
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &focus, KYN_MSG_SITE);
    return focus.hasFocus;
}

int32_t UISceneInputConsumedWithoutFocus(KVUIManager* manager, KVUISceneBase*, const KVUIInputRecord&,
                                         int32_t, int32_t)
{
    // 1 marks the input as consumed: without the focus, it is kept from the scene.
    return UISceneHasInputFocus(UISceneTable(manager)) ? 0 : 1;
}

void UISceneInvokeFlash(KYNInterfaceTable& table, const char* function, const std::u16string& argument,
                        bool posted)
{
    constexpr float kPostPriority = 0.1f;
    if (posted)
    {
        auto invoke = std::make_unique<UIInvokeFlash>();
        invoke->SetFunctionPath(function);
        invoke->SetArgument(argument);
        table.PostInterfaceMessage(KYN_INTERFACE_UI, kPostPriority, std::move(invoke), KYN_MSG_SITE);
        return;
    }
    UIInvokeFlash invoke;
    invoke.SetFunctionPath(function);
    invoke.SetArgument(argument);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &invoke, KYN_MSG_SITE);
}

bool PushUIClientState(int32_t state)
{
    StateMachine* machine = GetKYNMainStateMachine().get();
    if (machine == nullptr)
    {
        GetKynLogger().LogF(3, u"UI: client state %d not entered: the client has no state machine", state);
        return false;
    }
    machine->PushState(state);
    return true;
}

// Returns the machine's own answer, whereas PushUIClientState returns true whenever there is a
// machine.
bool RemoveUIClientState(int32_t state)
{
    StateMachine* machine = GetKYNMainStateMachine().get();
    if (machine == nullptr)
    {
        GetKynLogger().LogF(3, u"UI: client state %d not left: the client has no state machine", state);
        return false;
    }
    return machine->RemoveState(state);
}

void PushUIFrontEndState()
{
    PushUIClientState(kUIFrontEndState);
}

bool RemoveUIFrontEndState()
{
    return RemoveUIClientState(kUIFrontEndState);
}

void OpenUISceneOwnMovie(KVUIManager* manager, KVUISceneBase* scene, const char* moviePath,
                         const char* replacedMovie)
{
    auto* flash = dynamic_cast<KVUIScaleformScene*>(scene);
    if (flash == nullptr || manager == nullptr || moviePath == nullptr)
    {
        return;
    }
    // The unload comes before the check on the main movie, so the replaced movie goes even when
    // nothing has to be loaded.
    if (replacedMovie != nullptr)
    {
        UIUnloadSubMovie unload;
        unload.SetMovieName(replacedMovie);
        flash->iSendMessage(manager, &unload);
    }
    const FxPlayStream* main = flash->GetMainMovie();
    // The main movie's name may hold more than the path, hence the substring search. A match means
    // that the scene already plays this movie, and loading it again would double it.
    if (main != nullptr && main->GetName().find(moviePath) != std::string::npos)
    {
        return;
    }
    UILoadSubMovie load;
    load.SetMovieName(moviePath);
    load.width = 1.0f;
    load.height = 1.0f;
    flash->iSendMessage(manager, &load);
}

void CloseUISceneOwnMovie(KVUIManager* manager, const char* moviePath)
{
    if (manager == nullptr || moviePath == nullptr)
    {
        return;
    }
    auto unload = std::make_unique<UIUnloadSubMovie>();
    unload->SetMovieName(moviePath);
    // Goes through the UI interface's queue, as no scene is given here; OpenUISceneOwnMovie hands
    // its messages straight to the scene.
    manager->GetTable().PostInterfaceMessage(KYN_INTERFACE_UI, 0.1f, std::move(unload), KYN_MSG_SITE);
}

namespace UISceneTrivial
{
void SceneUpdate(KVUIManager*, KVUISceneBase*, float, float) {}

bool SceneStart(KVUIManager*, KVUISceneBase*)
{
    return true;
}

void SceneEnd(KVUIManager*, KVUISceneBase*) {}

void Render(KVUIManager*, KVUISceneBase*, NiCamera*, NiCullingProcess*, NiVisibleArray*) {}

// 0 means not consumed, so a scene with this handler lets input through.
int32_t InputHandler(KVUIManager*, KVUISceneBase*, const KVUIInputRecord&, int32_t, int32_t)
{
    return 0;
}

bool iSendMessage(KVUIManager*, KVUISceneBase*, BaseMessage*)
{
    return true;
}
} // namespace UISceneTrivial
