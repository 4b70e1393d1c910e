#pragma once

#include "kyngame/KYNComponent.h"

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <memory>

class KYNInterfaceTable;
class NiNode;
class PeRigidBodyBase;

// A dropped object that bursts out of its spawn point: once its model is loaded it gets a box-shaped rigid
// body thrown with a random velocity and spin scaled by an explode factor, answers the transform and
// velocity queries from that body, and after a random lifetime fades out and is deleted.
class KYNDropEffectComponent : public KYNComponent
{
public:
    // The id the debugger report gives the component; it is no type of ComponentsRegistry.
    static constexpr int32_t kReportComponentID = 21;
    static constexpr int32_t kMoveableGroup = 13;
    static constexpr int32_t kFixedGroup = 19;
    static constexpr float kHorizontalThrow = 8.25f;
    static constexpr float kVerticalThrowMinimum = 18.0f;
    static constexpr float kVerticalThrowMaximum = 25.0f;
    static constexpr float kFadeTime = 0.5f;
    static constexpr float kFadeLead = 0.05f;
    static constexpr float kMinimumLifetime = 2.0f;
    static constexpr float kMaximumLifetime = 3.0f;

    // The drop's own values, as the object loader reads them from the drop's configuration.
    struct Settings
    {
        NiPoint3 startPosition;
        NiQuaternion startRotation = NiQuaternion::IDENTITY;
        NiPoint3 startVelocity;
        float explodeFactor = 1.0f;
        bool moveable = false;
        bool isStatic = false;
        int32_t collisionGroupOverride = -1;
        bool lastsForever = false;
        float minimumLifetime = kMinimumLifetime;
        float maximumLifetime = kMaximumLifetime;
    };

    // Null table: the process's.
    explicit KYNDropEffectComponent(const Settings& settings, KYNInterfaceTable* table = nullptr);
    ~KYNDropEffectComponent() override;

    // Whether a dropped object's configuration asks for this component instead of the dropped-loot one.
    static bool IsEffectDrop(const KynNameValue& configData);
    static Settings SettingsFrom(const KynNameValue& configData, const NiPoint3& position,
                                 const float rotation[4], const NiPoint3& velocity);

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    void OnGfxLoaded(NiNode* model);

    const PeRigidBodyBase* GetBody() const { return mBody.get(); }
    float GetLifetime() const { return mLifetime; }
    int32_t GetCollisionGroup() const;

private:
    bool msgGetObjectReportInfo(GameMessageBase& message);
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable = nullptr;
    std::unique_ptr<PeRigidBodyBase> mBody;
    NiPoint3 mStartPosition;
    NiQuaternion mStartRotation;
    NiPoint3 mStartVelocity;
    uint32_t mStartTime = 0;
    float mLifetime = 0.0f;
    bool mFadeRequested = false;
    bool mMoveable = false;
    bool mStatic = false;
    int32_t mCollisionGroupOverride = -1;
    float mHorizontalMaximum = 0.0f;
    float mHorizontalMinimum = 0.0f;
    float mVerticalMaximum = 0.0f;
    float mVerticalMinimum = 0.0f;
};
