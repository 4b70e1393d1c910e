#include "kyngame/components/building/KynQBXMLHelper.h"

#include "BrickMessages.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/components/building/BrickVisualization.h"
#include "kyngame/components/building/BrickVisualizationArc.h"
#include "kyngame/components/building/BrickVisualizationFadeUp.h"
#include "kyngame/components/building/BrickVisualizationSwirl.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynscript/KYNGameObjProxy.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/BricksLoaded.h"
#include "gamemessages/GetZIM.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"
#include "kynutil/QBXLoader.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <set>
#include <unordered_map>

namespace
{
// Every model file read this run, by its name; an entry is never removed. The helpers of a model read its
// list here until they change their bricks.
std::map<std::u16string, std::shared_ptr<const BrickInfoList>>& ModelCache()
{
    static std::map<std::u16string, std::shared_ptr<const BrickInfoList>> cache;
    return cache;
}

// The model files asked for and not answered yet, by table and name: the request that reads the file and the
// helpers that asked for it after it, in their order. The objects of one model ask for its file together,
// before the first answer: one read answers them all, where a read for each would hold as many copies of the
// file until the answers arrive.
struct ModelWait
{
    int32_t requestID = -1;
    // Once its answer is being handed out, a helper asking again reads the file again, and those still in
    // line wait for that read instead.
    bool answered = false;
    std::deque<KynQBXMLHelper*> waiters;
};
using ModelWaitKey = std::pair<const KYNInterfaceTable*, std::u16string>;

std::map<ModelWaitKey, ModelWait>& ModelWaits()
{
    static std::map<ModelWaitKey, ModelWait> waits;
    return waits;
}

// The first helper in line for the read of that request, taken out of the line; null, the wait forgotten,
// when none is left (or the file's wait is another request's now).
KynQBXMLHelper* TakeNextWaiter(const ModelWaitKey& key, int32_t requestID)
{
    const auto wait = ModelWaits().find(key);
    if (wait == ModelWaits().end() || wait->second.requestID != requestID)
    {
        return nullptr;
    }
    if (wait->second.waiters.empty())
    {
        ModelWaits().erase(wait);
        return nullptr;
    }
    KynQBXMLHelper* next = wait->second.waiters.front();
    wait->second.waiters.pop_front();
    return next;
}

// SmashableElements' dropWeight by elementID, shared by every helper.
std::unordered_map<int32_t, int32_t>& DropWeightCache()
{
    static std::unordered_map<int32_t, int32_t> cache;
    return cache;
}

void RegisterCacheReset()
{
    static const bool registered = []
    {
        KYNComponentProcessValues::AddReset(&KynQBXMLHelper::ClearCaches);
        return true;
    }();
    (void)registered;
}
} // namespace

KynQBXMLHelper::RequestRecord::~RequestRecord() = default;

KynQBXMLHelper::KynQBXMLHelper(KYNInterfaceTable* table) : mTable(table)
{
    RegisterCacheReset();
}

KynQBXMLHelper::~KynQBXMLHelper()
{
    CancelAllResourceRequests();
    // The visualisation goes before the list: its last act deletes the brick objects the list still names.
    mVisualization.reset();
    ClearBrickList();
}

KYNInterfaceTable& KynQBXMLHelper::GetTable() const
{
    return TableOrProcess(mTable);
}

void KynQBXMLHelper::ClearCaches()
{
    ModelCache().clear();
    DropWeightCache().clear();
}

void KynQBXMLHelper::SetOwnerObject(KYNOBJID owner, ZIM ownerTemplate)
{
    mOwner = owner;
    mOwnerTemplate = ownerTemplate;
}

void KynQBXMLHelper::SetModelRotation(const NiQuaternion& rotation)
{
    rotation.ToRotation(mModelRotation);
}

void KynQBXMLHelper::SetVisualizationStyle(int32_t style)
{
    mVisualization.reset();
    switch (style)
    {
    case kStyleSwirl:
        mVisualization = std::make_unique<BrickVisualizationSwirl>(this);
        break;
    case kStyleArc:
        mVisualization = std::make_unique<BrickVisualizationArc>(this);
        break;
    default:
        mVisualization = std::make_unique<BrickVisualizationFadeUp>(this);
        break;
    }
    mVisualizationStyle = style;
}

void KynQBXMLHelper::CancelAllResourceRequests()
{
    StopWaiting();
    std::map<int32_t, std::unique_ptr<RequestRecord>> cancelled = std::move(mPending);
    mPending.clear();
    for (const auto& pending : cancelled)
    {
        ResMgrCancelRequestMsg cancel;
        cancel.requestID = pending.first;
        GetTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
        // Whoever waits for this read asks for the file itself; the others wait for that one's.
        const ModelWaitKey key{&GetTable(), pending.second->modelName};
        if (KynQBXMLHelper* next = TakeNextWaiter(key, pending.first))
        {
            next->mWaitingFor.clear();
            const int32_t requestID = next->SendModelRequest(key.second);
            ModelWaits()[key].requestID = requestID;
        }
    }
    // A cancelled request's completion never runs, so its record goes with it.
}

void KynQBXMLHelper::StopWaiting()
{
    if (mWaitingFor.empty())
    {
        return;
    }
    const auto wait = ModelWaits().find({&GetTable(), mWaitingFor});
    if (wait != ModelWaits().end())
    {
        std::erase(wait->second.waiters, this);
    }
    mWaitingFor.clear();
}

void KynQBXMLHelper::RequestBrickListForObject(KYNOBJID object)
{
    GameMsgWrapper<GetZIM> zim(object);
    SendToGameObjects(mTable, zim);
    RequestBrickList(zim.msg.objtemplate);
}

std::u16string KynQBXMLHelper::ModelFileName(ZIM templateID) const
{
    KYNGetTemplateComponentDataMsg rows;
    rows.templateID = templateID;
    rows.tableName = u"RenderComponent";
    std::u16string asset;
    if (GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE) && !rows.rows.empty())
    {
        GetDBValueWString(rows.rows.begin()->second.get(), u"RenderComponent", u"render_asset", asset);
    }
    if (asset.empty())
    {
        asset = u"default";
    }
    return u"brickModels/" + StripPath(asset, true, true) + u".qbxml";
}

void KynQBXMLHelper::RequestBrickList(ZIM templateID)
{
    RequestBrickListFromFile(ModelFileName(templateID));
}

void KynQBXMLHelper::RequestBrickListFromFile(const std::u16string& name)
{
    mModelName = name;
    const auto cached = ModelCache().find(name);
    if (cached != ModelCache().end())
    {
        ShareBrickList(cached->second);
        RecomputeLowestY();
        SendBricksLoaded();
        return;
    }
    StopWaiting();
    const auto asked = ModelWaits().find({&GetTable(), name});
    if (asked != ModelWaits().end() && !asked->second.answered)
    {
        asked->second.waiters.push_back(this);
        mWaitingFor = name;
        return;
    }
    const int32_t requestID = SendModelRequest(name);
    ModelWait& wait = ModelWaits()[{&GetTable(), name}];
    wait.requestID = requestID;
    wait.answered = false;
}

int32_t KynQBXMLHelper::SendModelRequest(const std::u16string& name)
{
    auto record = std::make_unique<RequestRecord>();
    record->helper = this;
    record->owner = std::make_unique<KYNGameObjProxy>(mOwner, nullptr, mTable);
    record->modelName = name;

    ResMgrRequestResourceMsg request;
    request.fileName = WStringToString(name);
    request.completion = &KynQBXMLHelper::ResMgrCallback_QBXML_Helper;
    request.completionContext = record.get();
    GetTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    mPending[request.requestID] = std::move(record);
    return request.requestID;
}

void KynQBXMLHelper::ResMgrCallback_QBXML_Helper(ResMgrRequestResourceMsg* completion)
{
    if (completion == nullptr || completion->completionContext == nullptr)
    {
        return;
    }
    auto* record = static_cast<RequestRecord*>(completion->completionContext);
    // The helper outlives its records: it cancels every outstanding request before it goes.
    KynQBXMLHelper& helper = *record->helper;
    const auto pending = helper.mPending.find(completion->requestID);
    if (pending == helper.mPending.end() || pending->second.get() != record)
    {
        return;
    }
    std::unique_ptr<RequestRecord> owned = std::move(pending->second);
    helper.mPending.erase(pending);
    const ModelWaitKey key{&helper.GetTable(), owned->modelName};
    const auto served = ModelWaits().find(key);
    if (served != ModelWaits().end() && served->second.requestID == completion->requestID)
    {
        served->second.answered = true;
    }
    if (owned->owner->Exists())
    {
        helper.OnModelFile(owned->modelName, *completion);
    }
    // Then the helpers that waited for this read, one at a time: answering one may end or add others.
    while (KynQBXMLHelper* next = TakeNextWaiter(key, completion->requestID))
    {
        next->mWaitingFor.clear();
        if (KYNGameObjProxy(next->mOwner, nullptr, next->mTable).Exists())
        {
            next->OnModelFile(key.second, *completion);
        }
    }
}

void KynQBXMLHelper::OnModelFile(const std::u16string& modelName, const ResMgrRequestResourceMsg& completion)
{
    // An answer for a model asked before the one last requested only fills the cache.
    const bool current = modelName == mModelName;
    const ResMgrFileData* file = completion.fileData.data();
    if (file != nullptr && file->GetData() != nullptr && file->GetSize() > 0)
    {
        // The objects of one model ask for its file together, before the first answer: that one is parsed
        // and its meshes asked for, the later ones take its list as a helper asking afterwards would.
        const auto cached = ModelCache().find(modelName);
        if (cached != ModelCache().end())
        {
            if (current)
            {
                ShareBrickList(cached->second);
                RecomputeLowestY();
                SendBricksLoaded();
            }
            return;
        }
        auto bricks = std::make_shared<BrickInfoList>();
        InitializeQBXMLData(*bricks, file->GetBytes(), false);
        if (bricks->empty())
        {
            GetKynLogger().LogF(3, u"Failed to parse QBXML: %s", modelName.c_str());
        }
        else
        {
            ModelCache()[modelName] = bricks;
        }
        if (!current)
        {
            return;
        }
        ShareBrickList(std::move(bricks));
        RecomputeLowestY();
        PreCacheBrickElements();
        SendBricksLoaded();
        return;
    }
    if (!current)
    {
        return;
    }
    if (completion.fileName == kDefaultModelPath)
    {
        GetKynLogger().LogF(3, u"Missing %S", completion.fileName.c_str());
        return;
    }
    RequestBrickListFromFile(StringToWString(kDefaultModelPath));
}

BrickInfoList& KynQBXMLHelper::InitializeQBXMLData(BrickInfoList& out, const std::vector<uint8_t>& bytes,
                                                   bool clearCache)
{
    PerfProfileScope scope("KynQBXMLHelper::InitializeQBXMLData");
    QBXLoader loader;
    loader.InitBrickList(bytes, mTable);
    out = std::move(loader.GetBrickList());
    if (clearCache)
    {
        DropWeightCache().clear();
    }
    for (BrickInfo& brick : out)
    {
        brick.dropWeight = DropWeightOf(brick.designID);
    }
    std::erase_if(out, [](const BrickInfo& brick) { return brick.dropWeight <= 0; });
    return out;
}

int32_t KynQBXMLHelper::DropWeightOf(int32_t designID)
{
    auto& cache = DropWeightCache();
    const auto known = cache.find(designID);
    if (known != cache.end())
    {
        return known->second;
    }
    int32_t weight = kDefaultDropWeight;
    KYNMsg5001 row;
    row.tableName = u"SmashableElements";
    row.keyColumn = u"elementID";
    row.key = designID;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    if (row.row != nullptr)
    {
        GetDBValueInt32(row.row, u"SmashableElements", u"dropWeight", weight);
    }
    cache.emplace(designID, weight);
    return weight;
}

void KynQBXMLHelper::PreCacheBrickElements()
{
    std::set<int32_t> seen;
    for (const BrickInfo& brick : GetBrickList())
    {
        if (!seen.insert(brick.designID).second)
        {
            continue;
        }
        ResMgrRequestResourceMsg request;
        request.fileName = "mesh/bricks/200_system/single_mesh/m" + std::to_string(brick.designID) + ".nif";
        GetTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    }
}

void KynQBXMLHelper::SendBricksLoaded()
{
    GameMsgWrapper<BricksLoaded> loaded(mOwner);
    loaded.msg.pLoader = this;
    SendToGameObjects(mTable, loaded);
}

void KynQBXMLHelper::RecomputeLowestY()
{
    const BrickInfoList& bricks = GetBrickList();
    if (bricks.empty())
    {
        mLowestY = 0.0f;
        return;
    }
    mLowestY = std::numeric_limits<float>::max();
    for (const BrickInfo& brick : bricks)
    {
        mLowestY = std::min(mLowestY, brick.position.y);
    }
}

int32_t KynQBXMLHelper::CountSpawnedBricks() const
{
    const BrickInfoList& bricks = GetBrickList();
    return static_cast<int32_t>(
        std::count_if(bricks.begin(), bricks.end(), [](const BrickInfo& brick) { return brick.spawned; }));
}

KYNOBJID KynQBXMLHelper::GetSpawnedObjectID(uint32_t index) const
{
    const BrickInfoList& bricks = GetBrickList();
    return index < bricks.size() ? bricks[index].spawnedObject : 0;
}

void KynQBXMLHelper::ShareBrickList(std::shared_ptr<const BrickInfoList> bricks)
{
    mSharedBricks = std::move(bricks);
    BrickInfoList().swap(mBricks);
}

BrickInfoList& KynQBXMLHelper::EditBrickList()
{
    if (mSharedBricks)
    {
        mBricks = *mSharedBricks;
        mSharedBricks.reset();
    }
    return mBricks;
}

void KynQBXMLHelper::ClearBrickList()
{
    mSharedBricks.reset();
    mBricks.clear();
}

void KynQBXMLHelper::SetBrickList(const BrickInfoList& bricks)
{
    CancelAllResourceRequests();
    ClearBrickList();
    mBricks = bricks;
}

void KynQBXMLHelper::ClearSpawnedFlags()
{
    const BrickInfoList& bricks = GetBrickList();
    if (std::none_of(bricks.begin(), bricks.end(), [](const BrickInfo& brick) { return brick.spawned; }))
    {
        return;
    }
    for (BrickInfo& brick : EditBrickList())
    {
        brick.spawned = false;
    }
}

void KynQBXMLHelper::SortBricksByHeight()
{
    const auto lower = [](const BrickInfo& a, const BrickInfo& b) { return a.position.y < b.position.y; };
    // A list in order already is left as it is (and shared, if it is).
    if (std::is_sorted(GetBrickList().begin(), GetBrickList().end(), lower))
    {
        return;
    }
    BrickInfoList& bricks = EditBrickList();
    std::stable_sort(bricks.begin(), bricks.end(), lower);
}

void KynQBXMLHelper::ShuffleBricks()
{
    const ShuffleDraw draw = mShuffleDraw ? mShuffleDraw : ShuffleDraw([] { return std::rand(); });
    BrickInfoList& bricks = EditBrickList();
    // Each place from the back takes one of the bricks not placed yet.
    for (size_t i = bricks.size(); i > 1; --i)
    {
        const auto j = static_cast<size_t>(static_cast<uint32_t>(draw()) % i);
        std::swap(bricks[i - 1], bricks[j]);
    }
}

void KynQBXMLHelper::MarkRandomBricksSpawned(float p)
{
    for (BrickInfo& brick : EditBrickList())
    {
        const float r = BrickMessages::RandomUnitFloat();
        if (r > p && !brick.spawned)
        {
            brick.spawned = true;
        }
    }
}

void KynQBXMLHelper::RemoveBrickByID(KYNOBJID id)
{
    const auto named = [id](const BrickInfo& b) { return b.spawnedObject == id; };
    if (std::any_of(GetBrickList().begin(), GetBrickList().end(), named))
    {
        BrickInfoList& bricks = EditBrickList();
        bricks.erase(std::find_if(bricks.begin(), bricks.end(), named));
    }
    BrickMessages::PostDeleteObject(GetTable(), id);
}
