#include "kynUIScenes/UIS_CharacterCreation.h"

#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"

#include "kyninterface/BaseMessage.h"

#include <memory>

namespace
{
CharacterCreationServicesFactory& Factory()
{
    static CharacterCreationServicesFactory factory;
    return factory;
}

// Creation arrives with the movie the login handed on and the selection's own, neither of which has
// creation's field, buttons or functions: the selection's is closed (it would stay drawn over creation's
// backdrop) and creation's own is opened over the whole window. It goes with the screen, except to face
// create, which hands it back.
constexpr const char* kOwnMovie = "ui/frontend/CharacterCreation";
// The selection's own movie, which it opens beside a movie handed over from another screen.
constexpr const char* kSelectionMovie = "ui/frontend/CharacterSelection";
} // namespace

void SetCharacterCreationServicesFactory(CharacterCreationServicesFactory factory)
{
    Factory() = std::move(factory);
}

CharacterCreationServices MakeCharacterCreationServices(KVUIManager* manager, KVUISceneBase* scene)
{
    if (Factory())
        return Factory()(manager, scene);
    CharacterCreationServices services;
    services.table = &UISceneTable(manager);
    services.manager = manager;
    services.stage =
        CharacterCreationStage::OverFlashScene(manager, dynamic_cast<KVUIScaleformScene*>(scene));
    return services;
}

void UIS_CharacterCreation_SceneUpdate(KVUIManager*, KVUISceneBase*, float time, float frameTime)
{
    CharacterCreationScene* creation = CharacterCreationScene::Get();
    if (creation != nullptr && !creation->IsNamingRulesBubbleOpen())
        creation->RunFrame(time, frameTime);
}

bool UIS_CharacterCreation_SceneStart(KVUIManager* manager, KVUISceneBase* scene)
{
    CharacterCreationScene::Set(nullptr);
    CharacterCreationScene::Set(
        std::make_unique<CharacterCreationScene>(MakeCharacterCreationServices(manager, scene)));
    CharacterCreationScene::Get()->Start();
    return true;
}

bool UIS_CharacterCreation_SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager, const char*,
                                                   int32_t)
{
    OpenUISceneOwnMovie(manager, scene, kOwnMovie, kSelectionMovie);
    UIS_CharacterCreation_SceneStart(manager, scene);
    return true;
}

void UIS_CharacterCreation_SceneEnd(KVUIManager* manager, KVUISceneBase*)
{
    if (CharacterCreationScene* creation = CharacterCreationScene::Get())
    {
        if (!CharacterCreationScene::IsFaceCreateActive())
            CloseUISceneOwnMovie(manager, kOwnMovie);
        creation->End();
    }
    CharacterCreationScene::Set(nullptr);
    RemoveUIFrontEndState();
}

void UIS_CharacterCreation_Render(KVUIManager*, KVUISceneBase*, NiCamera*, NiCullingProcess*, NiVisibleArray*)
{
}

int32_t UIS_CharacterCreation_InputHandler(KVUIManager*, KVUISceneBase*, const KVUIInputRecord& record,
                                           int32_t, int32_t)
{
    CharacterCreationScene* creation = CharacterCreationScene::Get();
    return creation != nullptr && creation->HandleInput(record.kind, record.code) ? 1 : 0;
}

bool UIS_CharacterCreation_iSendMessage(KVUIManager*, KVUISceneBase*, BaseMessage* message)
{
    CharacterCreationScene* creation = CharacterCreationScene::Get();
    if (creation == nullptr)
        return false;
    return message == nullptr || creation->HandleMessage(*message);
}

UISceneCallbacks CharacterCreationCallbacks()
{
    return {UIS_CharacterCreation_SceneUpdate,
            UIS_CharacterCreation_SceneStart,
            UIS_CharacterCreation_SceneStartFromPreloaded,
            UIS_CharacterCreation_SceneEnd,
            UIS_CharacterCreation_Render,
            UIS_CharacterCreation_InputHandler,
            UIS_CharacterCreation_iSendMessage};
}
