/*
 * Ties the UI manager's callbacks for character selection to one current CharacterSelectionScene,
 * reached through its static Get and Set. A start gathers the services the screen works with,
 * replaces the earlier screen and starts the new one; the end drops it and removes the front-end
 * state. In between, updates, input and messages look the screen up anew on each call and cope
 * with there being none. Messages are told apart by msgID and become calls on the screen or on its
 * movie.
 */
#include "kynUIScenes/UIS_CharacterSelection.h"

#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"

#include "client/KYNCharacterChoice.h"
#include "kynui/UICharacterList.h"
#include "kynui/UICharacterRenameResponse.h"
#include "kynui/UIPickResult.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UISetNumberOfCharacters.h"
#include "kynui/UIStopProvidingHelp.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynRandom.h"

#include <cstdlib>
#include <string>

namespace
{
CharacterSelectionServicesFactory& Factory()
{
    // Built on the first call, so setting a factory does not depend on the order in which files
    // initialise their statics. SceneStart tests it and takes the default services while it is
    // empty.
    static CharacterSelectionServicesFactory factory;
    return factory;
}
} // namespace

// Clock, random numbers and the browser are handed over as callables, so a factory can replace
// them without the screen knowing.
CharacterSelectionServices DefaultCharacterSelectionServices(KVUIManager* manager, KVUISceneBase* scene)
{
    CharacterSelectionServices services;
    services.table = &UISceneTable(manager);
    services.manager = manager;
    // The cast gives null for a missing scene or one that is not a Scaleform scene, and the stage
    // is then made over null.
    services.stage = CharacterSelectionStage::OverFlashScene(dynamic_cast<KVUIScaleformScene*>(scene));
    services.nowMs = [] { return GetKynFrameTimer().GetTimeMs(); };
    services.nextInt = [](uint32_t max) { return KynRandom::Get().RandInt(max); };
    services.rand = [] { return std::rand(); };
    services.openURL = [](const std::string& url)
    { return KVUIScaleformScene::OpenURLInBrowser(url.c_str()); };
    // Without a scene, or with an unnamed one, sceneName keeps the value the services were
    // constructed with.
    if (scene != nullptr && !scene->GetName().empty())
    {
        services.sceneName = scene->GetName();
    }
    return services;
}

void SetCharacterSelectionServicesFactory(CharacterSelectionServicesFactory factory)
{
    Factory() = std::move(factory);
}

void UIS_CharacterSelection_SceneUpdate(KVUIManager*, KVUISceneBase*, float, float)
{
    if (CharacterSelectionScene* selection = CharacterSelectionScene::Get())
    {
        selection->Update();
    }
}

bool UIS_CharacterSelection_SceneStart(KVUIManager* manager, KVUISceneBase* scene)
{
    CharacterSelectionServices services =
        Factory() ? Factory()(manager, scene) : DefaultCharacterSelectionServices(manager, scene);
    // The old screen is cleared first, so the new one is not constructed while the old one is
    // still current.
    CharacterSelectionScene::Set(nullptr);
    CharacterSelectionScene::Set(std::make_unique<CharacterSelectionScene>(std::move(services)));
    CharacterSelectionScene::Get()->Start();
    return true;
}

bool UIS_CharacterSelection_SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager, const char*,
                                                    int32_t)
{
    // The movie is opened before the start, which builds the stage over this same scene.
    OpenUISceneOwnMovie(manager, scene, "ui/frontend/CharacterSelection");
    UIS_CharacterSelection_SceneStart(manager, scene);
    return true;
}

void UIS_CharacterSelection_SceneEnd(KVUIManager*, KVUISceneBase*)
{
    CharacterSelectionScene::Set(nullptr);
    RemoveUIFrontEndState();
}

void UIS_CharacterSelection_Render(KVUIManager*, KVUISceneBase*, NiCamera*, NiCullingProcess*,
                                   NiVisibleArray*)
{
}

int32_t UIS_CharacterSelection_InputHandler(KVUIManager* manager, KVUISceneBase*,
                                            const KVUIInputRecord& record, int32_t, int32_t)
{
    CharacterSelectionScene* selection = CharacterSelectionScene::Get();
    // With no current screen the table comes from the manager, so the focus test works before the
    // start and after the end too. Without focus the record is answered with 1 and does not reach
    // the screen.
    if (!UISceneHasInputFocus(selection != nullptr ? selection->GetTable() : UISceneTable(manager)))
    {
        return 1;
    }
    return selection != nullptr ? selection->HandleInput(record.kind, record.code) : 0;
}

bool UIS_CharacterSelection_iSendMessage(KVUIManager*, KVUISceneBase*, BaseMessage* message)
{
    CharacterSelectionScene* selection = CharacterSelectionScene::Get();
    if (selection == nullptr)
    {
        return false;
    }
    if (message == nullptr)
    {
        return true;
    }
    // The msgID is what justifies each static_cast below, so a case must cast to the type that
    // owns its kID.
    switch (message->msgID)
    {
    case UICharacterList::kID:
    {
        const auto& list = static_cast<const UICharacterList&>(*message);
        selection->OnCharacterList(list.count, list.selectedSlot, list.records);
        // The command line's choice goes with the process's first list.
        if (std::unique_ptr<KYNCharacterChoice> choice = TakeCommandLineCharacterChoice())
            selection->ChooseCharacterWhenReady(choice->Choose(list));
        break;
    }
    case UISceneCommand::kID:
    {
        const auto& command = static_cast<const UISceneCommand&>(*message);
        selection->HandleCommand(command.command, command.arguments);
        break;
    }
    case UIPickResult::kID:
    {
        const auto& pick = static_cast<const UIPickResult&>(*message);
        // A miss passes null, whatever the picked field holds, so the last picked object is
        // cleared.
        selection->UpdateLastPickedObject(pick.hit ? pick.picked : nullptr);
        break;
    }
    case UISetNumberOfCharacters::kID:
    {
        const int32_t count = static_cast<const UISetNumberOfCharacters&>(*message).count;
        // The movie gets a single digit: a count of 3 becomes u'0' + 3, the text "3", while 0, 5
        // or -1 all become "0".
        const std::u16string text = count >= 1 && count <= 4
                                        ? std::u16string(1, static_cast<char16_t>(u'0' + count))
                                        : std::u16string(u"0");
        selection->InvokeFlash("_root.SetNumberOfCharacters", text);
        break;
    }
    case UIStopProvidingHelp::kID:
        selection->InvokeFlash("_root.StopProvidingHelp", u"");
        break;
    case UICharacterRenameResponse::kID:
    {
        const auto& answer = static_cast<const UICharacterRenameResponse&>(*message);
        selection->OnRenameResponse(answer.success, answer.message);
        break;
    }
    default:
        break;
    }
    // Messages of other kinds also answer true; false is kept for the case where no screen exists.
    return true;
}

UISceneCallbacks CharacterSelectionCallbacks()
{
    return {UIS_CharacterSelection_SceneUpdate,
            UIS_CharacterSelection_SceneStart,
            UIS_CharacterSelection_SceneStartFromPreloaded,
            UIS_CharacterSelection_SceneEnd,
            UIS_CharacterSelection_Render,
            UIS_CharacterSelection_InputHandler,
            UIS_CharacterSelection_iSendMessage};
}
