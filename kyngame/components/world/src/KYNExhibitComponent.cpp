/*
 * Runs a pedestal that shows one model at a time from a list it asks for, and changes it at
 * intervals. The first Run sends the query; the response fills mModels, displayModel picks an
 * entry and loads it as a separate object, and a timer set from mResetTime removes it and picks
 * again. Exhibits with the same instance name use ExhibitRegistry to avoid showing the same model.
 * LoadConfigData has to come before Startup, which registers the exhibit and its gameplay handlers
 * only if the instance name is set. In QM mode the component stays inactive and offers its
 * settings for editing.
 */
#include "kyngame/components/world/KYNExhibitComponent.h"

#include "WorldConfigValue.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMessageCallback.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kyngame/components/world/ExhibitRegistry.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/AxisAlignedBox.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/AttachItem.h"
#include "gamemessages/ClearUIHookExhibitReplacement.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/DoNPCShowcaseModelSubmission.h"
#include "gamemessages/ExhibitAttemptVote.h"
#include "gamemessages/ExhibitGetInfo.h"
#include "gamemessages/ExhibitModelQueryResponse.h"
#include "gamemessages/ExhibitPlacementResponse.h"
#include "gamemessages/ExhibitQueryCurrentModel.h"
#include "gamemessages/ExhibitRequeryModels.h"
#include "gamemessages/ExhibitVoteResponse.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetShowcaseModelReady.h"
#include "gamemessages/IsShowcaseDisplayPedestal.h"
#include "gamemessages/OpenExhibitReplaceModelUI.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/TimerDone.h"
#include "gamemessages/UseItemOnClient.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiQuaternion.h"

#include <algorithm>
#include <memory>

namespace
{
const char16_t* const kBoneNames[] = {u"special_r", u"special_l", u"hair"};
constexpr uint32_t kBoneCount = 3;

// What the pedestal shows on top of its position unless the template says otherwise.
const NiPoint3 kDefaultModelOffset(0.0f, 5.0f, 0.0f);

// The relation groups' weights in the random choice, in the list's order.
constexpr float kRelationWeights[] = {1.0f, 0.7f, 0.6f, 0.5f, 0.2f};

// Index i means the same relation group here, in kRelationWeights, in mInclude and in
// mModelCounts, so a change of order has to be made in all of them.
const char16_t* const kIncludeKeys[] = {u"exhibit_include_models_mine", u"exhibit_include_models_bffs",
                                        u"exhibit_include_models_friends", u"exhibit_include_models_guild",
                                        u"exhibit_include_models_public"};

// Handlers such as msgTimerDone cast the message to the type in their row without checking it. A
// row that pairs a handler with another message type would compile and then read the wrong object.
const MessageRegistration<KYNExhibitComponent> kGameplayMessages[] = {
    {&MessagePrototype<ExhibitPlacementResponse>, &KYNExhibitComponent::onModelPlacementResponse},
    {&MessagePrototype<ClientUse>, &KYNExhibitComponent::msgClientUse},
    {&MessagePrototype<GetPriorityPickListType>, &KYNExhibitComponent::msgGetPriorityPickListType},
    {&MessagePrototype<GetInteraction>, &KYNExhibitComponent::msgGetInteraction},
    {&MessagePrototype<UseItemOnClient>, &KYNExhibitComponent::onUseItemOnClient},
    {&MessagePrototype<ExhibitVoteResponse>, &KYNExhibitComponent::onVoteResponseOnClient},
    {&MessagePrototype<ExhibitRequeryModels>, &KYNExhibitComponent::msgExhibitRequeryModels},
    {&MessagePrototype<ExhibitGetInfo>, &KYNExhibitComponent::msgExhibitGetInfo},
    {&MessagePrototype<ExhibitModelQueryResponse>, &KYNExhibitComponent::msgExhibitModelQueryResponse},
    {&MessagePrototype<ExhibitAttemptVote>, &KYNExhibitComponent::onExhibitAttemptVote},
    {&MessagePrototype<TimerDone>, &KYNExhibitComponent::msgTimerDone},
    {&MessagePrototype<DoNPCShowcaseModelSubmission>, &KYNExhibitComponent::msgDoNPCShowcaseModelSubmission},
    {&MessagePrototype<OpenExhibitReplaceModelUI>, &KYNExhibitComponent::OpenReplacementUI},
    {&MessagePrototype<ClearUIHookExhibitReplacement>,
     &KYNExhibitComponent::msgClearUIHookExhibitReplacement},
    {&MessagePrototype<IsShowcaseDisplayPedestal>, &KYNExhibitComponent::msgIsShowcaseDisplayPedestal},
};

// These handlers stand in for the spawner's own, so each one passes the message on to the
// spawner's version at its end.
const MessageRegistration<KYNExhibitComponent> kEditorMessages[] = {
    {&MessagePrototype<QMAttributesPush>, &KYNExhibitComponent::msgQMAttributesPush},
    {&MessagePrototype<QMAttributesPull>, &KYNExhibitComponent::msgQMAttributesPull},
    {&MessagePrototype<QMControlsPull>, &KYNExhibitComponent::msgQMControlsPull},
};

// Both values belong to the process and not to one exhibit, so they outlive the components and
// have to be emptied explicitly. The assignment replaces the contents of the static in Holders;
// references to it stay valid.
void ResetExhibitProcessValues()
{
    ExhibitRegistry::Get().Clear();
    KYNExhibitComponent::Holders() = KYNExhibitComponent::UIHolders();
}

// The length counts char16_t units, and shorter text comes back unchanged.
std::u16string Cut(std::u16string text, size_t length)
{
    if (text.size() > length)
    {
        text.resize(length);
    }
    return text;
}

// A template size as the pedestal takes it: a little smaller, plus a margin.
float PedestalSize(float size)
{
    // A template size of 10 becomes 8.1, and a size of 0 still leaves 0.1.
    return size * 0.8f + 0.1f;
}
} // namespace

KYNExhibitComponent::UIHolders& KYNExhibitComponent::Holders()
{
    static UIHolders holders;
    return holders;
}

KYNExhibitComponent::KYNExhibitComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNSpawnerComponent(componentID, table), mTable(table), mModelOffset(kDefaultModelOffset)
{
    // The static initializer runs once per process, so the reset function is added a single time
    // however many exhibits are constructed. The comma expression only serves to give the call a
    // value to store.
    static const bool resettable = (KYNComponentProcessValues::AddReset(&ResetExhibitProcessValues), true);
    (void)resettable;
    if (!KYNLevel::IsQMActive())
    {
        Activate();
    }
}

KYNExhibitComponent::~KYNExhibitComponent()
{
    // The owner id is 0 until Startup has run with an owner; before that there is no exhibit for
    // which a window could be open.
    if (mOwnerID != 0)
    {
        closeVotingUI();
        closePlacementUI();
        CloseReplacementUI();
    }
}

KYNInterfaceTable& KYNExhibitComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

KYNOBJID KYNExhibitComponent::OwnerID() const
{
    return mOwnerID;
}

// The pointer leads into mModels and is valid only until the next query response replaces that
// list. It is null while the index is -1, that is, while no model is chosen.
const BlueprintMetadata* KYNExhibitComponent::GetChosenModel() const
{
    return mChosenModel >= 0 ? &mModels[static_cast<size_t>(mChosenModel)] : nullptr;
}

bool KYNExhibitComponent::LoadDataFromTemplate(bool)
{
    // Startup ignores the result, so an exhibit without a row still starts and keeps the default
    // offset.
    const TMapTableColumns* row = GameDataRow(&Table(), u"ExhibitComponent", GetComponentID());
    if (row == nullptr)
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find %s %d in database\n",
                            GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1, u"ExhibitComponent",
                            GetComponentID());
        return false;
    }
    GetDBValueFloat(row, u"ExhibitComponent", u"offsetX", mModelOffset.x);
    GetDBValueFloat(row, u"ExhibitComponent", u"offsetY", mModelOffset.y);
    GetDBValueFloat(row, u"ExhibitComponent", u"offsetZ", mModelOffset.z);
    GetDBValueFloat(row, u"ExhibitComponent", u"width", mLargestModelSize.x);
    GetDBValueFloat(row, u"ExhibitComponent", u"height", mLargestModelSize.y);
    GetDBValueFloat(row, u"ExhibitComponent", u"length", mLargestModelSize.z);
    // The shrinking is applied after all three sizes are read, and the x value is later used as
    // extra interaction range by msgGetInteraction and proximityOK.
    mLargestModelSize = NiPoint3(PedestalSize(mLargestModelSize.x), PedestalSize(mLargestModelSize.y),
                                 PedestalSize(mLargestModelSize.z));
    return true;
}

// Used both for loading the level configuration and for edits pushed from the QM tools. A key that
// is absent leaves its field as it was, so a push may carry just the changed settings.
void KYNExhibitComponent::ReadExhibitKeys(const KynNameValue& values, bool pushed)
{
    const auto text = [&values](const char16_t* key, std::u16string& out, size_t length)
    {
        if (values.HasKey(key))
        {
            out = Cut(values.GetWString(key), length);
        }
    };
    const auto flag = [&values](const char16_t* key, bool& out)
    {
        if (values.HasKey(key))
        {
            out = values.GetBool(key);
        }
    };
    const auto number = [&values](const char16_t* key, uint32_t& out)
    {
        if (values.HasKey(key))
        {
            out = values.GetUInt32(key);
        }
    };
    text(u"exhibit_instance_name", mInstanceName, kInstanceNameLength);
    text(u"exhibit_must_use_brick_zims", mRequiredBricks, kTextLength);
    text(u"exhibit_must_not_use_brick_zims", mForbiddenBricks, kTextLength);
    text(u"exhibit_must_use_behavior_zims", mRequiredBehaviors, kTextLength);
    text(u"exhibit_must_not_use_behavior_zims", mForbiddenBehaviors, kTextLength);
    number(u"exhibit_required_number_of_bricks", mRequiredNumberOfBricks);
    text(u"exhibit_instance_description", mDescription, kTextLength);
    for (size_t i = 0; i < RelationCount; ++i)
    {
        flag(kIncludeKeys[i], mInclude[i]);
    }
    number(u"exhibit_display_range_by_rank", mDisplayRangeByRank);
    text(u"exhibit_target_top_models_instance", mTargetTopModelsInstance, kInstanceNameLength);
    if (values.HasKey(u"exhibit_reset_time"))
    {
        const uint32_t resetTime = values.GetUInt32(u"exhibit_reset_time");
        // The range is checked only for pushed edits; a time from the level configuration is taken
        // as it stands.
        if (!pushed || (resetTime >= kMinResetTime && resetTime <= kMaxResetTime))
        {
            mResetTime = resetTime;
        }
    }
    flag(u"exhibit_voting_allowed", mVotingAllowed);
    flag(u"exhibit_allow_unmoderated", mAllowUnmoderated);
    flag(u"exhibit_accepts_dropped_models", mAcceptsDroppedModels);
    flag(u"exhibit_is_animated_pedestal", mAnimatedPedestal);
    if (values.HasKey(u"exhibit_animated_ped_active_bone"))
    {
        const uint32_t bone = values.GetUInt32(u"exhibit_animated_ped_active_bone");
        // The index picks one of three bone names; another keeps the bone it had.
        if (bone < kBoneCount)
        {
            mActiveBone = bone;
        }
        else
        {
            GetKynLogger().LogF(3, u"Exhibit: bone index %u is none of the pedestal's three; kept %u", bone,
                                mActiveBone);
        }
    }
}

bool KYNExhibitComponent::LoadConfigData(const KynNameValue& configData)
{
    // The base class reads its own keys from the same data, and its result does not enter into the
    // one returned here.
    KYNSpawnerComponent::LoadConfigData(configData);
    ReadExhibitKeys(configData, false);
    static const char16_t* const kKeys[] = {u"exhibit_instance_name",
                                            u"exhibit_must_use_brick_zims",
                                            u"exhibit_must_not_use_brick_zims",
                                            u"exhibit_must_use_behavior_zims",
                                            u"exhibit_must_not_use_behavior_zims",
                                            u"exhibit_required_number_of_bricks",
                                            u"exhibit_instance_description",
                                            u"exhibit_include_models_mine",
                                            u"exhibit_include_models_bffs",
                                            u"exhibit_include_models_friends",
                                            u"exhibit_include_models_guild",
                                            u"exhibit_include_models_public",
                                            u"exhibit_display_range_by_rank",
                                            u"exhibit_target_top_models_instance",
                                            u"exhibit_reset_time",
                                            u"exhibit_voting_allowed",
                                            u"exhibit_allow_unmoderated",
                                            u"exhibit_accepts_dropped_models",
                                            u"exhibit_is_animated_pedestal",
                                            u"exhibit_animated_ped_active_bone"};
    bool complete = true;
    for (const char16_t* key : kKeys)
    {
        // A missing key does not undo anything: the keys that were present have already been
        // applied above. The result only tells whether the set was complete and the exhibit has a
        // name.
        complete = complete && configData.HasKey(key);
    }
    return complete && !mInstanceName.empty();
}

void KYNExhibitComponent::RegisterEditorMessages()
{
    // Reached from the spawner's start-up, where this override puts the exhibit's editor handlers
    // in place.
    RegisterMessages(*this, kEditorMessages);
}

void KYNExhibitComponent::Startup(KYNGameObject* owner)
{
    KYNSpawnerComponent::Startup(owner);
    mOwnerID = owner != nullptr ? owner->GetObjectID() : 0;
    // A component built without a table takes its owner's. This has to happen before the template
    // is read, since that lookup goes through Table().
    if (mTable == nullptr && owner != nullptr)
    {
        mTable = &owner->GetInterfaceTable();
    }
    LoadDataFromTemplate(false);
    if (KYNLevel::IsQMActive())
    {
        // The spawner's start-up registered the exhibit's editor handlers in place of its own.
        Deactivate();
        return;
    }
    // Without an instance name the exhibit neither enters the registry nor receives the gameplay
    // messages, which include the query response and the refresh timer.
    if (mInstanceName.empty())
    {
        return;
    }
    ExhibitRegistry::Get().Register(mInstanceName, mOwnerID);
    // The current value is passed as the third argument as the fallback for the configuration
    // lookup.
    mReputationPerVoteCast = WorldConfigValue(Table(), u"reputationPerVoteCast", mReputationPerVoteCast);
    mReputationPerVoteReceived =
        WorldConfigValue(Table(), u"reputationPerVoteReceived", mReputationPerVoteReceived);
    mReputationPerBattlePromotion =
        WorldConfigValue(Table(), u"reputationPerBattlePromotion", mReputationPerBattlePromotion);
    RegisterMessages(*this, kGameplayMessages);
}

void KYNExhibitComponent::Shutdown()
{
    // An exhibit that never registered, for instance because its name is empty, is simply not
    // found, so no check is needed here.
    ExhibitRegistry::Get().Unregister(mInstanceName, mOwnerID);
    // The shown model is an object of its own and would stay in the world if it were not deleted
    // along with the pedestal.
    removeModel();
    KYNSpawnerComponent::Shutdown();
}

void KYNExhibitComponent::Run(uint32_t, float)
{
    // The flag limits the automatic query to the first run. Later queries come from
    // ExhibitRequeryModels, which calls QueryCurrentModel directly.
    if (!mModelQueried)
    {
        QueryCurrentModel();
    }
    // Checked on every run, so the windows close as soon as the player walks out of range, without
    // any message having to announce it.
    if (!proximityOK())
    {
        closeVotingUI();
        closePlacementUI();
        CloseReplacementUI();
    }
    // Repeated on every run because a freshly loaded model may not be ready to be attached yet.
    AttachModelToPedestalBone();
}

void KYNExhibitComponent::QueryCurrentModel()
{
    mModelQueried = true;
    if (GetOwner() != nullptr)
    {
        ExhibitQueryCurrentModel query;
        GetOwner()->iSendMessage(query);
    }
}

bool KYNExhibitComponent::msgExhibitRequeryModels(GameMessageBase&)
{
    QueryCurrentModel();
    return true;
}

bool KYNExhibitComponent::msgExhibitModelQueryResponse(GameMessageBase& message)
{
    auto& response = static_cast<ExhibitModelQueryResponse&>(message);
    const uint32_t counts[] = {response.numModelsMine, response.numModelsBFF, response.numModelsFriend,
                               response.numModelsGuild, response.numModelsPublic};
    // The counts divide the list into its groups; they cannot name more entries than the list holds.
    size_t left = response.models.size();
    // With 5 models and counts of 2, 4, 1, 0 and 0 the groups become 2, 3, 0, 0 and 0. The
    // clamping keeps the sum within the list, which the walk in ChooseModel depends on.
    for (size_t i = 0; i < RelationCount; ++i)
    {
        const size_t count = std::min<size_t>(counts[i], left);
        mModelCounts[i] = static_cast<int32_t>(count);
        left -= count;
    }
    mModels = std::move(response.models);
    // A moved-from vector holds unspecified contents, so it is emptied explicitly before the
    // message travels on.
    response.models.clear();
    // The old index referred to the list just replaced, and the object on display came from that
    // list too, so both go before a new choice is made.
    mChosenModel = -1;
    removeModel();
    // An empty list shows nothing and starts no timer; the pedestal then stays bare until another
    // response brings models.
    if (!mModels.empty())
    {
        displayModel();
        setTimer(static_cast<float>(mResetTime));
    }
    return true;
}

bool KYNExhibitComponent::msgTimerDone(GameMessageBase& message)
{
    // Other timers can arrive at the same object; they are left alone and reported as not handled.
    if (static_cast<TimerDone&>(message).name != u"_showcaseRefresh")
    {
        return false;
    }
    // The voting window belongs to the model about to be removed.
    closeVotingUI();
    removeModel();
    if (!mModels.empty())
    {
        displayModel();
        // Each firing sets the next timer, which keeps the rotation going. It is set even if
        // displayModel found nothing to show, so a model that another exhibit frees can be picked
        // up at a later turn.
        setTimer(static_cast<float>(mResetTime));
    }
    return true;
}

// The callback addresses the owner, and the timer comes back as a TimerDone message to
// msgTimerDone.
void KYNExhibitComponent::setTimer(float seconds)
{
    KYNMsg5019 timer;
    timer.callback = new KYNMessageCallback(OwnerID(), kRefreshTimer, &Table());
    timer.delay = seconds;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &timer, KYN_MSG_SITE);
}

// Chooses in two steps: first a relation group by weight, then a model within it with equal
// chances. A group's weight therefore does not grow with the number of its models. The result is
// left in mChosenModel, which stays -1 if no group qualifies.
void KYNExhibitComponent::ChooseModel()
{
    mChosenModel = -1;
    std::array<std::vector<KYNOBJID>, RelationCount> candidates;
    size_t at = 0;
    for (size_t i = 0; i < RelationCount; ++i)
    {
        // The list is one run of entries sorted by group, and the position carries over from group
        // to group. Counts of 2, 0, 3, 0 and 0 put entries 0 and 1 into the first group and
        // entries 2 to 4 into the third.
        for (int32_t n = 0; n < mModelCounts[i] && at < mModels.size(); ++n, ++at)
        {
            candidates[i].push_back(mModels[at].id);
        }
    }
    const std::vector<KYNOBJID> shown =
        ExhibitRegistry::Get().GetOtherDisplayedModels(mInstanceName, OwnerID());
    for (std::vector<KYNOBJID>& list : candidates)
    {
        // Models on other pedestals of this instance are dropped before the groups are weighed, so
        // a group left empty by this takes no share of the draw.
        std::erase_if(list,
                      [&shown](KYNOBJID id) { return std::binary_search(shown.begin(), shown.end(), id); });
    }
    std::vector<size_t> weighted;
    float sum = 0.0f;
    for (size_t i = 0; i < RelationCount; ++i)
    {
        // While voting is allowed, the player does not get to vote on their own models.
        const bool wanted = mInclude[i] && !candidates[i].empty() && !(i == Mine && mVotingAllowed);
        if (wanted)
        {
            weighted.push_back(i);
            // Only groups that qualify add to the sum, so the missing ones' shares are spread over
            // the rest in proportion.
            sum += kRelationWeights[i];
        }
    }
    if (weighted.empty())
    {
        return;
    }
    // The draw is scaled to a fraction of the sum. With the second and third groups the weights
    // are 0.7 and 0.6 and the sum is 1.3: a fraction of 0.5 gives 0.65, which 0.7 already reaches,
    // so the second group wins; 0.75 gives 0.975, which only 1.3 reaches, so the third does.
    const double threshold = static_cast<double>(KynRandom::Get().Draw()) * (1.0 / 4294967296.0) * sum;
    // Stands as the result if no running sum reaches the threshold.
    size_t picked = weighted.back();
    float running = 0.0f;
    for (const size_t i : weighted)
    {
        running += kRelationWeights[i];
        if (running >= threshold)
        {
            picked = i;
            break;
        }
    }
    const std::vector<KYNOBJID>& list = candidates[picked];
    // The list cannot be empty, since only groups with candidates were weighed, so the remainder
    // is never taken by zero.
    const KYNOBJID modelID = list[KynRandom::Get().Draw() % list.size()];
    // The candidates hold ids only, so the index is looked up again; if an id is listed twice, its
    // first entry is used.
    for (size_t i = 0; i < mModels.size(); ++i)
    {
        if (mModels[i].id == modelID)
        {
            mChosenModel = static_cast<int32_t>(i);
            return;
        }
    }
}

void KYNExhibitComponent::displayModel()
{
    // Cleared before choosing, because the registry leaves out others that show the same model as
    // this exhibit. If this entry still held 7 while a neighbour also showed 7, that neighbour
    // would not count and 7 could be chosen again.
    ExhibitRegistry::Get().SetDisplayedModel(mInstanceName, OwnerID(), 0);
    ChooseModel();
    const BlueprintMetadata* chosen = GetChosenModel();
    // A nonzero mModelObject means a model is still standing, so both callers run removeModel
    // first. No choice is a normal outcome and leaves the registry entry at 0.
    if (mModelObject != 0 || chosen == nullptr || GetOwner() == nullptr)
    {
        return;
    }
    // Recorded before loading, so the next exhibit that chooses already sees this model as taken.
    ExhibitRegistry::Get().SetDisplayedModel(mInstanceName, OwnerID(), chosen->id);

    AxisAlignedBox bounds;
    bounds.minPoint = chosen->vBoundsMin;
    bounds.maxPoint = chosen->vBoundsMax;
    ::GetPosition where;
    GetOwner()->iSendMessage(where);
    ::GetRotation turn;
    GetOwner()->iSendMessage(turn);
    NiMatrix3 rotation;
    NiQuaternion(turn.w, turn.x, turn.y, turn.z).ToRotation(rotation);
    // Moves the model so that its bottom center, rather than its origin, lands on the offset
    // point, and turns that shift with the pedestal. With no rotation, a pedestal at (10, 0, 10),
    // the offset (0, 5, 0) and a bottom center of (1, 0, 0) give (9, 5, 10).
    const NiPoint3 position = where.pos + rotation * (mModelOffset - bounds.GetBottomCenter());

    // The id is obtained before loading, so that removeModel and the bone attachment can address
    // the object without waiting for an answer from the load.
    KYNGetNewObjectIDMsg newID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    mModelObject = newID.newID;

    ResMgrLoadObjectMsg load;
    load.objectID = mModelObject;
    load.spawnerID = OwnerID();
    load.templateID = kModelTemplate;
    // An animated pedestal's bone places its model.
    if (!mAnimatedPedestal)
    {
        load.position = position;
        // The order here is x, y, z, w, while the NiQuaternion constructor above takes w first.
        load.rotation[0] = turn.x;
        load.rotation[1] = turn.y;
        load.rotation[2] = turn.z;
        load.rotation[3] = turn.w;
        load.scale = 1.0f;
    }
    load.configData.SetBool(u"bObjectOnExhibit", true);
    load.configData.SetBool(u"isPickable", true);
    // The template is the same for every model; this id is what tells the loaded object which one
    // to be.
    load.configData.SetUInt64(u"subkey", chosen->id);
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

void KYNExhibitComponent::removeModel()
{
    // Zero means nothing is on display, so repeated calls, such as a shutdown after an empty
    // response, do no harm. The registry entry and mChosenModel are left to the callers.
    if (mModelObject == 0)
    {
        return;
    }
    DeleteObjectMsg remove;
    remove.objectID = mModelObject;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
    mModelObject = 0;
}

void KYNExhibitComponent::AttachModelToPedestalBone()
{
    if (!mAnimatedPedestal || mModelObject == 0 || GetOwner() == nullptr)
    {
        return;
    }
    // ReadExhibitKeys refuses any index outside the array, and this access relies on that.
    const char16_t* bone = kBoneNames[mActiveBone];
    if (mModelOnBone != mModelObject && mAttachedToBone)
    {
        GameMsgWrapper<GetNode> node(mModelOnBone);
        SendToGameObjects(&Table(), node);
        // The previous model may have no node to give, as its deletion has already been requested.
        // The attachment flag is cleared either way, since otherwise the new model would never be
        // attached.
        if (node.msg.rnode != nullptr)
        {
            DetachItem detach;
            detach.rnode = node.msg.rnode;
            detach.equiplocation = bone;
            detach.itemToDetach = mModelOnBone;
            GetOwner()->iSendMessage(detach);
        }
        mAttachedToBone = false;
        mModelOnBone = mModelObject;
    }
    GameMsgWrapper<GetShowcaseModelReady> ready(mModelObject);
    SendToGameObjects(&Table(), ready);
    if (mAttachedToBone)
    {
        return;
    }
    GameMsgWrapper<GetNode> node(mModelObject);
    SendToGameObjects(&Table(), node);
    // Both the finished render setup and a node are needed. If one is missing the flag stays
    // false, and the next run tries again.
    if (ready.msg.isRenderInit && node.msg.rnode != nullptr)
    {
        AttachItem attach;
        attach.rnode = node.msg.rnode;
        attach.equiplocation = bone;
        attach.itemToAttach = mModelObject;
        GetOwner()->iSendMessage(attach);
        mAttachedToBone = true;
    }
}

NiPoint3 KYNExhibitComponent::GetPositionOf(KYNOBJID objectID)
{
    GameMsgWrapper<::GetPosition> where(objectID);
    SendToGameObjects(&Table(), where);
    return where.msg.pos;
}

bool KYNExhibitComponent::proximityOK()
{
    // An exhibit without an owner, or a client that controls no object, counts as out of range,
    // which makes Run close the windows.
    if (GetOwner() == nullptr)
    {
        return false;
    }
    KYNMsg5006 controlled;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE) ||
        controlled.controlledID == 0)
    {
        return false;
    }
    const NiPoint3 player = GetPositionOf(controlled.controlledID);
    ::GetPosition own;
    GetOwner()->iSendMessage(own);
    const float reach = GetOwner()->GetInteractionDistance();
    if (mMissionNPC != 0)
    {
        const NiPoint3 npc = GetPositionOf(mMissionNPC);
        // Squared lengths are compared, which avoids a square root, and the margin is added to the
        // square: a reach of 10 gives 150, or about 12.2 units of distance. The NPC's position
        // replaces the pedestal's here.
        return reach * reach + 50.0f > (player - npc).SqrLength();
    }
    return reach * reach + mLargestModelSize.x > (player - own.pos).SqrLength();
}

uint32_t KYNExhibitComponent::CostToDisplay(KYNOBJID modelID) const
{
    // The integer division counts whole minutes only: a reset time of 150 gives 2 * 5 = 10, and
    // one below 60 gives 0.
    return modelID == 0 ? 0 : (mResetTime / 60) * 5;
}

bool KYNExhibitComponent::msgGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    // The pick type is replaced only by a strictly higher priority, so on a tie the earlier answer
    // stays.
    if (kPickPriority > pick.fCurrentPickTypePriority)
    {
        pick.ePickType = kPickType;
        pick.fCurrentPickTypePriority = kPickPriority;
    }
    return true;
}

bool KYNExhibitComponent::msgGetInteraction(GameMessageBase& message)
{
    auto& interaction = static_cast<GetInteraction&>(message);
    interaction.type = InteractionType::EXHIBIT;
    // Widens the range by the pedestal's width, so that a large pedestal can be used from its
    // edge.
    interaction.additionalInteractionRadius = mLargestModelSize.x;
    return true;
}

bool KYNExhibitComponent::msgIsShowcaseDisplayPedestal(GameMessageBase& message)
{
    static_cast<IsShowcaseDisplayPedestal&>(message).isShowcase = true;
    return true;
}

bool KYNExhibitComponent::msgExhibitGetInfo(GameMessageBase& message)
{
    auto& info = static_cast<ExhibitGetInfo&>(message);
    // The price depends on the blueprint id only in that 0 costs nothing; all other models cost
    // the same.
    info.price = static_cast<int32_t>(CostToDisplay(info.blueprintID));
    info.displayTime = static_cast<int32_t>(mResetTime);
    info.minutesToWait = static_cast<int32_t>(mResetTime);
    const float reputation = mReputationPerVoteReceived;
    // Converting a float outside the int32 range, or one that is not a number, is undefined in
    // C++. Such values give 0; the last test catches NaN, the one value that differs from itself.
    info.reputationPerVote =
        reputation >= 2147483648.0f || reputation < -2147483648.0f || reputation != reputation
            ? 0
            : static_cast<int32_t>(reputation);
    info.hasEnoughCoins = mHasEnoughCoins;
    info.modelIsTooLarge = mModelTooLarge;
    return true;
}

bool KYNExhibitComponent::msgQMAttributesPush(GameMessageBase& message)
{
    auto& push = static_cast<QMAttributesPush&>(message);
    ReadExhibitKeys(push.attributes, true);
    // The bone control exists only for an animated pedestal, so the panel has to be built again
    // when this setting arrives.
    if (push.attributes.HasKey(u"exhibit_is_animated_pedestal"))
    {
        push.needsControlRefresh = true;
    }
    return KYNSpawnerComponent::msgQMAttributesPush(message);
}

bool KYNExhibitComponent::msgQMAttributesPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMAttributesPull&>(message);
    KynNameValue& attributes = pull.attributes;
    // A copy leaves the name out, and since ReadExhibitKeys skips absent keys, pasting it onto
    // another exhibit does not change that exhibit's name.
    if (!mInstanceName.empty() && pull.pullType != QMPullType::COPY)
    {
        attributes.SetWString(u"exhibit_instance_name", mInstanceName);
    }
    // The keys have to match those in ReadExhibitKeys and LoadConfigData letter for letter; a
    // setting written under another key would not be read back.
    attributes.SetWString(u"exhibit_must_use_brick_zims", mRequiredBricks);
    attributes.SetWString(u"exhibit_must_not_use_brick_zims", mForbiddenBricks);
    attributes.SetWString(u"exhibit_must_use_behavior_zims", mRequiredBehaviors);
    attributes.SetWString(u"exhibit_must_not_use_behavior_zims", mForbiddenBehaviors);
    attributes.SetUInt32(u"exhibit_required_number_of_bricks", mRequiredNumberOfBricks);
    attributes.SetWString(u"exhibit_instance_description", mDescription);
    for (size_t i = 0; i < RelationCount; ++i)
    {
        attributes.SetBool(kIncludeKeys[i], mInclude[i]);
    }
    attributes.SetUInt32(u"exhibit_display_range_by_rank", mDisplayRangeByRank);
    attributes.SetWString(u"exhibit_target_top_models_instance", mTargetTopModelsInstance);
    attributes.SetUInt32(u"exhibit_reset_time", mResetTime);
    attributes.SetBool(u"exhibit_voting_allowed", mVotingAllowed);
    attributes.SetBool(u"exhibit_allow_unmoderated", mAllowUnmoderated);
    attributes.SetBool(u"exhibit_accepts_dropped_models", mAcceptsDroppedModels);
    attributes.SetBool(u"exhibit_is_animated_pedestal", mAnimatedPedestal);
    attributes.SetUInt32(u"exhibit_animated_ped_active_bone", mActiveBone);
    return KYNSpawnerComponent::msgQMAttributesPull(message);
}

bool KYNExhibitComponent::msgQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    if (controls == nullptr)
    {
        return true;
    }
    const char16_t* group = u"Showcase";
    // The group is rebuilt from scratch on each pull. Otherwise a refresh would add the controls a
    // second time, and the bone control would remain after the pedestal stops being animated.
    if (controls->HasControlGroup(group))
    {
        controls->RemoveControlGroup(group);
    }
    controls->AddStringControl(group, u"exhibit_instance_name", u"Instance Name", kInstanceNameLength);
    controls->AddStringControl(group, u"exhibit_instance_description", u"Instance Description",
                               kInstanceNameLength);
    controls->AddStringControl(group, u"exhibit_target_top_models_instance",
                               u"Target Top Models Instance (Battle Pedestals)", kInstanceNameLength);
    controls->AddStringControl(group, u"exhibit_must_use_brick_zims", u"MUST use bricks(by ZIM)",
                               kTextLength);
    controls->AddStringControl(group, u"exhibit_must_not_use_brick_zims", u"MUST NOT use bricks(by ZIM)",
                               kTextLength);
    controls->AddStringControl(group, u"exhibit_must_use_behavior_zims", u"MUST use behaviors(by ZIM)",
                               kTextLength);
    controls->AddStringControl(group, u"exhibit_must_not_use_behavior_zims",
                               u"MUST NOT use behaviors(by ZIM)", kTextLength);
    controls->AddIntControl(group, u"exhibit_required_number_of_bricks", u"Required number of bricks", true,
                            0, true, 100);
    // The same limits are checked again in ReadExhibitKeys when the value is pushed back.
    controls->AddIntControl(group, u"exhibit_reset_time", u"Reset Time", true, kMinResetTime, true,
                            kMaxResetTime);
    controls->AddBoolControl(group, u"exhibit_voting_allowed", u"Voting Allowed");
    controls->AddBoolControl(group, u"exhibit_allow_unmoderated", u"Allow unmoderated models");
    controls->AddBoolControl(group, u"exhibit_accepts_dropped_models", u"Accepts dropped models");
    controls->AddBoolControl(group, u"exhibit_include_models_mine", u"Display players own models?");
    controls->AddBoolControl(group, u"exhibit_include_models_bffs", u"Display players BFF models?");
    controls->AddBoolControl(group, u"exhibit_include_models_friends", u"Display players Friends models?");
    controls->AddBoolControl(group, u"exhibit_include_models_guild", u"Display players Guild models?");
    controls->AddBoolControl(group, u"exhibit_include_models_public", u"Display public models?");
    controls->AddIntControl(group, u"exhibit_display_range_by_rank", u"Range of models by rank", true, 1,
                            true, 10000);
    controls->AddBoolControl(group, u"exhibit_is_animated_pedestal", u"Is this an animated pedestal?");
    // This is the control for which msgQMAttributesPush requests a refresh.
    if (mAnimatedPedestal)
    {
        controls->AddRadioControl(group, u"exhibit_animated_ped_active_bone", u"Bone Name",
                                  {u"special_r", u"special_l", u"head"}, {0, 1, 2});
    }
    return KYNSpawnerComponent::msgQMControlsPull(message);
}
