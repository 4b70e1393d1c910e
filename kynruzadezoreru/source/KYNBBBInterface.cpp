/*
 * Answers build mode's messages and holds what they need: the manager, the brick id tables, the
 * raw brick archive and the model database opened from it. Startup makes the manager and fills the
 * id tables. The first Run asks the resource manager for the archive, a callback stores it, and
 * ReadModelBrickRecords opens the database from it when records are first wanted. iSendMessage
 * picks the case by message id and either answers from this state or passes the work to the
 * manager.
 */
#include "kynruzadezoreru/KYNBBBInterface.h"

#include "BBBUIMessages.h"

#include "kynruzadezoreru/B3Color.h"
#include "kynruzadezoreru/BBBDeactivateMsg.h"
#include "kynruzadezoreru/BBBGetBrickColorMsg.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"
#include "kynruzadezoreru/BBBLoadModelFileMsg.h"
#include "kynruzadezoreru/BBBMsg2001.h"
#include "kynruzadezoreru/BBBMsg2002.h"
#include "kynruzadezoreru/BBBMsg2003.h"
#include "kynruzadezoreru/BBBMsg2005.h"
#include "kynruzadezoreru/BBBMsg2006.h"
#include "kynruzadezoreru/BBBMsg2007.h"
#include "kynruzadezoreru/BBBMsg2010.h"
#include "kynruzadezoreru/BBBMsg2011.h"
#include "kynruzadezoreru/BBBMsg2013.h"
#include "kynruzadezoreru/BBBMsg2014.h"
#include "kynruzadezoreru/BBBMsg2017.h"
#include "kynruzadezoreru/BBBMsg2018.h"
#include "kynruzadezoreru/BBBMsg2021.h"
#include "kynruzadezoreru/BBBMsg2022.h"
#include "kynruzadezoreru/BBBMsg2023.h"
#include "kynruzadezoreru/BBBMsg2024.h"
#include "kynruzadezoreru/BBBMsg2025.h"
#include "kynruzadezoreru/BBBMsg2036.h"
#include "kynruzadezoreru/BBBMsg2038.h"
#include "kynruzadezoreru/BBBMsg2039.h"
#include "kynruzadezoreru/BBBMsg2040.h"
#include "kynruzadezoreru/BBBUseInventoryItemMsg.h"

#include "bricklib/QVDBS.h"
#include "bricklib/QVModule.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace
{
constexpr const char16_t* kBrickIDTable = u"BrickIDTable";
constexpr uint32_t kTooltipMs = 5000;
// A bit to test for in buildTypes, not a value to compare with: 6 contains it, 5 does not.
constexpr int32_t kBuildTypeBrickModel = 2;

struct ObjectKind
{
    const char16_t* name;
    int32_t kind;
};
constexpr ObjectKind kObjectKinds[] = {
    {u"Smashable", 4648}, {u"Springpad", 4818}, {u"Bouncer", 4852}, {u"QuickBuild", 6429}};

// For these templates the model's file name hangs on the single item, so it is asked for by item
// id and not worked out from the template.
bool IsPlayerBuiltModel(int32_t itemTemplate)
{
    return itemTemplate == 12 || itemTemplate == 2290 || itemTemplate == 6662;
}

// Three floats separated by white space, read as the file wrote them whatever the process's locale; a text
// that holds fewer, or anything else, leaves the point as it was.
void ReadPoint(const char16_t* text, NiPoint3& point)
{
    if (text == nullptr)
    {
        return;
    }
    std::string narrow;
    for (const char16_t* c = text; *c != u'\0'; ++c)
    {
        // Anything outside ASCII is no part of a number; it stops the read below.
        narrow.push_back(*c < 0x80 ? static_cast<char>(*c) : '\x7f');
    }
    // The numbers are gathered here first, so a failure at the second or third cannot leave the
    // point half changed.
    float values[3] = {};
    const char* at = narrow.data();
    const char* const end = narrow.data() + narrow.size();
    for (float& value : values)
    {
        while (at != end && std::isspace(static_cast<unsigned char>(*at)))
        {
            ++at;
        }
        // std::from_chars takes a minus sign but refuses a leading plus, so the plus is stepped
        // over by hand.
        if (at != end && *at == '+')
        {
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || next == at)
        {
            return;
        }
        at = next;
        // A number has to end at white space or at the end of the text: in "1.5,2,3" the comma
        // after 1.5 makes the whole text fail.
        if (at != end && !std::isspace(static_cast<unsigned char>(*at)))
        {
            return;
        }
    }
    // What follows the third number after white space is not looked at, so "1 2 3 4" gives (1, 2,
    // 3).
    point = NiPoint3(values[0], values[1], values[2]);
}

// A bone's place in model space: the translation and the rotation of its column-major transform.
void ReadBone(BRIK::QVModuleBone* bone, ModelBrickRecord& record)
{
    const BRIK::Matrix3D* transform = bone != nullptr ? bone->GetTransformation() : nullptr;
    if (transform == nullptr)
    {
        return;
    }
    const float* m = transform->m;
    record.position = NiPoint3(m[12], m[13], m[14]);
    NiMatrix3 rotation;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // In column-major storage the entry of a row and column sits at 4 * column + row, so
            // row 0, column 1 is m[4]; the fourth column, from m[12] on, is the translation read
            // above.
            rotation.SetEntry(row, column, m[4 * column + row]);
        }
    }
    record.rotation.FromRotation(rotation);
}

// The type of the fallback also sets the type returned, which is why GetObjectKindName passes a
// std::u16string and gets a copy of the name.
template <typename Map, typename Key, typename Value>
Value Lookup(const Map& map, const Key& key, Value missing)
{
    const auto found = map.find(key);
    return found != map.end() ? found->second : missing;
}
} // namespace

KYNBBBInterface::KYNBBBInterface(KYNInterfaceTable* table) : mTable(table), mOpenDatabase(&BRIK::CreateQVDBS)
{
}

KYNBBBInterface::~KYNBBBInterface()
{
    ReleaseMembers();
}

KYNInterfaceTable& KYNBBBInterface::Table() const
{
    // A null table at construction is allowed and means the global one, so the other methods go
    // through here and do not touch mTable.
    return mTable != nullptr ? *mTable : GetKYNInterfaceTable();
}

void KYNBBBInterface::Startup()
{
    mManager = new BBBManager(Table());
    mManager->CreateTools();
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kBrickIDTable;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE);
    for (const auto& entry : rows.msg.objects)
    {
        // Both start at zero for each row, so a value that is not found cannot carry over from the
        // row before.
        int32_t objectID = 0;
        int32_t brickID = 0;
        GetDBValueInt32(entry.second.get(), kBrickIDTable, u"KVObjectID", objectID);
        GetDBValueInt32(entry.second.get(), kBrickIDTable, u"BRIKBrickID", brickID);
        mBrickIDs.push_back(brickID);
        // emplace keeps an entry that is already there, so the first row wins in each direction.
        // With the rows (10, 300) and (11, 300), objects 10 and 11 both lead to brick 300, but
        // brick 300 leads back to object 10 alone.
        mTemplateToBrick.emplace(objectID, brickID);
        mBrickToTemplate.emplace(brickID, objectID);
    }
}

void KYNBBBInterface::Run(uint32_t timeMs, float frameTime)
{
    // Queued messages are worked off before the manager's frame, so that frame already sees what
    // they changed.
    ProcessMessageQueue();
    if (mManager != nullptr)
    {
        mManager->Frame(timeMs, frameTime);
    }
    if (mFirstRun)
    {
        // Cleared before the request goes out, so later runs do not ask again, even if the archive
        // never arrives.
        mFirstRun = false;
        requestQVAPIBrickDB();
    }
}

// Runs from both Shutdown and the destructor; the database pointer is set to null after its
// release so that the second pass does not release it again.
void KYNBBBInterface::ReleaseMembers()
{
    mManager = nullptr;
    mBrickArchive = nullptr;
    if (mModelDatabase != nullptr)
    {
        mModelDatabase->Release();
        mModelDatabase = nullptr;
    }
    B3Color::Destroy();
}

// Creates the colour table on first need, so a colour message can be answered without any earlier
// set-up.
B3Color& KYNBBBInterface::Colours()
{
    B3Color* colours = B3Color::Get();
    return colours != nullptr ? *colours : B3Color::Create(Table());
}

void KYNBBBInterface::Shutdown()
{
    ReleaseMembers();
}

void KYNBBBInterface::requestQVAPIBrickDB()
{
    std::error_code failed;
    // This overload reports failure through the error code instead of throwing; the path is then
    // empty and the request carries the archive name alone.
    std::string folder = std::filesystem::current_path(failed).string();
    ResMgrRequestResourceMsg request;
    request.fileName = folder + kBrickArchiveName;
    request.resourceKind = ResMgrRequestResourceMsg::kKindRawFile;
    request.completion = &KYNBBBInterface::OnBrickDBLoaded;
    // The callback gets no object of its own and finds this one through the bare pointer, so the
    // interface must still exist when the request completes.
    request.completionContext = this;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
}

void KYNBBBInterface::OnBrickDBLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->completionContext == nullptr)
    {
        return;
    }
    // Only the bytes are stored here; opening them as a database waits for ReadModelBrickRecords.
    static_cast<KYNBBBInterface*>(request->completionContext)->mBrickArchive = request->fileData;
}

// An object without a brick gives -1 and no log line, unlike the reverse lookup, which logs the
// miss before it returns -1.
int32_t KYNBBBInterface::GetBrickIDForGameID(int32_t objectID) const
{
    return Lookup(mTemplateToBrick, objectID, -1);
}

int32_t KYNBBBInterface::GetGameIDForBrickID(int32_t brickID) const
{
    const auto found = mBrickToTemplate.find(brickID);
    if (found == mBrickToTemplate.end())
    {
        GetKynLogger().LogF(3, u"Missing gameID for BrikBrick ID %i", brickID);
        return -1;
    }
    return found->second;
}

// Flattens a model into one record per part, not per brick: a brick of three parts gives three
// records with the same designID. The database is opened on the first call that finds the archive
// and kept for later ones. An empty list stands for a missing archive, a failed open or load, and
// a model without parts alike, so the caller cannot tell these apart.
std::vector<ModelBrickRecord> KYNBBBInterface::ReadModelBrickRecords(const std::string& bytes)
{
    if (mModelDatabase == nullptr)
    {
        if (mBrickArchive == nullptr || !mOpenDatabase)
        {
            return {};
        }
        mModelDatabase = mOpenDatabase(mBrickArchive->GetData(), mBrickArchive->GetSize(), u"Tessar", 0, 0);
        // The member stays null after a failed open, so the next call tries again.
        if (mModelDatabase == nullptr)
        {
            return {};
        }
    }
    // LoadModule is given a 32-bit size; the cast would cut a larger one down and only the front
    // of the data would be read.
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
    {
        return {};
    }
    BRIK::QVModule* module = mModelDatabase->LoadModule(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (module == nullptr)
    {
        return {};
    }
    std::vector<ModelBrickRecord> records;
    const uint32_t brickCount = module->GetNumberOfBricks();
    for (uint32_t brickIndex = 0; brickIndex < brickCount; ++brickIndex)
    {
        BRIK::QVModuleBrick* brick = module->GetBrick(brickIndex);
        if (brick == nullptr)
        {
            continue;
        }
        const uint32_t partCount = brick->GetNumberOfParts();
        for (uint32_t partIndex = 0; partIndex < partCount; ++partIndex)
        {
            BRIK::QVModulePart* part = brick->GetPart(partIndex);
            if (part == nullptr)
            {
                continue;
            }
            // The reference holds through the loops below because they grow this record's own
            // vectors and not the outer list.
            ModelBrickRecord& record = records.emplace_back();
            record.designID = static_cast<int32_t>(brick->GetDesignID());
            // The first bone alone places the part; a part without bones keeps the position and
            // rotation a new record starts with.
            ReadBone(part->GetNumberOfBones() > 0 ? part->GetBone(0) : nullptr, record);
            const uint32_t materialCount = part->GetNumberOfMaterials();
            record.materials.reserve(materialCount);
            for (uint32_t material = 0; material < materialCount; ++material)
            {
                record.materials.push_back(static_cast<int32_t>(part->GetMaterial(material)));
            }
            const uint32_t annotationCount = part->GetNumberOfBehaviors();
            for (uint32_t index = 0; index < annotationCount; ++index)
            {
                ModelBrickAnnotation& annotation = record.annotations.emplace_back();
                const char16_t* name = part->GetBehaviorName(index);
                annotation.name = name != nullptr ? name : u"";
                // A name outside kObjectKinds gets -1, and the annotation is kept all the same.
                annotation.kind = GetObjectKindForName(annotation.name);
                const uint32_t attributeCount = part->GetNumberOfBehaviorAttributes(index);
                for (uint32_t pair = 0; pair < attributeCount; ++pair)
                {
                    const char16_t* attribute = part->GetBehaviorAttributeName(index, pair);
                    // A string view cannot be made from a null pointer, so a nameless attribute is
                    // passed over before the comparison.
                    if (attribute == nullptr)
                    {
                        continue;
                    }
                    const std::u16string_view key(attribute);
                    if (key == u"Position")
                    {
                        ReadPoint(part->GetBehaviorAttributeValue(index, pair), annotation.position);
                    }
                    else if (key == u"Direction")
                    {
                        ReadPoint(part->GetBehaviorAttributeValue(index, pair), annotation.direction);
                        // Readers get a unit vector whatever length the file wrote: "0 2 0"
                        // becomes (0, 1, 0).
                        annotation.direction.Unitize();
                    }
                }
            }
        }
    }
    // The records hold copies, so the module can go now. The early returns above all happen before
    // a module has been loaded, so they have nothing to release.
    module->Release();
    return records;
}

void KYNBBBInterface::InitObjectKindTables()
{
    mKindNames.clear();
    mNameKinds.clear();
    for (const ObjectKind& kind : kObjectKinds)
    {
        mNameKinds.emplace(kind.name, kind.kind);
    }
    // Filled from mNameKinds, which therefore has to be complete first. The kinds in kObjectKinds
    // must stay distinct, or a name would be lost in this direction.
    for (const auto& [name, kind] : mNameKinds)
    {
        mKindNames.emplace(kind, name);
    }
}

std::u16string KYNBBBInterface::GetObjectKindName(int32_t kind)
{
    // Either lookup builds both tables when it finds its own empty, so no start-up step is needed.
    // Kind 4818 then gives "Springpad", and an unknown kind an empty name.
    if (mKindNames.empty())
    {
        InitObjectKindTables();
    }
    return Lookup(mKindNames, kind, std::u16string());
}

int32_t KYNBBBInterface::GetObjectKindForName(const std::u16string& name)
{
    if (mNameKinds.empty())
    {
        InitObjectKindTables();
    }
    return Lookup(mNameKinds, name, -1);
}

// Takes one of two ways: a player-built model's file name is asked for by item id, while for other
// items a path is put together from the template's render asset, provided its build types include
// a brick model. Without that bit the result is empty.
std::u16string KYNBBBInterface::GetQBXMLFileNameForInventoryItem(int32_t itemTemplate, KYNOBJID item)
{
    if (IsPlayerBuiltModel(itemTemplate))
    {
        KYNGetUserModelFileNamesMsg names;
        names.modelID = item;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &names, KYN_MSG_SITE);
        return names.modelFile;
    }
    KYNGetTemplateComponentDataMsg components;
    components.templateID = itemTemplate;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &components, KYN_MSG_SITE);
    int32_t buildTypes = 0;
    std::u16string asset;
    // The wanted columns belong to different components, so each row is tried for both; this
    // relies on a getter leaving its output alone when the row is not from its table.
    for (const auto& entry : components.rows)
    {
        GetDBValueInt32(entry.second.get(), u"ItemComponent", u"buildTypes", buildTypes);
        GetDBValueWString(entry.second.get(), u"RenderComponent", u"render_asset", asset);
    }
    if ((buildTypes & kBuildTypeBrickModel) == 0)
    {
        return {};
    }
    return u"brickModels/" + StripPath(asset, true, true) + u".qbxml";
}

// The first refusal that applies ends the call, so the order decides what the player is told: one
// who is smashed and also in an activity sees only the smashed tooltip. The editor test comes
// before the null test because it needs no manager.
void KYNBBBInterface::HandleBBBModeMessage(BBBMsg2001& message)
{
    LevelIsQMActiveMsg editor;
    // The result of the send is itself the answer; no field of the message is read afterwards.
    if (Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editor, KYN_MSG_SITE))
    {
        BBBUI::SendChat(Table(), u"You can't Ruzad Ez Oreru while you are Quillmarking.");
        return;
    }
    if (mManager == nullptr)
    {
        return;
    }
    if (mManager->PlayerIsSmashed())
    {
        BBBUI::SendTooltip(Table(), BBBUI::Localize(u"BBB_CANT_BUILD_WHILE_SMASHED"), kTooltipMs);
        return;
    }
    if (mManager->PlayerInActivity())
    {
        BBBUI::SendTooltip(Table(), BBBUI::Localize(u"BBB_FINISH_WHAT_YOU_ARE_DOING_FIRST"), kTooltipMs);
        return;
    }
    mManager->Activate(message);
}

// True means that the id is known, not that anything was done: without a manager the cases that
// need one still return true. Only an unknown id gives false. The message must not be null, and
// its id must match its real type, since the casts below are unchecked.
bool KYNBBBInterface::iSendMessage(BaseMessage* message)
{
    BBBManager* manager = mManager;
    switch (message->msgID)
    {
    case BBBMsg2001::kID:
        HandleBBBModeMessage(static_cast<BBBMsg2001&>(*message));
        return true;
    case BBBMsg2002::kID:
        if (manager != nullptr)
        {
            // Entering again with the manager's own entry message passes through the same refusals
            // as a fresh BBBMsg2001.
            HandleBBBModeMessage(manager->GetEntryMessage());
        }
        return true;
    case BBBMsg2003::kID:
        // Written in either case, so the sender reads false when there is no manager.
        static_cast<BBBMsg2003&>(*message).active = manager != nullptr && manager->IsActive();
        return true;
    case BBBDeactivateMsg::kID:
        if (manager != nullptr && manager->IsActive())
        {
            manager->Deactivate(static_cast<BBBDeactivateMsg&>(*message).leaveMode);
        }
        return true;
    case BBBMsg2005::kID:
        if (manager != nullptr)
        {
            // Any mode other than 0 goes back to 0, so from mode 1 this leads to 0 and not to 2.
            manager->SetBuildingMode(manager->GetBuildingMode() != 0 ? 0 : 2);
        }
        return true;
    case BBBMsg2006::kID:
        BBBManager::TestQV_PXM(Table());
        BBBUI::SendChat(Table(), u"QV_PXM subsystem tested");
        return true;
    case BBBMsg2007::kID:
        if (manager != nullptr)
        {
            // std::atoi gives 0 for text that does not begin with a number, and that 0 is passed
            // on like any design number.
            manager->putBrickOnClickStick(std::atoi(static_cast<BBBMsg2007&>(*message).designNumber));
        }
        return true;
    case BBBLoadModelFileMsg::kID:
        if (manager != nullptr)
        {
            manager->LoadModelFile(static_cast<BBBLoadModelFileMsg&>(*message).filePath);
        }
        return true;
    case BBBMsg2010::kID:
        if (manager != nullptr)
        {
            auto& generate = static_cast<BBBMsg2010&>(*message);
            generate.result = manager->generateModelFromQbxml(generate.modelFilePath);
        }
        return true;
    case BBBMsg2011::kID:
    {
        auto& read = static_cast<BBBMsg2011&>(*message);
        read.records = ReadModelBrickRecords(read.bytes);
        // Taken from the list alone, so a model that loads but has no parts also counts as not
        // found.
        read.found = !read.records.empty();
        return true;
    }
    case BBBUseInventoryItemMsg::kID:
        if (manager != nullptr && manager->IsActive())
        {
            const auto& use = static_cast<BBBUseInventoryItemMsg&>(*message);
            // An item marked afterAutosave is handed over as pending instead of being used at
            // once. Outside active build mode neither happens.
            if (use.afterAutosave)
            {
                manager->SetPendingItem(use.itemID, use.inventoryType);
            }
            else
            {
                manager->useInventoryItem(use.itemID, use.inventoryType);
            }
        }
        return true;
    case BBBMsg2013::kID:
    {
        auto& lookup = static_cast<BBBMsg2013&>(*message);
        lookup.brickID = GetBrickIDForGameID(lookup.objectID);
        return true;
    }
    case BBBMsg2014::kID:
    {
        auto& lookup = static_cast<BBBMsg2014&>(*message);
        lookup.objectID = GetGameIDForBrickID(lookup.brickID);
        return true;
    }
    case BBBGetRGBForBRIKColorIDMsg::kID:
    {
        auto& colour = static_cast<BBBGetRGBForBRIKColorIDMsg&>(*message);
        // Colour questions go to the colour table and not to the manager, so these four cases are
        // answered without one.
        Colours().getRGBA(colour.brickColorID, colour.red, colour.green, colour.blue, colour.alpha);
        return true;
    }
    case BBBGetBrickColorMsg::kID:
    {
        auto& colour = static_cast<BBBGetBrickColorMsg&>(*message);
        Colours().getRGBAForGameColor(colour.gameColorID, colour.red, colour.green, colour.blue,
                                      colour.alpha);
        return true;
    }
    case BBBMsg2017::kID:
    {
        auto& lookup = static_cast<BBBMsg2017&>(*message);
        lookup.brickColorID = Colours().getBrikColorForGameColor(lookup.gameColorID);
        return true;
    }
    case BBBMsg2018::kID:
    {
        auto& lookup = static_cast<BBBMsg2018&>(*message);
        lookup.gameColorID = Colours().getGameColorForBrikColor(lookup.brickColorID);
        return true;
    }
    case BBBMsg2021::kID:
        if (manager != nullptr)
        {
            manager->CancelPendingSave();
        }
        return true;
    case BBBMsg2022::kID:
        if (manager != nullptr)
        {
            manager->dumpBrickPhysics();
        }
        return true;
    case BBBMsg2023::kID:
    case BBBMsg2024::kID:
    case BBBMsg2025::kID:
        if (manager != nullptr)
        {
            // The three answers share a base that carries the packet and its length, so one cast
            // serves them all and the id then picks the handler. A new answer id added to these
            // labels needs its own branch, or it would end up with the item handler.
            const auto& answer = static_cast<BBBBlueprintAnswerMsg&>(*message);
            if (message->msgID == BBBMsg2023::kID)
            {
                manager->HandleSaveResponse(answer.packet, answer.length);
            }
            else if (message->msgID == BBBMsg2024::kID)
            {
                manager->HandleAutosaveLoadResponse(answer.packet, answer.length);
            }
            else
            {
                manager->HandleItemLoadResponse(answer.packet, answer.length);
            }
        }
        return true;
    case BBBMsg2036::kID:
    {
        auto& name = static_cast<BBBMsg2036&>(*message);
        name.fileName = GetQBXMLFileNameForInventoryItem(name.itemTemplate, name.itemID);
        return true;
    }
    case BBBMsg2038::kID:
    {
        auto& kind = static_cast<BBBMsg2038&>(*message);
        kind.name = GetObjectKindName(kind.kind);
        return true;
    }
    case BBBMsg2039::kID:
    {
        auto& kind = static_cast<BBBMsg2039&>(*message);
        kind.kind = GetObjectKindForName(kind.name);
        return true;
    }
    case BBBMsg2040::kID:
        if (manager != nullptr)
        {
            manager->MarkBudgetDirty();
        }
        return true;
    default:
        return false;
    }
}
