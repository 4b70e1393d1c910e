#pragma once

#include "kyngame/components/rendering/AnimationRequest.h"
#include "kyngame/components/rendering/KYNActorManager.h"
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"

#include "gamemessages/GameIds.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KYNSkinnedRenderComponent;
class NiTexture;

// Receives the actor manager's events for its component: activations, deactivations and ends of sequences
// (the completion of watched animations) and the text keys of the animations.
class SkinnedAnimationCallback : public NiActorManager::CallbackObject
{
public:
    explicit SkinnedAnimationCallback(KYNSkinnedRenderComponent& component) : mComponent(component) {}

    void AnimActivated(NiActorManager* manager, NiActorManager::SequenceID id, float, float) override;
    void AnimDeactivated(NiActorManager* manager, NiActorManager::SequenceID id, float, float) override;
    void TextKeyEvent(NiActorManager* manager, NiActorManager::SequenceID id, const std::string& textKey,
                      float, float) override;
    void EndOfSequence(NiActorManager* manager, NiActorManager::SequenceID id, float, float) override;

private:
    KYNSkinnedRenderComponent& mComponent;
};

// The render component of an animated model (".kfm"): characters, creatures and animated props. Beside the
// base's model it keeps the actor manager and the two animation slots that drive it, the Mannik face and
// torso drawn by two Flash movies, hair and attached items, and it turns the animations' text keys into
// sound and effects. Far objects animate only every second or third frame.
class KYNSkinnedRenderComponent : public KYNBaseRenderComponent
{
public:
    // The engine's invalid sequence id.
    static constexpr int32_t kNoSequence = AnimationRequest::kNoSequence;
    static constexpr int32_t kComponentType = 2;
    // A sequence file is asked for as one animation sequence, at this load priority.
    static constexpr int32_t kSequenceAssetKind = 10;
    static constexpr float kSequenceLoadPriority = 2.0f;
    // A busy primary plays only the secondary's upper body; a very busy one stops the secondary.
    static constexpr float kUpperBodyPriority = 0.5f;
    static constexpr float kResetSecondaryPriority = 1.08f;
    static constexpr float kSecondaryEaseTime = 0.1f;

    // Animation level of detail, shared by every skinned component and read again by each construction.
    struct AnimationLOD
    {
        float midDistance = 100.0f;
        float farDistance = 200.0f;
        uint32_t midSkip = 2;
        uint32_t farSkip = 3;
    };
    static AnimationLOD& LODValues();

    // The creation request's editor palette flag, component id, editor object type and UI-object flag, and
    // whether the object is a user-generated NPC. Null table: the process's.
    KYNSkinnedRenderComponent(bool editorPaletteObject, int32_t componentID, int32_t editorObjectType,
                              bool uiObject, bool userGeneratedNPC, KYNInterfaceTable* table = nullptr);
    ~KYNSkinnedRenderComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    // Draws the torso and face movies into their textures again, then the base's billboard.
    void ReleaseDisplayElements() override;
    // Phase 1 before the actor manager is set (listening, the model asked for), phase 2 once it is.
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    // The items that waited for the model are attached first.
    void AddObjectToRenderPipe(bool resubmit) override;
    // Skinned objects never get an imposter.
    void SetUpImposter() override {}
    bool QMAttributesPush(GameMessageBase& message) override;
    bool QMAttributesPull(GameMessageBase& message) override;
    bool QMControlsPull(GameMessageBase& message) override;
    bool msgGetObjectReportInfo(GameMessageBase& message) override;

    // Whether the animations advance this frame: far objects skip frames, hidden ones stop.
    bool ShouldUpdateAnimations();
    void UpdateLOD();

    // Animation playback.
    bool msgPlayAnimation(GameMessageBase& message);
    bool OnKFLoaded(GameMessageBase& message);
    void SetSlotAnimation(AnimationRequest& slot, const std::u16string& type, float priority,
                          bool avoidCurrent, bool immediate);
    void LoadSlotSequences(AnimationRequest& slot);
    // The sequence of that name and whether it is loaded already; kNoSequence when the model has none.
    int32_t FindSequence(const std::u16string& name, bool& loaded) const;
    // Asks the resource manager for the sequence's file; false when the model names no file for it.
    static bool _RequestSequenceLoad(KYNOBJID objectID, KYNActorManager* manager, int32_t sequenceID,
                                     KYNInterfaceTable* table = nullptr);
    static void ResMgr2Callback_OnKFLoaded(class ResMgrRequestResourceMsg* request);
    void PreloadNewAnimation(const std::u16string& name, KYNOBJID respondObjID,
                             const std::u16string& animationID, const KynNameValue& userData);
    void CheckAnimations(uint32_t timeMs, float frameTime);
    void ResetSlot(bool primary);
    void SendAnimationComplete(int32_t sequenceID, const std::u16string& animationID, bool played);
    // The events of the actor manager, through the animation callback.
    void OnSequenceDeactivated(int32_t sequenceID);
    void OnEndOfSequence(int32_t sequenceID);

    // The Mannik face and torso, hair and items.
    void SwapBodyPiece(uint32_t bodyPiece, int32_t texIndex, const std::u16string& decalPath);
    void SwapColor(uint32_t bodyPiece, uint32_t color);
    void DoSwapDecalAndColor(uint32_t bodyPiece, uint32_t decalIndex, uint32_t color);
    void PlayFaceAnimation(const std::u16string& animationID);
    void PlayFaceAnimationPart(const std::u16string& animationID, int32_t bindEnum);
    void UpdateFaceAndTorso(bool force);
    void ApplyTorsoTexture(NiTexture* texture);
    NiAVObject* GetMannikShape(int32_t level) const;
    void AttachHair(int32_t hairIndex, uint32_t color);
    void OnHairLoaded(NiNode* hair);
    void AttachItemToNode(const std::u16string& equipLocation, NiNode* item);
    void DetachItemFromNode(const std::u16string& equipLocation, NiNode* item);
    // The colour as the movies take it: 0xRRGGBB of the Mannik colour table's RGB, rounded.
    static uint32_t MannikColorValue(float red, float green, float blue);

    // Text keys.
    void TextKeyEvent(int32_t sequenceID, const std::string& textKey);
    void HandleKVAudioExtraTextKey(const std::string& textKey);
    void HandleFootstepMetaEvent(const std::string& name, uint32_t emitterID, const std::string& nodeName);
    NiPoint3 GetFootPosition(const std::string& nodeName);
    int32_t GetUnderfootSurfaceType(const NiPoint3& position);
    void SetUnderfootSurfaceTypeAndKVAudioMetaEventSet(int32_t surface, uint32_t emitterID);
    void HandleKVDSExtraTextKey(const std::string& textKey);
    void HandleKVFXExtraTextKey(const std::string& textKey);

    // What the tests and the report read.
    KYNActorManager* GetActorManager() const { return mActorManager; }
    const AnimationRequest& GetPrimarySlot() const { return mPrimary; }
    const AnimationRequest& GetSecondarySlot() const { return mSecondary; }
    int32_t GetAnimationGroupID() const { return mAnimationGroupID; }
    bool IsFacialAnimationOn() const { return mFacialAnimation; }
    int32_t GetTextureDivisor() const { return mTextureDivisor; }
    float GetAnimationLODSkew() const { return mAnimationLODSkew; }
    bool AnimatesOffscreen() const { return mAnimateOffscreen; }
    FxPlayStream* GetFaceMovie() const { return mFaceMovie; }
    FxPlayStream* GetTorsoMovie() const { return mTorsoMovie; }
    bool IsFaceDirty() const { return mFaceDirty; }
    bool IsTorsoDirty() const { return mTorsoDirty; }
    NiNode* GetHairNode() const { return mHairNode; }
    int32_t GetHairState() const { return mHairState; }
    size_t GetPendingAttachmentCount() const { return mPendingAttachments.size(); }
    size_t GetFollowerCount() const { return mFollowers.size(); }
    size_t GetPendingPreloadCount() const { return mPendingPreloads.size(); }
    size_t GetCompletionWatchCount() const { return mCompletionWatches.size(); }
    const std::map<std::string, uint32_t>& GetEmittersByNode() const { return mEmittersByNode; }
    int32_t GetUnderfootSurface() const { return mUnderfootSurface; }

private:
    struct PendingAttachment
    {
        std::u16string equipLocation;
        NiNodePtr item;
    };
    struct PendingPreload
    {
        KYNOBJID respondObjID = 0;
        std::u16string animationID;
        std::unique_ptr<KynNameValue> userData;
    };
    struct Follower
    {
        NiNodePtr item;
        KYNOBJID objectID = 0;
    };

    void StartupListening(KYNGameObject* owner);
    void StartupWithActor(KYNGameObject* owner);
    void LoadMovies();
    bool msgKFMLoaded(GameMessageBase& message);
    bool msgKVAudioPreShutDown(GameMessageBase& message);
    bool SetPositionMessage(GameMessageBase& message);
    bool SetRotationMessage(GameMessageBase& message);
    bool HandleAnimationMessage(GameMessageBase& message);
    void HandleMannikMessage(GameMessageBase& message);
    // Sends a copy of the message to every follower's object.
    void SendToFollowers(GameMessageBase& message);
    void RestartSequence(NiControllerSequence& sequence);
    void CheckSlotLoops(AnimationRequest& slot, bool primary);
    // Counts the slot's face timer down; true when its face animation plays now.
    bool CountDownFace(AnimationRequest& slot, float frameTime);
    void SetMovieAdvanceInterval(int32_t level);
    NiColor HairColor() const;
    // NotifyAppearanceChangedMsg without a param to the owner.
    void TellAppearanceChanged();

    KYNActorManagerPtr mActorManager;
    std::unique_ptr<SkinnedAnimationCallback> mAnimationCallback;
    FxPlayStreamPtr mFaceMovie;
    FxPlayStreamPtr mTorsoMovie;
    NiNodePtr mHairNode;
    int32_t mHairState = 0;
    int32_t mHairIndex = 0;
    uint32_t mHairColor = 0;
    int32_t mAnimationGroupID = -1;
    bool mFacialAnimation = true;
    bool mFaceDirty = true;
    bool mTorsoDirty = true;
    bool mAnimateOffscreen = false;
    std::list<PendingAttachment> mPendingAttachments;
    AnimationRequest mPrimary;
    AnimationRequest mSecondary;
    std::multimap<int32_t, PendingPreload> mPendingPreloads;
    std::list<Follower> mFollowers;
    std::map<int32_t, std::u16string> mCompletionWatches;
    float mOpacity = 1.0f;
    uint8_t mAnimationSkipCounter = 0;
    float mAnimationLODSkew = 1.0f;
    std::map<std::string, uint32_t> mEmittersByNode;
    int32_t mUnderfootSurface = 1;
    int32_t mTextureDivisor = 1;
    bool mUserGeneratedNPC = false;
};
