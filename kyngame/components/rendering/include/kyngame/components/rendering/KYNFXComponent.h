#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "kynutil/Guid.h"
#include "platform/engine/NiNode.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class BaseMessage;
class EffectsDataCache;
class KYNInterfaceTable;
class PlayFXEffect;
struct EffectEntry;

// The effects of one game object: the BehaviorEffect rows it plays on request, from its replica and for its
// own embedded effects (particles, trails, render and motion effects, camera shakes, animations, short-lived
// mesh objects and audio events), the named ones it remembers until they are stopped, and the audio emitters
// the object owns.
class KYNFXComponent : public KYNComponent
{
public:
    // The id the debugger report gives the component; it is no type of ComponentsRegistry.
    static constexpr int32_t kReportComponentID = 44;
    // What the particle request's file buffer holds, without its terminator.
    static constexpr size_t kMaxEffectFileLength = 259;
    static constexpr float kLargestPCreateDuration = 3.4028235e38f;

    struct EffectInstance
    {
        KYNOBJID particleEffectID = 0;
        uint32_t emitterID = 0;
    };
    struct ActiveEffect
    {
        int32_t effectID = -1;
        std::u16string effectType;
        std::vector<EffectInstance> instances;
    };
    struct EffectMeshObject
    {
        KYNOBJID objectID = 0;
        float timeLeft = 0.0f;
        NiNodePtr followNode;
    };
    struct Emitter
    {
        uint32_t emitterID = 0;
        NiNodePtr attachNode;
    };

    // Null table and cache: the process's.
    explicit KYNFXComponent(int32_t componentID = -1, KYNInterfaceTable* table = nullptr,
                            EffectsDataCache* cache = nullptr);
    ~KYNFXComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void OnPendingDeletion() override;
    void Shutdown() override;
    virtual const EffectEntry* GetEffectInfo(int32_t effectID, const std::u16string& effectType);
    virtual NiNode* GetRootNode();
    virtual NiNode* FindChildNode(NiNode* root, const std::string& name);
    virtual NiNode* FindChildNode(NiNode* root, const std::u16string& name);
    virtual bool QueryGfxLoaded(bool& loaded);
    virtual bool QueryVisible(bool& visible);
    virtual bool SetUpAndPlayKVAudioEmitter(const Guid& event, NiNode* node, uint32_t& emitterID);
    virtual void UnserializeEffects(BitStream& stream, bool initialUpdate);

    // Effects.
    bool PlayFX(const std::string& name, int32_t effectID, KYNOBJID secondaryID,
                const std::u16string& effectType, float priority, bool named, bool noSpecificEffect);
    std::vector<EffectInstance> showEffect(int32_t effectID, KYNOBJID secondaryID,
                                           const std::u16string& effectType, float animationPriority,
                                           bool named);
    std::vector<EffectInstance> showEmbeddedEffects(KYNOBJID secondaryID, const std::u16string& effectType,
                                                    float animationPriority, bool named);
    void ClearAllEffects(bool immediate);
    void UpdateMeshObjects(float frameTime);

    // Create effects.
    void ClearCreateEffects();
    void UpdateCreateEffects(bool pCreate);
    float GetShortestPCreateDuration();

    // Audio emitters.
    bool SetUpKVAudioEmitter(NiNode* node, uint32_t& emitterID);
    bool ShutDownKVAudioEmitter(uint32_t emitterID, bool allowPlaybackToFinish, bool allowNativeFadeOut);
    void ShutDownAllKVAudioEmitters(bool allowPlaybackToFinish, bool allowNativeFadeOut);
    bool SetUpDefaultKVAudioEmitter();
    bool PlayKVAudioEmitter(uint32_t emitterID, const Guid& event, KYNOBJID target, int64_t callbackData);
    bool PlayKVAudioEmitter(uint32_t emitterID, const std::string& metaEventName, KYNOBJID target,
                            int64_t callbackData);
    bool StopKVAudioEmitter(uint32_t emitterID, const Guid& event, bool allowNativeFadeOut);
    bool StopKVAudioEmitter(uint32_t emitterID, const std::string& metaEventName, bool allowNativeFadeOut);
    bool StopKVAudioEmitterAll(uint32_t emitterID, bool allowNativeFadeOut);
    bool SetKVAudioEmitterPosition(uint32_t emitterID, float x, float y, float z);
    bool UpdateKVAudioEmitterPosition(uint32_t emitterID);
    bool PositionKVAudioEmitter(uint32_t emitterID, NiNode* node);
    void UpdateKVAudioEmitterPositions();
    bool MuteKVAudioEmitter(uint32_t emitterID);
    bool UnmuteKVAudioEmitter(uint32_t emitterID);

    // The data this component's effect audio hands the sound interface, so that a callback names it alone: a
    // token of its own, never reused in the process (an address would be, and a late callback for a deleted
    // component would then shut down its successor's emitter).
    int64_t GetCallbackData() const { return mCallbackData; }

    const std::map<std::string, ActiveEffect>& GetActiveEffects() const { return mActiveEffects; }
    const std::multimap<KYNOBJID, std::string>& GetEffectNamesByInstance() const { return mEffectNames; }
    const std::vector<EffectMeshObject>& GetMeshObjects() const { return mMeshObjects; }
    const std::vector<int32_t>& GetEmbeddedEffects() const { return mEmbeddedEffects; }
    const std::vector<KYNOBJID>& GetCreateEffects() const { return mCreateEffects; }
    const std::vector<Emitter>& GetEmitters() const { return mEmitters; }
    uint32_t GetDefaultEmitter() const { return mDefaultEmitter; }
    size_t GetPendingEffectCount() const { return mPendingEffects.size(); }
    bool IsRenderReady() const { return mRenderReady; }
    bool IsVisibleEffectOn() const { return mVisibleEffectOn; }

private:
    bool OnPlayFXEffectMsg(GameMessageBase& message);
    bool OnStopFXEffectMsg(GameMessageBase& message);
    bool OnClearFXSingleEffect(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    void OnRenderComponentReady();
    void RemoveMeshObject(KYNOBJID objectID);
    void ShowAttachPass(const EffectEntry& info, NiNode* root, NiNode* node, NiNode* targetNode, bool named,
                        std::vector<EffectInstance>& instances);
    void ShowOnce(const EffectEntry& info, NiNode* root, int32_t effectID, const std::u16string& effectType,
                  float animationPriority);
    void PostRender(float priority, std::unique_ptr<BaseMessage> message);
    void PostRemoveParticle(KYNOBJID particleEffectID, bool immediate);

    // Audio handlers (their own source file).
    bool OnKVAudioPostSetUp(GameMessageBase& message);
    bool OnKVAudioPreShutDown(GameMessageBase& message);
    bool OnSetKVAudioListenerStance(GameMessageBase& message);
    bool OnSetUpKVAudioEmitter(GameMessageBase& message);
    bool OnShutDownKVAudioEmitter(GameMessageBase& message);
    bool OnMetaifyKVAudioEmitter(GameMessageBase& message);
    bool OnUnMetaifyKVAudioEmitter(GameMessageBase& message);
    bool OnMetaifyKVAudioEmitters(GameMessageBase& message);
    bool OnUnMetaifyKVAudioEmitters(GameMessageBase& message);
    bool OnPlayKVAudioEmitter(GameMessageBase& message);
    bool OnStopKVAudioEmitter(GameMessageBase& message);
    bool OnStopKVAudioEmitterAll(GameMessageBase& message);
    bool OnKVAudioCallback(GameMessageBase& message);
    bool OnSetKVAudioEmitterParameter(GameMessageBase& message);
    bool OnActivateKVAudioMusicCue(GameMessageBase& message);
    bool OnDeactivateKVAudioMusicCue(GameMessageBase& message);
    bool OnFlashKVAudioMusicCue(GameMessageBase& message);
    bool OnSetKVAudioMusicParameter(GameMessageBase& message);
    bool OnActivateKVAudioMixerProgram(GameMessageBase& message);
    bool OnDeactivateKVAudioMixerProgram(GameMessageBase& message);
    bool MetaifyKVAudioEmitter(uint32_t emitterID, const std::string& setName);
    bool UnMetaifyKVAudioEmitter(uint32_t emitterID, const std::string& setName);
    bool SetKVAudioEmitterParameter(uint32_t emitterID, const std::string& name, float value);
    // Emitter 0 as the default emitter, set up when asked; false when there is none after all.
    bool ResolveEmitter(uint32_t& emitterID, bool setUp);
    bool IsLocalPlayer() const;
    bool SendToSound(BaseMessage& message);

    // Create effects, the visible effect and motion requests (their own source file).
    bool OnAttachFlytoScreenPos(GameMessageBase& message);
    bool OnAttachMotionFXArc(GameMessageBase& message);
    bool OnVisibilityChanged(GameMessageBase& message);
    bool OnGetFXExistEffect(GameMessageBase& message);
    bool OnLoadEffects(GameMessageBase& message);
    void PlayVisibleEffect();
    void StopVisibleEffect();
    void PostMotion(const EffectEntry& info, NiNode* node, KynNameValue args);

    KYNInterfaceTable& Table() const;
    EffectsDataCache& Cache() const;

    KYNInterfaceTable* mTable = nullptr;
    // What a frame's run reads of every object, in the component's first two lines, the ones the game
    // object's run asks for ahead.
    std::vector<Emitter> mEmitters;
    std::vector<EffectMeshObject> mMeshObjects;
    EffectsDataCache* mCache = nullptr;
    const int64_t mCallbackData;
    uint32_t mDefaultEmitter = 0;
    std::set<std::string> mMetaEventSets;
    std::vector<KYNOBJID> mCreateEffects;
    std::multimap<KYNOBJID, std::string> mEffectNames;
    bool mRenderReady = false;
    std::list<std::unique_ptr<PlayFXEffect>> mPendingEffects;
    bool mVisibleEffectOn = false;
    std::vector<int32_t> mEmbeddedEffects;
    std::map<std::string, ActiveEffect> mActiveEffects;
};
