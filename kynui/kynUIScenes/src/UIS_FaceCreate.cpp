/*
 * Runs the face creation screen over one current FaceCreateScene, and gives the faction choice
 * scene callbacks that do little more than push and remove the front-end state. Face creation's
 * updates, input and messages go through TakeScene, which makes the screen when there is none yet.
 * The start replaces such a screen with a fresh one, and the end closes the movie, removes the
 * state and drops the screen.
 */
#include "kynUIScenes/UIS_FaceCreate.h"

#include "kynUIScenes/UIS_CharacterCreation.h"

#include "kynUIWidgets/KynMannik.h"

#include "kyninterface/BaseMessage.h"

namespace
{
// Face create plays its own movie beside creation's, which it hands back on its way out; its own goes
// with it.
constexpr const char* kOwnMovie = "ui/frontend/FaceCreate";

// The current screen, made from the scene when a frame or a message comes before the start.
FaceCreateScene* TakeScene(KVUIManager* manager, KVUISceneBase* scene)
{
    if (FaceCreateScene::Get() == nullptr)
    {
        FaceCreateScene::Set(
            std::make_unique<FaceCreateScene>(MakeCharacterCreationServices(manager, scene)));
        // A screen made here gets its movie scene only; the cursor, the checkmark and the
        // front-end state are left to the start.
        FaceCreateScene::Get()->SetMovieScene();
    }
    return FaceCreateScene::Get();
}
} // namespace

void UIS_FaceCreate_SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float time, float frameTime)
{
    FaceCreateScene* face = TakeScene(manager, scene);
    // The mannequin belongs to creation and may be absent; it is advanced before the screen runs
    // its own frame.
    if (KynMannik* mannik = CharacterCreationScene::GetSharedMannik())
        mannik->Update(face->Stage().Scene(), time, frameTime);
    face->RunFrame(time, frameTime);
}

bool UIS_FaceCreate_SceneStart(KVUIManager* manager, KVUISceneBase* scene)
{
    PushUIFrontEndState();
    CharacterCreationServices services = MakeCharacterCreationServices(manager, scene);
    // The stage has to be used before the services are moved into the screen below, and it may be
    // null.
    if (services.stage)
        services.stage->OverrideGameCursor(true);
    FaceCreateScene::Set(nullptr);
    FaceCreateScene::Set(std::make_unique<FaceCreateScene>(std::move(services)));
    FaceCreateScene::Get()->SetMovieScene();
    FaceCreateScene::Get()->TellFlashToUseCheckmark();
    return true;
}

void UIS_FaceCreate_SceneEnd(KVUIManager* manager, KVUISceneBase*)
{
    CloseUISceneOwnMovie(manager, kOwnMovie);
    RemoveUIFrontEndState();
    FaceCreateScene::Set(nullptr);
}

int32_t UIS_FaceCreate_InputHandler(KVUIManager* manager, KVUISceneBase* scene, const KVUIInputRecord& record,
                                    int32_t, int32_t)
{
    return TakeScene(manager, scene)->HandleInput(record.kind, record.code) ? 1 : 0;
}

bool UIS_FaceCreate_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message)
{
    FaceCreateScene* face = TakeScene(manager, scene);
    // Even a null message makes the screen, since TakeScene runs before the test.
    return message == nullptr || face->HandleMessage(*message);
}

bool UIS_FaceCreate_SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager, const char*, int32_t)
{
    // The movie is opened first because the start makes its stage over the same scene.
    OpenUISceneOwnMovie(manager, scene, kOwnMovie);
    return UIS_FaceCreate_SceneStart(manager, scene);
}

UISceneCallbacks FaceCreateCallbacks()
{
    return {UIS_FaceCreate_SceneUpdate, UIS_FaceCreate_SceneStart, UIS_FaceCreate_SceneStartFromPreloaded,
            UIS_FaceCreate_SceneEnd,    UISceneTrivial::Render,    UIS_FaceCreate_InputHandler,
            UIS_FaceCreate_iSendMessage};
}

bool UIS_FactionChoice_SceneStart(KVUIManager*, KVUISceneBase*)
{
    PushUIFrontEndState();
    return true;
}

void UIS_FactionChoice_SceneEnd(KVUIManager*, KVUISceneBase*)
{
    RemoveUIFrontEndState();
}

UISceneCallbacks FactionChoiceCallbacks()
{
    return {UISceneTrivial::SceneUpdate,
            UIS_FactionChoice_SceneStart,
            UISceneTrivial::SceneStartFromPreloaded<UIS_FactionChoice_SceneStart>,
            UIS_FactionChoice_SceneEnd,
            UISceneTrivial::Render,
            UISceneTrivial::InputHandler,
            UISceneTrivial::iSendMessage};
}
