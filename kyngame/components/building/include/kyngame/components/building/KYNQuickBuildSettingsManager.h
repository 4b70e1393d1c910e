#pragma once

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <string>

class KYNGameObject;
class KYNInterfaceTable;
class KynNameValue;
class QMAttributesPush;
class QMControlManager;
class QMPlaceHolderObjectHandle;
class QMPlaceholderUpdate;

// The per-object settings of a quick build that level designers give in the object's configuration, shared
// by the quick build and the choice build; in the world editor it also writes them back, takes single
// changed values, lists their controls and keeps the activator's placeholder. Its owner reads and writes the
// fields directly (the quick build's construction data overwrites several of them).
class KYNQuickBuildSettingsManager
{
public:
    static constexpr int32_t kPlaceholderTemplate = 2207;
    static constexpr float kPlaceholderRaise = 10.0f;

    // Null table: the owner's, else the process's.
    explicit KYNQuickBuildSettingsManager(KYNInterfaceTable* table = nullptr);
    ~KYNQuickBuildSettingsManager();
    KYNQuickBuildSettingsManager(const KYNQuickBuildSettingsManager&) = delete;
    KYNQuickBuildSettingsManager& operator=(const KYNQuickBuildSettingsManager&) = delete;

    // True when at least one of the keys that count was present; build duration and celebration animation
    // are read without counting.
    bool Unserialize(const KynNameValue& config);
    void Write(KynNameValue& attributes) const;
    // Applies the first setting the push holds: the editor pushes one changed value at a time.
    void Apply(QMAttributesPush& push);
    void Controls(QMControlManager& controls) const;

    // Editor only: the placeholder stands where the activator will.
    void CreatePlaceholder(KYNGameObject* owner);
    void DeletePlaceholder();
    void ShowPlaceholder(bool show);
    void PlaceholderMoved(const QMPlaceholderUpdate& update);
    QMPlaceHolderObjectHandle* GetPlaceholder() const { return mPlaceholder; }

    float mResetTime = 20.0f;
    NiPoint3 mActivatorPosition{0.0f, 0.0f, 0.0f};
    bool mPositionFromText = false;
    bool mSingleBuild = false;
    int32_t mSingleBuildPlayerFlag = 0;
    bool mSingleBuildShared = false;
    float mBuildDuration = 4.5f;
    bool mBuildDurationGiven = false;
    std::u16string mCelebrationAnim;
    float mActivatorScale = 1.0f;
    bool mSpawnActivator = true;
    bool mSpawnsGroupOnSmash = false;
    std::u16string mSpawnerNetworkName;
    std::u16string mCinematicName;
    float mCinematicLeadIn = 0.0f;
    bool mSkipSlam = false;
    float mIconRadius = 45.0f;

private:
    KYNInterfaceTable& Table(KYNGameObject* owner) const;
    bool ReadActivatorPosition(const KynNameValue& config);

    KYNInterfaceTable* mTable;
    NiPointer<QMPlaceHolderObjectHandle> mPlaceholder;
};
