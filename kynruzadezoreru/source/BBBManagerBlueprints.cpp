// The manager's side of blueprints: the UI's save, the autosave timer, the answers of the world server, the
// autosave's load on entry and the loading of model items onto the click stick.

#include "kynruzadezoreru/BBBManager.h"

#include "BBBUIMessages.h"

#include "kynruzadezoreru/BlueprintBytes.h"

#include "kyngame/NetworkSendPacketMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynresmgr2/ChunkedCompression.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIMovieArgs.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <charconv>

namespace
{
constexpr uint32_t kAutosavePeriod = 300000;
constexpr double kModeRefusalTime = 5000.0;
constexpr double kDoneTime = 5000.0;
constexpr const char16_t* kPhysicsDumpName = u"wilt";
constexpr const char* kLoadDialog =
    "Loading your model will break your model apart. Do you really want to load?";

// Every building mode may save; a mode that is to forbid it answers false here.
bool SavingAllowedInMode(int32_t)
{
    return true;
}

void SendPacket(KYNInterfaceTable& table, const std::vector<uint8_t>& packet)
{
    NetworkSendPacketMsg send;
    send.packet = packet.data();
    send.length = static_cast<int32_t>(packet.size());
    table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &send, KYN_MSG_SITE);
}

// A signed decimal of the whole text; false for anything else.
bool ParseItemID(const std::u16string& text, KYNOBJID& out)
{
    const std::string narrow = WStringToString(text);
    int64_t value = 0;
    const char* end = narrow.data() + narrow.size();
    const auto [at, failed] = std::from_chars(narrow.data(), end, value);
    if (narrow.empty() || failed != std::errc() || at != end)
    {
        return false;
    }
    out = static_cast<KYNOBJID>(value);
    return true;
}
} // namespace

// ---- Saving ----

void BBBManager::modelBoundsOrZero(NiPoint3& minimum, NiPoint3& maximum)
{
    BRIK::BoundingBox box;
    if (!mConnectivity.getModelBounds(box))
    {
        minimum = NiPoint3::ZERO;
        maximum = NiPoint3::ZERO;
        return;
    }
    minimum = NiPoint3(box.minimum.x, box.minimum.y, box.minimum.z);
    maximum = NiPoint3(box.maximum.x, box.maximum.y, box.maximum.z);
}

void BBBManager::saveBlueprint(const GFxValue& args)
{
    if (mCurrentTool != nullptr)
    {
        mCurrentTool->deactivateTool();
    }
    returnClickStickContent();
    if (!SavingAllowedInMode(mBuildingMode))
    {
        BBBUI::SendTooltip(mTable, BBBUI::Localize(u"BBB_SAVE_NOT_LEGAL_IN_THIS_MODE"), kModeRefusalTime);
        return;
    }
    std::vector<uint8_t> bytes = mConnectivity.saveModel(true);
    NiPoint3 minimum;
    NiPoint3 maximum;
    modelBoundsOrZero(minimum, maximum);
    const NiPoint3 size = maximum - minimum;
    BBBMsg2020 record;
    // The movie hands its texts over as UTF-8.
    record.name = UIMovieArgs::Text(args, "name");
    record.description = UIMovieArgs::Text(args, "description");
    record.locked = UIMovieArgs::Number(args, "locked") == 1.0;
    record.moderate = UIMovieArgs::Number(args, "moderate") == 1.0;
    const GFxValue* isNew = args.FindMember("isNew");
    record.isNew = isNew != nullptr && isNew->GetBool();
    mSaver.saveProperly(record, std::move(bytes), NiPoint3(-size.x / 2.0f, 0.0f, -size.z / 2.0f),
                        NiPoint3(size.x / 2.0f, size.y, size.z / 2.0f));
}

void BBBManager::checkAutosave(uint32_t now)
{
    if (ClickStickCarries() || mPendingLoads != 0 || !mAutosaveSettled)
    {
        return;
    }
    // The clock wraps after 49.7 days: the next time is due once now has passed it by less than half the
    // range, and the first test after entry is due at once.
    if (!mAutosaveDueNow && static_cast<int32_t>(now - mNextAutosaveTime) < 0)
    {
        return;
    }
    mAutosaveDueNow = false;
    mNextAutosaveTime = now + kAutosavePeriod;
    takeAutosave();
}

void BBBManager::takeAutosave()
{
    // Until the stored autosave has been put back (or the server said there is none), the scene is not the
    // player's model and must not replace it.
    if (!mAutosaveSettled)
    {
        return;
    }
    std::vector<uint8_t> bytes;
    NiPoint3 minimum = NiPoint3::ZERO;
    NiPoint3 maximum = NiPoint3::ZERO;
    if (!mPlacedBricks.empty())
    {
        bytes = mConnectivity.saveModel(false);
        modelBoundsOrZero(minimum, maximum);
    }
    mSaver.doAutosave(bytes, minimum, maximum);
}

void BBBManager::CancelPendingSave()
{
    mSaver.cancelPendingSave();
}

void BBBManager::dumpBrickPhysics()
{
    BRIK::QVScene* scene = mConnectivity.GetScene();
    if (mPlacedBricks.empty() || scene == nullptr)
    {
        return;
    }
    SaveWorldHKX(kPhysicsDumpName, static_cast<const hkpWorld*>(scene->GetPhysicsWorld()));
}

void BBBManager::HandleSaveResponse(const uint8_t* packet, uint32_t length)
{
    if (mSaver.handleSaveResponse(packet, length) == B3Saver::Answer::ExplicitSaved && mActive)
    {
        // The model has become a blueprint: the build area is emptied and its bricks refunded.
        mConnectivity.clearAll();
        mUndo.Clear();
        clearScene(true);
    }
}

// ---- The autosave's load ----

void BBBManager::LoadAutosave()
{
    ++mPendingLoads;
    ++mAutosaveLoads;
    mAutosaveOpen = true;
    mAutosaveSettled = false;
    SendPacket(mTable, BlueprintBytes::LoadAutosaveRequest());
    BBBUI::SendTooltip(mTable, BBBUI::Localize(u"BBB_LOADING_AUTOSAVE"), 0.0);
}

void BBBManager::HandleAutosaveLoadResponse(const uint8_t* packet, uint32_t length)
{
    if (mAutosaveLoads == 0)
    {
        GetKynLogger().LogF(3, u"Autosave answer of %u bytes dropped: no autosave was asked for",
                            static_cast<unsigned>(length));
        return;
    }
    --mAutosaveLoads;
    --mPendingLoads;
    // Answers come in the order of the requests: only the last one answers the open request.
    const bool answersOpenRequest = mAutosaveLoads == 0 && mAutosaveOpen && mActive;
    if (answersOpenRequest)
    {
        mAutosaveOpen = false;
    }
    BlueprintBytes::AutosaveAnswer answer;
    if (!BlueprintBytes::ReadAutosaveAnswer(packet, length, answer))
    {
        GetKynLogger().LogF(3, u"Autosave answer of %u bytes dropped: too short for its fields",
                            static_cast<unsigned>(length));
        return;
    }
    if (!answersOpenRequest || !answer.found)
    {
        // Found 0: there is no stored model, so the scene may be autosaved from now on. Nothing is
        // brought back, and no later tip replaces the one that said so: it goes now.
        if (answersOpenRequest && !answer.found)
        {
            mAutosaveSettled = true;
            BBBUI::HideTooltip(mTable);
            GetKynLogger().LogF(2, u"No autosaved model to load");
        }
        return;
    }
    std::u16string text = BBBUI::Localize(u"BBB_LOADING_AUTOSAVE_DONE");
    double time = kDoneTime;
    std::vector<uint8_t> bytes;
    if (answer.dataLength != 0)
    {
        bool tooLarge = false;
        if (answer.truncated || !UncompressChunked(answer.data, answer.dataLength, bytes,
                                                   BlueprintBytes::kMaxModelBytes, &tooLarge))
        {
            GetKynLogger().LogF(3, u"Autosave of %u bytes is corrupt%s",
                                static_cast<unsigned>(answer.dataLength),
                                answer.truncated ? u" (longer than its packet)"
                                : tooLarge       ? u" (inflates past its cap)"
                                                 : u"");
            bytes.clear();
            text = BBBUI::Localize(u"BBB_AUTOSAVE_CORRUPT");
            time = 0.0;
        }
    }
    if (bytes.empty())
    {
        mUndo.Clear();
        returnClickStickContent();
        clearScene(true);
    }
    else
    {
        LoadModelBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
        mModelLoaded = 2;
        GetKynLogger().LogF(2, u"Autosaved model of %u bytes loaded", static_cast<unsigned>(bytes.size()));
    }
    BBBUI::SendTooltip(mTable, text, time);
    mAutosaveSettled = true;
    mSaver.SetLastAutosaveBytes(mConnectivity.saveModel(false));
    if (mPendingItem != 0)
    {
        const KYNOBJID item = mPendingItem;
        const int32_t type = mPendingItemType;
        mPendingItem = 0;
        mPendingItemType = kEmptyPendingItemType;
        useInventoryItem(item, type);
    }
}

// ---- Model items ----

void BBBManager::loadItem(KYNOBJID item, const std::u16string& fileName)
{
    mModelFileNames[item] = WStringToString(fileName);
    GFxValue box;
    box.GetOrCreateMember("dialog").SetString(kLoadDialog);
    box.GetOrCreateMember("confirmCB").SetString("FreeBuild_ConfirmLoadItem");
    box.GetOrCreateMember("cancelCB").SetString("FreeBuild_CancelLoadItem");
    box.GetOrCreateMember("isGameObjMsg").SetBoolean(false);
    box.GetOrCreateMember("itemID").SetString(std::to_string(static_cast<int64_t>(item)).c_str());
    box.GetOrCreateMember("visible").SetBoolean(true);
    BBBUI::SendService(mTable, "ToggleConfirmationBox", box);
}

void BBBManager::OnConfirmLoadItem(const GFxValue& args)
{
    KYNOBJID item = 0;
    if (!ParseItemID(UIMovieArgs::Text(args, "itemID"), item))
    {
        return;
    }
    const auto found = mModelFileNames.find(item);
    if (found == mModelFileNames.end())
    {
        return;
    }
    BBBUI::SendTooltip(mTable, BBBUI::Localize(u"BBB_LOADING_BLUEPRINT"), 0.0);
    // A pre-request: the file is fetched through the content manifest while the server answers.
    ResMgrRequestResourceMsg fetch;
    fetch.fileName = found->second;
    fetch.resourceKind = ResMgrRequestResourceMsg::kKindUserFile;
    fetch.loadThroughRenderer = 1;
    mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &fetch, KYN_MSG_SITE);
    SendPacket(mTable, BlueprintBytes::LoadItemRequest(item));
}

void BBBManager::HandleItemLoadResponse(const uint8_t* packet, uint32_t length)
{
    BlueprintBytes::ItemAnswer answer;
    if (!BlueprintBytes::ReadItemAnswer(packet, length, answer))
    {
        GetKynLogger().LogF(3, u"Model item answer of %u bytes dropped: too short for its fields",
                            static_cast<unsigned>(length));
        return;
    }
    const auto found = mModelFileNames.find(answer.item);
    if (answer.success && found != mModelFileNames.end())
    {
        loadQBXML(found->second);
    }
}

void BBBManager::loadQBXML(const std::string& name)
{
    ResMgrRequestResourceMsg request;
    request.fileName = name;
    request.resourceKind = ResMgrRequestResourceMsg::kKindUserFile;
    request.completion = &BBBManager::loadBlueprintCallback;
    request.completionContext = this;
    ++mPendingLoads;
    mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    if (request.requestID != -1)
    {
        mModelFileRequests.insert(request.requestID);
    }
}

void BBBManager::loadBlueprintCallback(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->completionContext == nullptr)
    {
        return;
    }
    auto* manager = static_cast<BBBManager*>(request->completionContext);
    manager->mModelFileRequests.erase(request->requestID);
    manager->modelFileArrived(request->fileData);
}

void BBBManager::modelFileArrived(const ResMgrFileData* file)
{
    if (mPendingLoads > mAutosaveLoads)
    {
        --mPendingLoads;
    }
    // Of two model files in flight only the last is put on the click stick; the autosave's load is counted
    // apart and holds no model file back.
    if (!mActive || mPendingLoads != mAutosaveLoads)
    {
        return;
    }
    if (file == nullptr || file->GetData() == nullptr || file->GetSize() <= 0)
    {
        BBBUI::SendTooltip(mTable, BBBUI::Localize(u"BBB_ERROR_LOADING_BLUEPRINT"), 0.0);
        return;
    }
    LoadModelBytes(file->GetData(), static_cast<uint32_t>(file->GetSize()), false);
    mModelLoaded = 1;
    BBBUI::SendTooltip(mTable, BBBUI::Localize(u"BBB_BLUEPRINT_LOADED"), kDoneTime);
}
