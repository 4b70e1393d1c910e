#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>

class GameMessageBase;
class KYNInterfaceTable;

// The component of an icon object that hovers over the object that spawned it: it stays above its owner (or
// beside it as the camera sees it), faces the camera or spins, follows the owner's visibility and scope,
// picks and is used like its owner, and grows and shrinks over time.
class KYNOverheadIconComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 33;
    static constexpr float kPickPriority = 0.1f;
    // Radians a second an always-rotating icon turns (67.5 degrees).
    static constexpr float kSpinRate = 1.1780972f;
    // Below this scale an icon cannot be picked.
    static constexpr float kPickableScale = 0.015f;

    // Null table: the process's.
    explicit KYNOverheadIconComponent(KYNInterfaceTable* table = nullptr);

    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    bool iSendMessage(GameMessageBase& message) override;
    void Run(uint32_t timeMs, float frameTime) override;
    float GetBaseFloat() override { return kPickPriority; }

    bool msgGetPriorityPickListType(GameMessageBase& message);
    bool msgSetObjectScale(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    // The matrix with rows (cos a, 0, -sin a), (0, 1, 0), (sin a, 0, cos a).
    static NiMatrix3 RotationY(float angle);

    int32_t GetPickType() const { return mPickType; }
    float GetVerticalOffset() const { return mVerticalOffset; }
    bool RotatesToFace() const { return mRotateToFace; }
    bool IsScaling() const { return mScalingTimeLeft > 0.0f; }

private:
    void RotateToFace();
    void RotateAroundY(float frameTime);
    void UpdateHorizontalOffset(const NiPoint3& ownerPosition);
    void ProcessTimedScaling(float frameTime);
    // The scaling to scale is over: the callback object hears of it, and a clickable icon picks again
    // unless it is too small to see.
    void FinishScaling(float scale, KYNOBJID callback);
    KYNOBJID OwnerID() const;
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable = nullptr;
    int32_t mPickType = -1;
    NiPoint3 mLastOwnerPosition;
    float mVerticalOffset = 5.0f;
    float mHorizontalOffset = 0.0f;
    bool mIsClickable = true;
    bool mRotateToFace = false;
    bool mAlwaysRotates = false;
    bool mForceClickable = false;
    KYNOBJID mScalingCallback = 0;
    float mScalingTimeLeft = 0.0f;
    float mScalingTarget = 0.0f;
    float mScalingRate = 0.0f;
};
