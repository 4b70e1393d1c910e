#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class KYNInterfaceTable;
class LevelPath;
class QMPlaceHolderObjectHandle;

// Throws the characters that touch its object along a ballistic arc to a destination: it decides whom to
// throw and what to send, and the thrown character's physics flies the arc. In the world editor it shows a
// placeholder at the destination and a preview of the arc.
class KYNBouncerComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 6;
    static constexpr int32_t kPlaceholderTemplate = 2554;
    static constexpr float kNoValue = -100000.0f;

    // Null table: the owner's.
    explicit KYNBouncerComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNBouncerComponent() override;

    bool LoadConfigData(const KynNameValue& configData) override;
    void PrepareConfigData(KynNameValue&) override {}
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}
    void Shutdown() override;

    bool msgCollisionPhantom(GameMessageBase& message);
    bool msgBounceSucceeded(GameMessageBase& message);
    bool msgHasComponentType(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    bool msgRequestClientBounce(GameMessageBase& message);
    bool msgBouncerActiveStatus(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);
    bool msgQMPlaceholderToggle(GameMessageBase& message);
    bool msgQMPlaceholderUpdate(GameMessageBase& message);
    bool msgQMGetAssociatedPaths(GameMessageBase& message);
    bool msgSetPosition(GameMessageBase& message);

    bool RespondsToObjectByFaction(KYNOBJID object);
    bool RespondsToObjectByPrecondition(KYNOBJID object);
    bool IsHumanPlayer(KYNOBJID object);
    void BounceObject(KYNOBJID object, bool effectOnlyOnObject);
    KYNOBJID GetPet(KYNOBJID target);
    // The editor's placeholder at the destination and the preview path; Startup calls it in the editor.
    void StartEditorPreview();
    void UpdateQMPreviewArc();
    void ShowQMPreviewArc(bool show);

    const NiPoint3& GetDestination() const { return mDestination; }
    float GetSpeed() const { return mSpeed; }
    const std::set<int32_t>& GetFactions() const { return mFactions; }
    bool CanHit() const { return mCanHit; }
    const LevelPath* GetPreviewPath() const { return mPreviewPath.get(); }
    QMPlaceHolderObjectHandle* GetPlaceholder() const { return mPlaceholder; }

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID OwnerID() const;
    void ReadFactions(const KynNameValue& values);

    KYNInterfaceTable* mTable;
    NiPoint3 mDestination{kNoValue, kNoValue, kNoValue};
    float mSpeed = -1.0f;
    bool mActive = true;
    bool mLockControls = true;
    bool mUseHighArc = true;
    bool mStickLanding = false;
    std::set<int32_t> mFactions;
    bool mUsesGroupName = false;
    std::u16string mGroupName;
    int32_t mNumTargetsToActivate = 1;
    std::u16string mCinematicPath;
    float mLeadInTime = 0.5f;
    NiPointer<QMPlaceHolderObjectHandle> mPlaceholder;
    std::unique_ptr<LevelPath> mPreviewPath;
    bool mCanHit = false;
    bool mDestinationConfigured = false;
};
