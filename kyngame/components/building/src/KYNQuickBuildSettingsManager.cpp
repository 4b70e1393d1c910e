/*
 * Holds the settings of a quick build and moves them between name/value sets, an editing panel and
 * a placeholder object that marks the activator position. Unserialize fills the fields from
 * configuration, Write puts them back under the same keys, Apply takes a pushed edit, and Controls
 * lays out the rows for the current values. The activator position is shared state: configuration
 * sets it, CreatePlaceholder uses or replaces it, and PlaceholderMoved follows the marker. Load
 * the configuration before creating the placeholder, because loading decides whether the position
 * comes from text or from the owner.
 */
#include "kyngame/components/building/KYNQuickBuildSettingsManager.h"

#include "kyngame/KYNGameObject.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynlevel/QMControlManager.h"
#include "kynlevel/QMPlaceHolderObjectHandle.h"

#include "gamemessages/GetPosition.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMPlaceholderUpdate.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynReportText.h"

#include <type_traits>

namespace
{
constexpr const char16_t* kGroup = u"Quickbuild";

// Reads the key into the field when the set holds it and says whether it did.
template <typename Field> bool Read(const KynNameValue& values, const char16_t* key, Field& field)
{
    // A missing key leaves the field untouched, so its earlier value stands. The result reports
    // presence, not value: a key holding false still returns true.
    if (!values.HasKey(key))
    {
        return false;
    }
    // The getter is picked at compile time from the field's exact type, because a float field
    // could not take the text of the last branch. That last branch catches everything else, so a
    // field of a further numeric type needs its own case.
    if constexpr (std::is_same_v<Field, float>)
    {
        field = values.GetFloat(key);
    }
    else if constexpr (std::is_same_v<Field, bool>)
    {
        field = values.GetBool(key);
    }
    else if constexpr (std::is_same_v<Field, int32_t>)
    {
        field = values.GetInt32(key);
    }
    else
    {
        field = values.GetWString(key);
    }
    return true;
}
} // namespace

KYNQuickBuildSettingsManager::KYNQuickBuildSettingsManager(KYNInterfaceTable* table) : mTable(table) {}

KYNQuickBuildSettingsManager::~KYNQuickBuildSettingsManager() = default;

// The table given at construction wins, then the owner's, then the global one. Callers without an
// owner may pass null.
KYNInterfaceTable& KYNQuickBuildSettingsManager::Table(KYNGameObject* owner) const
{
    if (mTable != nullptr)
    {
        return *mTable;
    }
    return owner != nullptr ? owner->GetInterfaceTable() : GetKYNInterfaceTable();
}

bool KYNQuickBuildSettingsManager::ReadActivatorPosition(const KynNameValue& config)
{
    // The text form takes precedence over the three coordinates. If the message is not handled
    // successfully, the method returns at once, keeping the earlier position and not trying the
    // coordinates.
    if (config.HasKey(u"rebuild_activators"))
    {
        LevelParsePoint3Msg parse;
        parse.text = config.GetWString(u"rebuild_activators");
        if (!Table(nullptr).SendInterfaceMessage(KYN_INTERFACE_LEVEL, &parse, KYN_MSG_SITE))
        {
            return false;
        }
        mActivatorPosition = parse.point;
        // Tells CreatePlaceholder to keep this point instead of asking the owner where it is.
        mPositionFromText = true;
        return true;
    }
    // All three keys are required. With x=1, y=2, z=3 the position is (1, 2, 3); with only x and y
    // it becomes the origin and the result is false.
    if (config.HasKey(u"position.x") && config.HasKey(u"position.y") && config.HasKey(u"position.z"))
    {
        mActivatorPosition = NiPoint3(config.GetFloat(u"position.x"), config.GetFloat(u"position.y"),
                                      config.GetFloat(u"position.z"));
        return true;
    }
    // A partial position is no position: the activator is placed from the object later.
    mActivatorPosition = NiPoint3(0.0f, 0.0f, 0.0f);
    return false;
}

// Returns whether the set held a setting that counts as quick build configuration. The duration
// and celebration animation are read but do not count, so a set with only compTime returns false.
bool KYNQuickBuildSettingsManager::Unserialize(const KynNameValue& config)
{
    bool found = Read(config, u"rebuild_reset_time", mResetTime);
    // The read stands left of the || on purpose: with found first, a true value would
    // short-circuit and the key would never be read. The later lines keep the same order.
    found = ReadActivatorPosition(config) || found;
    if (Read(config, u"quickbuild_single_build", mSingleBuild))
    {
        found = true;
        // The dependent keys are read only when the switch is on; otherwise their fields keep
        // their earlier values.
        if (mSingleBuild)
        {
            Read(config, u"quickbuild_single_build_player_flag", mSingleBuildPlayerFlag);
            Read(config, u"quickbuild_single_build_shared", mSingleBuildShared);
        }
    }
    // Once a configuration has supplied a duration the flag stays set, even if a later set lacks
    // the key.
    mBuildDurationGiven = Read(config, u"compTime", mBuildDuration) || mBuildDurationGiven;
    Read(config, u"celebAnim", mCelebrationAnim);
    found = Read(config, u"quickbuild_activator_scale", mActivatorScale) || found;
    found = Read(config, u"spawnActivator", mSpawnActivator) || found;
    if (Read(config, u"spawnsGroupOnSmash", mSpawnsGroupOnSmash))
    {
        found = true;
        if (mSpawnsGroupOnSmash)
        {
            Read(config, u"spawnNetNameForSpawnGroupOnSmash", mSpawnerNetworkName);
        }
    }
    found = Read(config, u"quickbuild_cinematic", mCinematicName) || found;
    found = Read(config, u"quickbuild_cinematic_lead_in", mCinematicLeadIn) || found;
    found = Read(config, u"quickbuild_skip_slam", mSkipSlam) || found;
    found = Read(config, u"qbIconRad", mIconRadius) || found;
    return found;
}

void KYNQuickBuildSettingsManager::Write(KynNameValue& attributes) const
{
    attributes.SetFloat(u"rebuild_reset_time", mResetTime);
    // The position is written as text even if it came from separate coordinates, so reading it
    // back takes the text branch.
    attributes.SetWString(u"rebuild_activators", FormatVec3(mActivatorPosition));
    attributes.SetBool(u"quickbuild_single_build", mSingleBuild);
    attributes.SetInt32(u"quickbuild_single_build_player_flag", mSingleBuildPlayerFlag);
    attributes.SetBool(u"quickbuild_single_build_shared", mSingleBuildShared);
    attributes.SetFloat(u"compTime", mBuildDuration);
    // The duration is written whether or not it was configured, so this flag is what tells a
    // reader which case applies.
    attributes.SetBool(u"hasCompTime", mBuildDurationGiven);
    attributes.SetWString(u"celebAnim", mCelebrationAnim);
    attributes.SetFloat(u"quickbuild_activator_scale", mActivatorScale);
    attributes.SetBool(u"spawnActivator", mSpawnActivator);
    attributes.SetBool(u"spawnsGroupOnSmash", mSpawnsGroupOnSmash);
    attributes.SetWString(u"spawnNetNameForSpawnGroupOnSmash", mSpawnerNetworkName);
    attributes.SetWString(u"quickbuild_cinematic", mCinematicName);
    attributes.SetFloat(u"quickbuild_cinematic_lead_in", mCinematicLeadIn);
    attributes.SetBool(u"quickbuild_skip_slam", mSkipSlam);
    attributes.SetFloat(u"qbIconRad", mIconRadius);
}

// Handles one attribute per push: the first key found, in the order tested, is stored and the rest
// are ignored. A set with both reset time and scale changes only the reset time. Edits that alter
// which rows Controls shows also request a refresh.
void KYNQuickBuildSettingsManager::Apply(QMAttributesPush& push)
{
    const KynNameValue& values = push.attributes;
    if (Read(values, u"rebuild_reset_time", mResetTime) ||
        Read(values, u"quickbuild_activator_scale", mActivatorScale))
    {
        return;
    }
    // A one-character name requests a refresh; a two-character name leaves the request as it was.
    // A request already made is never cleared.
    if (Read(values, u"quickbuild_cinematic", mCinematicName))
    {
        // The lead-in row shows only with a name; a refresh while the name is short keeps it in step.
        push.needsControlRefresh = push.needsControlRefresh || mCinematicName.size() < 2;
        return;
    }
    if (Read(values, u"quickbuild_cinematic_lead_in", mCinematicLeadIn) ||
        Read(values, u"quickbuild_skip_slam", mSkipSlam) || Read(values, u"spawnActivator", mSpawnActivator))
    {
        return;
    }
    // These two show or hide other rows.
    if (Read(values, u"spawnsGroupOnSmash", mSpawnsGroupOnSmash))
    {
        push.needsControlRefresh = true;
        return;
    }
    if (Read(values, u"spawnNetNameForSpawnGroupOnSmash", mSpawnerNetworkName))
    {
        return;
    }
    if (Read(values, u"quickbuild_single_build", mSingleBuild))
    {
        push.needsControlRefresh = true;
        return;
    }
    // A pushed duration is not a configured one: the row's value does not stand in for the game data's.
    static_cast<void>(Read(values, u"quickbuild_single_build_player_flag", mSingleBuildPlayerFlag) ||
                      Read(values, u"quickbuild_single_build_shared", mSingleBuildShared) ||
                      Read(values, u"qbIconRad", mIconRadius) || Read(values, u"compTime", mBuildDuration) ||
                      Read(values, u"celebAnim", mCelebrationAnim));
}

void KYNQuickBuildSettingsManager::Controls(QMControlManager& controls) const
{
    // Clearing the group first lets this run again after each refresh without stacking a second
    // set of rows.
    controls.RemoveControlGroup(kGroup);
    controls.AddFloatControl(kGroup, u"rebuild_reset_time", u"Reset time", true, -1.0f, true, 600.0f);
    controls.AddFloatControl(kGroup, u"quickbuild_activator_scale", u"Activator Scale", true, 0.1f, true,
                             5.0f);
    controls.AddStringControl(kGroup, u"quickbuild_cinematic", u"Cinematic Name", 64);
    // Dependent rows follow the stored values, so Apply must have stored the edit before the panel
    // is rebuilt.
    if (!mCinematicName.empty())
    {
        controls.AddFloatControl(kGroup, u"quickbuild_cinematic_lead_in", u"Cinematic Lead-in", true, 0.0f,
                                 true, 30.0f);
    }
    controls.AddBoolControl(kGroup, u"quickbuild_skip_slam", u"Skip Slam");
    controls.AddBoolControl(kGroup, u"spawnActivator", u"Spawns activator on startup");
    controls.AddBoolControl(kGroup, u"spawnsGroupOnSmash", u"Activate Spawner Network On Smash");
    if (mSpawnsGroupOnSmash)
    {
        controls.AddStringControl(kGroup, u"spawnNetNameForSpawnGroupOnSmash", u"Spawner Network to Activate",
                                  64);
    }
    controls.AddBoolControl(kGroup, u"quickbuild_single_build", u"Only build once");
    if (mSingleBuild)
    {
        controls.AddBoolControl(kGroup, u"quickbuild_single_build_shared", u"Share with players in scope");
        controls.AddIntControl(kGroup, u"quickbuild_single_build_player_flag", u"Player flag #", true, 0,
                               true, 65535);
    }
    controls.AddFloatControl(kGroup, u"qbIconRad", u"Radius requirements icon shown", true, 0.0f, true,
                             200.0f);
    controls.AddFloatControl(kGroup, u"compTime", u"Build duration", true, 0.1f, true, 60.0f);
    controls.AddStringControl(kGroup, u"celebAnim", u"Celebration Anim", 256);
}

void KYNQuickBuildSettingsManager::CreatePlaceholder(KYNGameObject* owner)
{
    if (owner == nullptr || !KYNLevel::IsQMActive())
    {
        return;
    }
    if (!mPositionFromText)
    {
        ::GetPosition where;
        owner->iSendMessage(where);
        // Raises the marker along y only: an owner at (10, 5, 3) gives (10, 5 + kPlaceholderRaise,
        // 3). The result is stored, so Write reports it too.
        mActivatorPosition = where.pos + NiPoint3(0.0f, kPlaceholderRaise, 0.0f);
    }
    mPlaceholder = new QMPlaceHolderObjectHandle(&Table(owner));
    mPlaceholder->CreatePlaceHolderObject(mActivatorPosition, kPlaceholderTemplate, owner->GetObjectID(),
                                          NiQuaternion::IDENTITY, 0);
}

void KYNQuickBuildSettingsManager::DeletePlaceholder()
{
    // The handle is dropped only together with its object. Clearing it makes a second call, and
    // later show or move calls, do nothing.
    if (mPlaceholder != nullptr && KYNLevel::IsQMActive())
    {
        mPlaceholder->DeletePlaceHolder();
        mPlaceholder = nullptr;
    }
}

void KYNQuickBuildSettingsManager::ShowPlaceholder(bool show)
{
    if (mPlaceholder != nullptr)
    {
        mPlaceholder->SetVisible(show);
    }
}

void KYNQuickBuildSettingsManager::PlaceholderMoved(const QMPlaceholderUpdate& update)
{
    // Updates can concern other placeholders, so only one whose ID matches this handle's object
    // moves the activator.
    if (mPlaceholder != nullptr && mPlaceholder->GetObjectID() == update.placeholderID)
    {
        mActivatorPosition = update.pos;
    }
}
