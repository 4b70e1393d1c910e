/*
 * Keeps the data of one property, answers questions about its boundary and displays that boundary.
 * The data is not read from a template row: the component queries for it, and the download message
 * stores it, then sets up plaque visibility, markers, the boundary strip and rent warnings as the
 * object's kind requires. Showing or hiding the bounds switches the strip at once, while Run fades
 * the volume over the following frames. One id shared by all components records whose bounds are
 * on, so turning on one property's bounds turns off another's. A recurring timer compares the due
 * date with a threshold table and warns in chat.
 */
#include "kyngame/components/building/KYNPropertyComponent.h"

#include "client/KYNTranslator.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNCancelTimerMsg.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMessageCallback.h"
#include "kyngame/components/rendering/RenderPipeProceduralServices.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynresmgr2/AxisAlignedBox.h"
#include "kynresmgr2/FadeoutVolumeGen.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/TextureOnTriStrip.h"

#include "gamemessages/ActivateKVAudioMixerProgram.h"
#include "gamemessages/CheckWithinBounds.h"
#include "gamemessages/DeactivateKVAudioMixerProgram.h"
#include "gamemessages/DownloadPropertyData.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetItemOwner.h"
#include "gamemessages/GetLastLogout.h"
#include "gamemessages/GetLastPropModDisplayTime.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/InventoryRefreshItemDetails.h"
#include "gamemessages/IsModelWithinPropertyBounds.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/PropertyModerationStatusUpdate.h"
#include "gamemessages/PropertyVisibilityChanged.h"
#include "gamemessages/QueryPropertyData.h"
#include "gamemessages/RequestPickTypeUpdate.h"
#include "gamemessages/SendPropertyPlaqueVisUpdate.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShowPropertyBounds.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "gamemessages/TimerDone.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiColorA.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace
{
// Id of the property object that last turned its bounds on, or 0 for none. It is shared by all
// components, so it has to be cleared when the process values are reset or that object goes away.
KYNOBJID sShownBoundsID = 0;

void ResetPropertyProcessValues()
{
    sShownBoundsID = 0;
}

struct RenewalThreshold
{
    // Exclusive upper limit on the time left for this row's text to be used.
    int64_t seconds;
    const char16_t* key;
};

// The rows must stay in ascending order, because RenewalStep takes the first limit above the time
// left. The row index also serves as the warning step.
constexpr RenewalThreshold kRenewalThresholds[] = {
    {300, u"UGG_PM_RENEW_FIVE_MINUTES"},   {1800, u"UGG_PM_RENEW_THIRTY_MINUTES"},
    {3600, u"UGG_PM_RENEW_ONE_HOUR"},      {7200, u"UGG_PM_RENEW_TWO_HOURS"},
    {10800, u"UGG_PM_RENEW_THREE_HOURS"},  {21600, u"UGG_PM_RENEW_SIX_HOURS"},
    {43200, u"UGG_PM_RENEW_TWELVE_HOURS"}, {86400, u"UGG_PM_RENEW_ONE_DAY"},
    {259200, u"UGG_PM_RENEW_THREE_DAYS"},  {604800, u"UGG_PM_RENEW_ONE_WEEK"},
};

const NiColorA kStripColour(0.0667f, 0.4902f, 0.95686f, 1.0f);

using C = KYNPropertyComponent;
// The configuration query is answered by iSendMessage; its row is what lets the object hand it over.
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<GetConfigData>, nullptr},
    {&MessagePrototype<GetPropertyData>, &C::msgGetPropertyData},
    {&MessagePrototype<IsModelWithinPropertyBounds>, &C::msgIsModelWithinPropertyBounds},
    {&MessagePrototype<CheckWithinBounds>, &C::msgCheckWithinBounds},
    {&MessagePrototype<PropertyModerationStatusUpdate>, &C::msgPropertyModerationStatusUpdate},
    {&MessagePrototype<DownloadPropertyData>, &C::msgDownloadPropertyData},
    {&MessagePrototype<ShowPropertyBounds>, &C::msgShowPropertyBounds},
    {&MessagePrototype<TimerDone>, &C::msgTimerDone},
};
} // namespace

KYNPropertyComponent::KYNPropertyComponent(int32_t componentID, KYNInterfaceTable* table,
                                           KYNTranslator* translator)
    : PropertyComponentBase(componentID, table, translator),
      mServices(std::make_unique<RenderPipeProceduralServices>(
          table, 0, RenderPipeProceduralServices::ShaderKind::RenderPass)),
      mStrip(new TextureOnTriStrip(mServices.get())), mTimeline(GrayBubbleTimeline::kBuildBoundary)
{
    // The static makes the registration run once per process, when the first component is
    // constructed, however many follow.
    static const bool resettable = (KYNComponentProcessValues::AddReset(&ResetPropertyProcessValues), true);
    (void)resettable;
    Activate();
}

KYNPropertyComponent::~KYNPropertyComponent()
{
    // Clears the shared id only if it names this object; another property's bounds may be the ones
    // on display.
    if (sShownBoundsID != 0 && sShownBoundsID == OwnID())
    {
        sShownBoundsID = 0;
    }
    // The geometry lets go of its textures and shapes through the services, which go last.
    mVolume = nullptr;
    if (mStrip != nullptr)
    {
        mStrip->Shutdown();
    }
    mStrip = nullptr;
}

KYNOBJID KYNPropertyComponent::GetShownBoundsID()
{
    return sShownBoundsID;
}

void KYNPropertyComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // The services were constructed with object id 0, before the owner was known, so they receive
    // the real id here.
    mServices->SetObjectID(OwnID());
    LoadDataFromTemplate(false);
    RegisterMessages(*this, kMessages);
}

void KYNPropertyComponent::Shutdown()
{
    // The markers are separate objects that would outlive this component, so they are removed
    // before the base class shuts down.
    DeleteMarkers();
    KYNComponent::Shutdown();
}

// Answers the configuration query directly with the property id under "subkey", the same key
// LoadConfigData reads. Other messages take the base class's path.
bool KYNPropertyComponent::iSendMessage(GameMessageBase& message)
{
    if (message.messageID == GetConfigData::kID)
    {
        static_cast<GetConfigData&>(message).configData.SetUInt64(u"subkey", mData.propertyID);
        return true;
    }
    return KYNComponent::iSendMessage(message);
}

void KYNPropertyComponent::QueryData()
{
    QueryPropertyData query;
    // Straight to its own object, which routes it to the server: the component asks while the object is
    // still being made, before the game-object interface knows the object's id.
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(query);
    }
}

// Starts the query for the property data and returns false, since nothing has been loaded at this
// point. The data arrives later in msgDownloadPropertyData.
bool KYNPropertyComponent::LoadDataFromTemplate(bool)
{
    QueryData();
    return false;
}

bool KYNPropertyComponent::LoadConfigData(const KynNameValue& configData)
{
    // Both keys are required. If either is missing, the ids are cleared and mConfigured becomes
    // false, which lets the download handler set up the plaque, markers and strip.
    if (configData.HasKey(u"owner") && configData.HasKey(u"subkey"))
    {
        mData.propertyID = configData.GetUInt64(u"subkey");
        mData.secondID = 0;
        return true;
    }
    mConfigured = false;
    mData.propertyID = 0;
    mData.secondID = 0;
    return false;
}

bool KYNPropertyComponent::msgGetPropertyData(GameMessageBase& message)
{
    // Before the first download the request fails, but it also sends a new query, so a later
    // attempt can succeed.
    if (!mDownloaded)
    {
        QueryData();
        return false;
    }
    static_cast<GetPropertyData&>(message).data = mData;
    return true;
}

bool KYNPropertyComponent::msgIsModelWithinPropertyBounds(GameMessageBase& message)
{
    auto& query = static_cast<IsModelWithinPropertyBounds&>(message);
    // An exempt property accepts any model, and the reasons field is then left as the sender set
    // it.
    if (mData.boundaryExempt == 1)
    {
        query.result = true;
        return true;
    }
    query.reasons = AxisAlignedBox::FromMinMax(query.modelBoxMins, query.modelBoxMaxs)
                        .TestAgainstBoundary(mData.points, query.bIncludeHeight);
    query.result = query.reasons == AxisAlignedBox::kInside;
    return true;
}

// Checks ownership first, then position. Exemption lifts only the boundary test, so a requester
// whose owner differs is refused on an exempt property too.
bool KYNPropertyComponent::msgCheckWithinBounds(GameMessageBase& message)
{
    auto& check = static_cast<CheckWithinBounds&>(message);
    GetItemOwner owner;
    if (!ToObject(check.requestingObj, owner) || owner.ownerID != mData.ownerID)
    {
        check.bInBounds = false;
        check.altMessage = u"You can only edit your own property.";
        return true;
    }
    if (mData.boundaryExempt == 1)
    {
        check.bInBounds = true;
        return true;
    }
    // The point is tested as a box of zero size with height ignored, so being above or below the
    // boundary points makes no difference.
    check.bInBounds =
        AxisAlignedBox::FromMinMax(check.point, check.point).TestAgainstBoundary(mData.points, false) ==
        AxisAlignedBox::kInside;
    // The text is filled in whether the point is inside or not; callers have to go by bInBounds.
    check.altMessage = u"You must be inside the property boundary.";
    return true;
}

bool KYNPropertyComponent::msgPropertyModerationStatusUpdate(GameMessageBase& message)
{
    const auto& update = static_cast<PropertyModerationStatusUpdate&>(message);
    mData.moderationStatus = update.status;
    mData.moderationText = update.info;
    return true;
}

// Replaces the whole data set, then does the follow-up work for this kind of object. It can run
// more than once, so the markers, strip and timer steps each replace their earlier result.
bool KYNPropertyComponent::msgDownloadPropertyData(GameMessageBase& message)
{
    mData = static_cast<DownloadPropertyData&>(message).data;
    mDownloaded = true;
    // Without an owner the id is -1, which stands for no template in the comparisons below.
    const ZIM templateID = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
    if (!mConfigured && templateID == kPlaqueTemplate)
    {
        // The plaque is visible only when the property has an owner; an owner id of 0 hides it.
        const bool visible = mData.ownerID != 0;
        SetVisible show;
        show.visible = visible;
        show.fadeTime = 1.0f;
        ToObject(OwnID(), show);
        if (visible)
        {
            SendPropertyPlaqueVisUpdate plaque;
            plaque.visibility = true;
            ToObject(OwnID(), plaque);
            RequestPickTypeUpdate pick;
            ToObject(OwnID(), pick);
        }
        // BuildStrip reads the first point pair without checking, so an empty boundary must not
        // reach it.
        if (!mData.points.empty())
        {
            PlaceMarkers();
            BuildStrip();
        }
    }
    if (mConfigured)
    {
        // Asks the property's owner to refresh the displayed details of this object, which now
        // have new data behind them.
        InventoryRefreshItemDetails refresh;
        refresh.itemToRefresh = OwnID();
        ToObject(mData.ownerID, refresh);
    }
    if (templateID == kRentedPropertyTemplate)
    {
        if (mData.rentDuration != 0)
        {
            StartRenewalTimer();
        }
        const KYNOBJID local = LocalCharacter();
        GetLastLogout logout;
        // Reports a visibility change that happened since the last logout and has not been
        // displayed since. With logout at 1000 and the change at 1500, a last display at 900 sends
        // the message, while one at 1200 means it was already shown.
        if (ToObject(local, logout) && logout.lastLogout <= static_cast<int64_t>(mData.visibilityChangeTime))
        {
            GetLastPropModDisplayTime display;
            ToObject(local, display);
            if (display.lastDisplayTime <= logout.lastLogout)
            {
                PropertyVisibilityChanged changed;
                changed.propertyID = mData.propertyID;
                changed.newStatus = static_cast<int32_t>(mData.visibilityStatus);
                ToObject(local, changed);
            }
        }
    }
    return true;
}

void KYNPropertyComponent::DeleteMarkers()
{
    // Markers are client objects of this component: each download's set replaces the one before.
    for (const KYNOBJID marker : mMarkers)
    {
        // Each marker gets its own message because posting takes ownership of it.
        auto remove = std::make_unique<DeleteObjectMsg>();
        remove->objectID = marker;
        Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove), KYN_MSG_SITE);
    }
    mMarkers.clear();
}

// Places markers along every edge of the boundary, between the corners but not on them.
void KYNPropertyComponent::PlaceMarkers()
{
    DeleteMarkers();
    const std::vector<NiPoint3>& points = mData.points;
    const size_t count = points.size();
    for (size_t i = 1; i <= count; ++i)
    {
        const NiPoint3& from = points[i - 1];
        // The modulo closes the outline: with 4 points, i = 4 gives the edge from the last point
        // back to the first.
        const NiPoint3 edge = points[i % count] - from;
        // The length is multiplied, not divided, so a larger constant gives more markers. The cast
        // drops the fraction.
        const auto steps = static_cast<int32_t>(edge.Length() * kMarkerSpacing);
        // With 4 steps the markers sit at 1/4, 1/2 and 3/4 of the edge. An edge of 0 or 1 steps
        // gets none, which also keeps the division below away from zero.
        for (int32_t k = 1; k < steps; ++k)
        {
            KYNGetNewObjectIDMsg newID;
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
            ResMgrLoadObjectMsg load;
            load.objectID = newID.newID;
            load.templateID = kMarkerTemplate;
            load.position = from + edge * (static_cast<float>(k) / static_cast<float>(steps));
            load.spawnerID = OwnID();
            Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
            mMarkers.push_back(newID.newID);
        }
    }
}

// Builds a closed vertical band around the boundary from a lower and an upper vertex per point,
// with y as the height. It needs at least one point.
void KYNPropertyComponent::BuildStrip()
{
    std::vector<NiPoint3> band;
    band.reserve(mData.points.size() * 2 + 2);
    for (const NiPoint3& point : mData.points)
    {
        band.emplace_back(point.x, point.y - kStripBelow, point.z);
        band.emplace_back(point.x, point.y + kStripAbove, point.z);
    }
    // Repeating the first pair closes the band, so 4 points give 10 vertices, the number reserved
    // above.
    band.push_back(band[0]);
    band.push_back(band[1]);
    // A strip that is already built is shut down and replaced by a new object before the new band
    // is initialised.
    if (mStrip != nullptr && mStrip->IsBuilt())
    {
        mStrip->Shutdown();
        mStrip = new TextureOnTriStrip(mServices.get());
    }
    mStrip->Init(1, band, kStripTexture, kStripColour);
}

bool KYNPropertyComponent::msgShowPropertyBounds(GameMessageBase& message)
{
    const ShowPropertyBoundsAction action = static_cast<ShowPropertyBounds&>(message).action;
    // TOGGLE goes by whether this object's own strip is hidden. Any action that does not lead to
    // showing is handled as hiding.
    const bool show = action == ShowPropertyBoundsAction::SHOW ||
                      (action == ShowPropertyBoundsAction::TOGGLE && mStrip->IsHidden());
    const KYNOBJID self = OwnID();
    if (show && sShownBoundsID != 0 && sShownBoundsID != self)
    {
        const KYNOBJID shown = sShownBoundsID;
        GetPropertyData data;
        ToObject(shown, data);
        ShowPropertyBounds hide;
        hide.action = ShowPropertyBoundsAction::HIDE;
        ToObject(shown, hide);
    }
    // Set only after the other property has been told to hide, because its handler runs this same
    // line and writes 0.
    sShownBoundsID = show ? self : 0;
    if (show)
    {
        ShowBounds();
    }
    else
    {
        HideBounds();
    }
    return true;
}

void KYNPropertyComponent::ShowBounds()
{
    mStrip->Show();
    mVolumePoints = mData.points;
    // The volume is created on first use and kept for later calls.
    if (mVolume == nullptr)
    {
        mVolume = new FadeoutVolumeGen(mVolumePoints, kVolumeHeight, true, mServices.get());
        mVolume->SetRenderMode(kVolumeRenderMode);
        mVolume->SetRenderPass(kVolumeRenderPass);
    }
    // HideBounds fades the volume without taking it down, so it may still be shown from an earlier
    // call.
    if (!mVolume->IsShown())
    {
        mVolume->DoShow();
    }
    mTimeline.StartFadeIn();
    const KYNOBJID local = LocalCharacter();
    PlayKVAudioEmitter play;
    play.m_KVAudioEventGUID = kBoundsSound;
    ToObject(local, play);
    ActivateKVAudioMixerProgram program;
    program.m_KVAudioMixerProgramName = kBoundsMixerProgram;
    ToObject(local, program);
}

// Hides the strip immediately but only starts the volume's fade, which Run carries out. The sound
// and mixer program started by ShowBounds are stopped here with the same identifiers.
void KYNPropertyComponent::HideBounds()
{
    mStrip->Hide();
    mTimeline.StartFadeOut();
    mTimeline.SetColour(mTimeline.GetSettings().end);
    const KYNOBJID local = LocalCharacter();
    StopKVAudioEmitter stop;
    stop.m_KVAudioEventGUID = kBoundsSound;
    ToObject(local, stop);
    DeactivateKVAudioMixerProgram program;
    program.m_KVAudioMixerProgramName = kBoundsMixerProgram;
    ToObject(local, program);
}

void KYNPropertyComponent::Run(uint32_t, float frameTime)
{
    // The volume does not exist until the bounds are first shown, yet a hide request can start a
    // fade before that, so both conditions are needed.
    if (mVolume != nullptr && (mTimeline.IsFadingIn() || mTimeline.IsFadingOut()))
    {
        mTimeline.Advance(frameTime, mVolume);
    }
}

// Starts one wait for the next rent check. The check recurs because msgTimerDone calls this again.
void KYNPropertyComponent::StartRenewalTimer()
{
    // One timer per object: a download while one runs replaces it rather than adding a second.
    KYNCancelTimerMsg cancel;
    cancel.objectID = OwnID();
    cancel.name = u"RenewWarningTimer";
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &cancel, KYN_MSG_SITE);
    ComponentTimers::Start(kRenewalInterval,
                           std::make_unique<KYNMessageCallback>(OwnID(), kRenewalTimerName, &Table()),
                           &Table());
}

// Returns the index of the first threshold above the time left: 4000 seconds gives 3, the two-hour
// row. A limit itself falls into the next row, so exactly 1800 gives 2. Overdue times are negative
// and give 0; a week or more gives -1, meaning no warning yet.
int32_t KYNPropertyComponent::RenewalStep(int64_t timeLeft)
{
    for (size_t i = 0; i < std::size(kRenewalThresholds); ++i)
    {
        if (timeLeft < kRenewalThresholds[i].seconds)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void KYNPropertyComponent::SendChat(const std::u16string& text)
{
    std::u16string line = text;
    if (line.size() > kChatLength)
    {
        size_t cut = kChatLength;
        // A character of two units stays whole or goes whole.
        if (line[cut - 1] >= 0xD800 && line[cut - 1] <= 0xDBFF)
        {
            --cut;
        }
        line.resize(cut);
    }
    SendChatLine(kChatChannel, line);
}

bool KYNPropertyComponent::msgTimerDone(GameMessageBase&)
{
    // Restarted before anything else, so the early return below does not end the recurring check.
    StartRenewalTimer();
    // The cast keeps the subtraction signed, so a due date in the past gives a negative number.
    const int64_t timeLeft = static_cast<int64_t>(mData.dueDate) - Now();
    const int32_t step = RenewalStep(timeLeft);
    // Warns once per step. At 5000 seconds left step 3 is announced, at 4400 it is still step 3
    // and nothing is sent, and at 3500 step 2 brings the next warning.
    if (step < 0 || step == mLastWarningStep)
    {
        return true;
    }
    mLastWarningStep = step;
    KYNTranslator& translator = Translator();
    const std::u16string timeAmount = translator.Translate(kRenewalThresholds[step].key);
    KynNameValue params;
    params.SetWString(u"PropertyName", mData.name);
    params.SetWString(u"TemplateName", mData.templateName);
    params.SetWString(u"TimeAmount", timeAmount);
    const char16_t* key = mData.renew != 0 ? u"UGG_PM_RENEW_WARNING" : u"UGG_PM_EXPIRE_WARNING";
    SendChat(translator.TranslateWithParams(key, &params, nullptr));
    // The balance matters only if the rent is going to be renewed; an expiring property gets just
    // the expiry text.
    if (mData.renew != 0)
    {
        GetCurrency currency;
        ToObject(LocalCharacter(), currency);
        if (currency.currency < mData.renewalCost)
        {
            SendChat(translator.Translate(u"UGG_PM_RENEW_NOT_ENOUGH_COINS"));
        }
    }
    return true;
}
