/*
 * Decides which loaded scenes get messages, updates, drawing and input, using a settings record
 * kept for each scene id. The scene list is ordered by priority, highest first: messages, updates
 * and input walk it from the front, drawing from the back. A scene without a record is passed
 * over, so AddScene has to come first, and RemoveScene must run while the scene still exists,
 * because the record holds a plain pointer to it. Keyboard input meets the focus and escape stacks
 * before the list, and mouseCapture remembers between events who owns a drag.
 */
#include "kynUISystem/KVUISceneController.h"

#include "kynUISystem/KVUIClientState.h"
#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/UIProfileScope.h"

#include "kyninput/InputMsg6020.h"
#include "kyninput/InputMsg6026.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UICloseTopScene.h"
#include "kynui/UILoadSubMovie.h"

// Shared by all controllers. A button press hands the mouse to a scene or to the game, and the
// matching release gives it back.
int32_t KVUISceneController::mouseCapture = KVUISceneController::kCaptureNone;

namespace
{
constexpr uint8_t kEscapeCode = 1;
constexpr int32_t kFrontEndState = 6;

template <typename Entries, typename Match> void RemoveWhere(Entries& entries, Match match)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (match(*it))
        {
            // Leaves right after erasing, as the iterator is no longer valid. One removal is
            // enough, because the push methods remove an old entry before adding a new one.
            entries.erase(it);
            return;
        }
    }
}
} // namespace

UISceneSettings* KVUISceneController::Find(int32_t sceneId)
{
    const auto found = settings.find(sceneId);
    return found != settings.end() ? &found->second : nullptr;
}

const UISceneSettings* KVUISceneController::FindSettings(int32_t sceneId) const
{
    const auto found = settings.find(sceneId);
    return found != settings.end() ? &found->second : nullptr;
}

void KVUISceneController::AddScene(KVUIManager* manager, KVUISceneBase* scene)
{
    UISceneSettings record;
    record.scene = scene;
    RebuildPlayStreams(manager, record);
    // Replaces an earlier record for the same id, so adding a scene again also puts its flags back
    // to their defaults.
    settings[scene->GetSceneId()] = std::move(record);
}

void KVUISceneController::RemoveScene(KVUISceneBase* scene)
{
    settings.erase(scene->GetSceneId());
}

void KVUISceneController::RebuildPlayStreams(KVUIManager* manager, UISceneSettings& record)
{
    // Cleared before the early return, so a scene without names, or a manager without a player,
    // ends with no streams and not with old ones.
    record.playStreams.clear();
    std::vector<std::string> names;
    if (record.scene->GetPlayStreamNames(names) <= 0 || manager == nullptr ||
        manager->GetFrontEndPlayer() == nullptr)
    {
        return;
    }
    const std::vector<FxPlayStreamPtr>& streams = manager->GetFrontEndPlayer()->GetStreams();
    for (const std::string& name : names)
    {
        for (const FxPlayStreamPtr& stream : streams)
        {
            if (stream->GetName() == name)
            {
                // The first stream of a name wins, so the names "a" and "b" against the streams
                // "a", "a", "b" give two entries. A name without a stream is skipped.
                record.playStreams.push_back(stream);
                break;
            }
        }
    }
}

void KVUISceneController::SetUpdates(int32_t sceneId, bool value)
{
    if (UISceneSettings* record = Find(sceneId))
    {
        // The record's flag gates the scene's own SceneUpdate, while the streams carry a flag of
        // their own, so both must change together.
        record->updates = value;
        for (const FxPlayStreamPtr& stream : record->playStreams)
        {
            stream->advanceEnabled = value;
        }
    }
}

void KVUISceneController::SetRenders(int32_t sceneId, bool value)
{
    if (UISceneSettings* record = Find(sceneId))
    {
        record->renders = value;
        FxPlayStream::NoteShownChange();
        for (const FxPlayStreamPtr& stream : record->playStreams)
        {
            stream->displayEnabled = value;
        }
    }
}

void KVUISceneController::SetShowsTextureStreams(int32_t sceneId, bool value)
{
    if (UISceneSettings* record = Find(sceneId))
    {
        record->showsTextureStreams = value;
        FxPlayStream::NoteShownChange();
        for (const FxPlayStreamPtr& stream : record->playStreams)
        {
            stream->textureEnabled = value;
        }
    }
}

void KVUISceneController::SetReceivesInput(int32_t sceneId, bool value)
{
    if (UISceneSettings* record = Find(sceneId))
    {
        record->receivesInput = value;
    }
}

void KVUISceneController::DispatchingMsgs(KVUIManager* manager, BaseMessage* message,
                                          const KVUISceneList& loadedScenes)
{
    UIProfileScope scope("KVUISceneController::DispatchingMsgs");
    for (const std::unique_ptr<KVUISceneBase>& scene : loadedScenes)
    {
        UISceneSettings* record = Find(scene->GetSceneId());
        if (record == nullptr || !record->receivesMessages)
        {
            continue;
        }
        // The answer is ignored: a scene that handles the message does not keep it from the scenes
        // after it.
        scene->iSendMessage(manager, message);
        if (message->msgID == UILoadSubMovie::kID)
        {
            // The scene may have opened a new child movie.
            RebuildPlayStreams(manager, *record);
        }
    }
}

void KVUISceneController::SceneUpdate(KVUIManager* manager, float time, float frameTime,
                                      const KVUISceneList& loadedScenes)
{
    UIProfileScope scope("KVUISceneController::SceneUpdate");
    for (const std::unique_ptr<KVUISceneBase>& scene : loadedScenes)
    {
        const UISceneSettings* record = Find(scene->GetSceneId());
        if (record != nullptr && record->updates)
        {
            UIProfileScope named(scene->GetName().c_str());
            scene->SceneUpdate(manager, time, frameTime);
        }
    }
}

void KVUISceneController::RenderScene(KVUIManager* manager, NiCamera* camera, NiCullingProcess* culling,
                                      NiVisibleArray* visible, const KVUISceneList& loadedScenes)
{
    UIProfileScope scope("KVUISceneController::RenderScene");
    // Back to front, so the highest priority is drawn on top.
    for (auto it = loadedScenes.rbegin(); it != loadedScenes.rend(); ++it)
    {
        const UISceneSettings* record = Find((*it)->GetSceneId());
        // Both flags must be set, so turning either one off stops the scene's own Render.
        if (record != nullptr && record->showsTextureStreams && record->renders)
        {
            (*it)->Render(manager, camera, culling, visible);
        }
    }
}

void KVUISceneController::PushFocus(int32_t sceneId, int32_t value)
{
    // Removing first keeps one entry per scene and moves a repeated push to the front: with 3, 7
    // on the stack, pushing 7 gives 7, 3.
    PopFocus(sceneId);
    focusStack.push_front({sceneId, value});
}

void KVUISceneController::PopFocus(int32_t sceneId)
{
    RemoveWhere(focusStack, [sceneId](const FocusEntry& entry) { return entry.sceneId == sceneId; });
}

void KVUISceneController::PushEscape(int32_t sceneId)
{
    PopEscape(sceneId);
    escapeStack.push_front(sceneId);
}

void KVUISceneController::PopEscape(int32_t sceneId)
{
    RemoveWhere(escapeStack, [sceneId](int32_t entry) { return entry == sceneId; });
}

// Closes the scene that asked for Escape last. An entry whose scene has no record any more still
// uses up the key: it is dropped and the answer is true.
bool KVUISceneController::HandleEscape(KVUIManager* manager)
{
    if (escapeStack.empty())
    {
        return false;
    }
    const int32_t sceneId = escapeStack.front();
    // Taken off before the scene is told, so a scene that pushes itself again while handling the
    // message keeps its new entry.
    escapeStack.pop_front();
    const UISceneSettings* record = Find(sceneId);
    if (record != nullptr && record->scene != nullptr)
    {
        UICloseTopScene close;
        record->scene->iSendMessage(manager, &close);
    }
    return true;
}

void KVUISceneController::Consume(KVUIManager* manager)
{
    InputMsg6020 consume;
    manager->GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &consume, KYN_MSG_SITE);
}

// Returns 0 when the event is left to others and non-zero when it was taken. answering is set just
// when a scene from the list answers; the other paths leave it as the caller passed it, so it
// needs a value beforehand.
int32_t KVUISceneController::HandleInput(KVUIManager* manager, const KVUIInputRecord& record,
                                         const KVUISceneList& loadedScenes, KVUISceneBase*& answering,
                                         bool fromMouse)
{
    UIProfileScope scope("KVUISceneController::HandleInput");
    // A focus scene takes every key and button event that is not a virtual action, answer or not.
    if (!fromMouse && !focusStack.empty() && record.kind != 8 && record.kind != 9)
    {
        if (const UISceneSettings* focus = Find(focusStack.front().sceneId); focus != nullptr && focus->scene)
        {
            focus->scene->KeyboardInputHandler(manager, record);
        }
        Consume(manager);
        return 1;
    }
    if (record.kind == 0 && record.code == kEscapeCode && !fromMouse)
    {
        // A press of its own: whoever takes it says so after this.
        escapeReleaseTaken = false;
    }
    if (record.kind == 1 && record.code == kEscapeCode && !fromMouse)
    {
        // The press was already used by someone, so its release is swallowed once and does not
        // also close a scene.
        if (escapeReleaseTaken)
        {
            escapeReleaseTaken = false;
            Consume(manager);
            return 1;
        }
        if (HandleEscape(manager))
        {
            Consume(manager);
            return 1;
        }
        InputMsg6026 clearTarget;
        // Here the input system itself took the release, so no Consume follows. If it did not, the
        // event goes on to the scenes below.
        if (manager->GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &clearTarget, KYN_MSG_SITE))
        {
            return 1;
        }
    }
    // While the game owns the drag, moves go past the scenes, even when the pointer crosses one.
    if (mouseCapture == kCaptureGame && record.kind == 6)
    {
        return 0;
    }
    if ((mouseCapture == kCaptureGame && record.kind == 5) || (fromMouse && record.kind == 9))
    {
        // Ends the game's hold and passes the release on unseen by the scenes, which did not take
        // the press either.
        mouseCapture = kCaptureNone;
        return 0;
    }
    if (mouseCapture == kCaptureScene && record.kind == 5)
    {
        // Released before the scenes are asked, so the capture ends even if none answers; the
        // event itself is still offered to them.
        mouseCapture = kCaptureNone;
    }
    for (const std::unique_ptr<KVUISceneBase>& scene : loadedScenes)
    {
        const UISceneSettings* settingsOf = Find(scene->GetSceneId());
        if (settingsOf == nullptr || !settingsOf->receivesInput)
        {
            continue;
        }
        const int32_t answer = fromMouse ? scene->MouseInputHandler(manager, record)
                                         : scene->KeyboardInputHandler(manager, record);
        // The first scene with a non-zero answer ends the walk, so one of higher priority hides
        // the event from those behind it.
        if (answer != 0)
        {
            if (fromMouse && record.kind == 4)
            {
                mouseCapture = kCaptureScene;
            }
            Consume(manager);
            answering = scene.get();
            return answer;
        }
    }
    if (mouseCapture == kCaptureScene && record.kind == 6)
    {
        // A drag that began in the UI stays in the UI.
        Consume(manager);
        return 1;
    }
    // No scene wanted the press, so the game gets the drag that follows. In the front end state
    // the capture is left as it is, and later moves still reach the scenes.
    if (GetKVUIClientState() != kFrontEndState && (record.kind == 4 || (fromMouse && record.kind == 8)))
    {
        mouseCapture = kCaptureGame;
    }
    return 0;
}
