/*
 * Turns the messages of the editor's NPC form into database rows, and reads the game's tables back
 * to fill that form or preview an NPC. iSendMessage drives it: a new NPC goes through base types,
 * object, mannik, render and components messages in turn, since the last step registers the ids
 * that the earlier ones kept in members. A failed creation step clears m_valid, and the steps
 * after it refuse to work until new types or a new edit set it again. m_editing points the same
 * steps at an existing template. Reads go through the data cache, writes through stored
 * procedures.
 */
#include "kynlevel/editor/QMNPCCreator.h"

#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBEditorProcedures.h"
#include "database/KYNDBRowAccessors.h"
#include "database/KYNDBSession.h"
#include "gamemessages/AddItemToInventory.h"
#include "gamemessages/EquipItem.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/SetEyebrows.h"
#include "gamemessages/SetEyes.h"
#include "gamemessages/SetHairColor.h"
#include "gamemessages/SetHairStyle.h"
#include "gamemessages/SetLegs.h"
#include "gamemessages/SetMouth.h"
#include "gamemessages/SetTorso.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNMannikColors.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/ApplyNPCInventoryEditsQMMsg.h"
#include "kynlevel/CreateNPCRenderComponentQMMsg.h"
#include "kynlevel/LevelMsg7095.h"
#include "kynlevel/LevelMsg7098.h"
#include "kynlevel/LevelMsg7099.h"
#include "kynlevel/LevelMsg7100.h"
#include "kynlevel/LevelMsg7103.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/SubmitNPCComponentsQMMsg.h"
#include "kynlevel/SubmitNPCMannikComponentQMMsg.h"
#include "kynlevel/SubmitNPCObjectQMMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIMsg14038.h"
#include "kynui/UIMsg14062.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
constexpr const char16_t* kFailureTitle = u"NPC Creation Error";
constexpr float kUIFormLinePriority = 0.5f;
constexpr float kUIListsPriority = 0.1f;
constexpr float kDeletePriority = 1.0f;
constexpr float kErrorPriority = 1.0f;

// Component types of ComponentsRegistry.
constexpr int32_t kRenderComponent = 2;
constexpr int32_t kSkillComponent = 9;
constexpr int32_t kItemComponent = 11;
constexpr int32_t kVendorComponent = 16;
constexpr int32_t kInventoryComponent = 17;
constexpr int32_t kMannikComponentType = 35;

// Written after the keyword and after each field of a form line, so the last field is closed too
// and an empty field still holds its place.
constexpr char16_t kFieldEnd = u'\x1d';
// Takes the place of an empty icon path in the RENDER_COMPONENT line, so that its first field is
// not empty.
constexpr char16_t kEmptyIcon = u'\x1c';

// Works on the caller's own message object, which is how Rows, Row and SendSkillsToUI read their
// answers from it after the call. They ignore the result and go by what the message holds
// afterwards.
bool SendTo(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// Hands over ownership of the message, so the sender must not touch it afterwards. Used where no
// answer is needed: form texts, errors and the deletion of previews.
void PostTo(int32_t interfaceID, float priority, std::unique_ptr<BaseMessage> message)
{
    GetKYNInterfaceTable().PostInterfaceMessage(interfaceID, priority, std::move(message), KYN_MSG_SITE);
}

// Rows of a game-data table from the data cache: all of them for key -1, else those whose id is the key.
TMapMappedObjects Rows(const char16_t* table, int32_t key = -1)
{
    GameMsgWrapper<GetDataCacheObjects> query(0);
    query.msg.type = table;
    query.msg.key = key;
    SendTo(KYN_INTERFACE_GAMEOBJ, query);
    // Moved by hand, because returning a member of a local object copies it otherwise. A range-for
    // over Rows() keeps the temporary map alive until the loop ends, so row pointers taken inside
    // should not be kept beyond it.
    return std::move(query.msg.objects);
}

// The first row of a table whose id is the key; null without one.
const TMapTableColumns* Row(const char16_t* table, int32_t key)
{
    KYNMsg5001 query;
    query.tableName = table;
    query.key = key;
    // Preset so that a query without an answer gives null, which is how callers such as
    // SendAestheticsToUI recognise a missing row.
    query.row = nullptr;
    SendTo(KYN_INTERFACE_GAMEOBJ, query);
    return query.row;
}

// Presets the result with the fallback and lets the accessor overwrite it. Callers choose a
// fallback they can test afterwards, such as -1 for component ids and types.
int32_t Int(const TMapTableColumns* row, const char16_t* table, const char16_t* column, int32_t fallback)
{
    int32_t value = fallback;
    GetDBValueInt32(row, table, column, value);
    return value;
}

// An absent text and an empty one look the same to the callers.
std::u16string Text(const TMapTableColumns* row, const char16_t* table, const char16_t* column)
{
    std::u16string value;
    GetDBValueWString(row, table, column, value);
    return value;
}

std::u16string Decimal(int64_t value)
{
    return StringToWString(std::to_string(value));
}

// The message type must be named at the call, because it cannot be deduced from a lambda. fill
// runs before the message is sent and is not kept, so lambdas may capture the caller's locals by
// reference.
template <typename Message> void SendGameMessage(KYNOBJID target, const std::function<void(Message&)>& fill)
{
    GameMsgWrapper<Message> wrapper(target);
    fill(wrapper.msg);
    SendTo(KYN_INTERFACE_GAMEOBJ, wrapper);
}

// Decides whether an NPC has a mannik component. The mannik step and the components step must use
// the same test: the first writes the component, the second registers its id.
bool IsMannikKind(const std::u16string& subSubType)
{
    return subSubType == u"Mannik" || subSubType == u"Dwarf";
}
} // namespace

// The slot map ties the equipLocation texts of ItemComponent to indexes of m_accessories and
// m_previewIDs, so its values must stay below kSlotCount. Without a colourCount function the count
// comes from KYNMannikColors, read at each call and not here, so building the object does not
// touch the colour table.
QMNPCCreator::QMNPCCreator(std::function<int32_t()> colourCount)
    : m_slotIndex{{u"hair", 0},  {u"special_l", 1}, {u"special_r", 2},
                  {u"chest", 3}, {u"clavicle", 4},  {u"legs", 5}},
      m_colourCount(std::move(colourCount))
{
    if (!m_colourCount)
        m_colourCount = []
        { return static_cast<int32_t>(KYNMannikColors::Instance().GetColourSet(2, 0).colourIDs.size()); };
}

// The connection may be gone by now; nothing of it is held between messages.
QMNPCCreator::~QMNPCCreator() = default;

// The first connection stays: a second one is ignored until Shutdown has dropped it, and null is
// ignored as well.
void QMNPCCreator::SetDBConnection(KYNDBConnectionManager* database)
{
    if (m_database == nullptr && database != nullptr)
        m_database = database;
}

// Drops the pointer without closing the connection. CallProcedure fails from then on until
// SetDBConnection gives a new one.
void QMNPCCreator::Shutdown()
{
    m_database = nullptr;
}

// Casts each message by its id, so the id and the type named in a case must belong together. Ids
// without a case are ignored and the answer is true either way; failures show up as posted errors
// and in m_valid.
bool QMNPCCreator::iSendMessage(BaseMessage& message)
{
    switch (message.msgID)
    {
    case 7091:
        InitializeNPCCreateGUI();
        break;
    case SubmitNPCMannikComponentQMMsg::kID:
    {
        const auto& submit = static_cast<SubmitNPCMannikComponentQMMsg&>(message);
        std::array<int32_t, 8> appearance{};
        for (size_t i = 0; i < appearance.size(); ++i)
            appearance[i] = static_cast<int32_t>(submit.appearance[i]);
        CreateNewNPCMannikComponent(appearance, submit.texts);
        break;
    }
    case SubmitNPCObjectQMMsg::kID:
    {
        const auto& submit = static_cast<SubmitNPCObjectQMMsg&>(message);
        CreateNewNPCObject(submit.text1, submit.text2);
        break;
    }
    case LevelMsg7095::kID:
    {
        const auto& types = static_cast<LevelMsg7095&>(message);
        // A new NPC: an earlier failure no longer refuses it.
        m_valid = true;
        m_editing = false;
        SetNPCBaseTypes(types.text1, types.text2, types.text3);
        break;
    }
    case CreateNPCRenderComponentQMMsg::kID:
    {
        const auto& render = static_cast<CreateNPCRenderComponentQMMsg&>(message);
        CreateNewNPCRenderComponent(render.text1, render.text2, static_cast<int32_t>(render.value));
        break;
    }
    case SubmitNPCComponentsQMMsg::kID:
    {
        const auto& components = static_cast<SubmitNPCComponentsQMMsg&>(message);
        CreateNewNPCComponents(components.components, components.value1, components.value2);
        // Every way out of the step ends its transaction; this only guards the session for the other tools.
        RollbackTransaction();
        break;
    }
    case LevelMsg7098::kID:
        InsertNPCSkills(static_cast<LevelMsg7098&>(message).value);
        break;
    case LevelMsg7099::kID:
        EditNPCVendorComponent(static_cast<LevelMsg7099&>(message).value);
        break;
    case LevelMsg7100::kID:
    {
        const auto& edit = static_cast<LevelMsg7100&>(message);
        m_valid = true;
        // Runs while m_editing and m_editedTemplate still hold their old values, so the template
        // is passed as a parameter. It also sets the base types and m_editedMannik when it finds
        // them, and the edit steps use those later.
        populateGUIWithExistingVals(edit.templateID);
        m_editedTemplate = edit.templateID;
        m_selectedObject = edit.objectID;
        m_editing = true;
        break;
    }
    // Leaves edit mode: -1 stands for no template and 0 for no object. The base types are kept.
    case 7101:
        m_editing = false;
        m_editedTemplate = -1;
        m_selectedObject = 0;
        break;
    case LevelMsg7103::kID:
    {
        const auto& preview = static_cast<LevelMsg7103&>(message);
        PreviewAppearance(preview.values[0], preview.values[1], preview.values[2]);
        break;
    }
    case ApplyNPCInventoryEditsQMMsg::kID:
    {
        const auto& items = static_cast<ApplyNPCInventoryEditsQMMsg&>(message);
        // The flag chooses between writing the accessories to the edited template's inventory and
        // just showing them on the selected object.
        if (items.flag)
            ApplyEditsToInventoryComponent(items.items);
        else
            PreviewAccessories(items.items);
        break;
    }
    case 7105:
        ClearDisplayMannikOfAllAccessories(-1);
        break;
    default:
        break;
    }
    return true;
}

// ---- Look-ups ----

void QMNPCCreator::getMatchingFieldFromNPCDataTable(const std::u16string& column, int32_t* number,
                                                    std::u16string* text)
{
    // The three base types are the key of the look-up, so SetNPCBaseTypes or the loading of a
    // template must have filled them. If one is empty, m_valid is cleared and the output keeps the
    // caller's preset, which is why callers preset something they can test: -1, 0 or an empty
    // path.
    if (m_npcType.empty() || m_npcSubtype.empty() || m_npcSubSubType.empty() || column.empty())
    {
        m_valid = false;
        return;
    }
    for (const auto& [key, row] : Rows(u"NPCCreateData"))
    {
        const TMapTableColumns* columns = row.get();
        if (Text(columns, u"NPCCreateData", u"NPCtype") != m_npcType ||
            Text(columns, u"NPCCreateData", u"Subtype") != m_npcSubtype ||
            Text(columns, u"NPCCreateData", u"SubSubType") != m_npcSubSubType)
            continue;
        // The first matching row ends the search, and number wins over text if both are given. A
        // column that yields nothing does not clear m_valid, so callers have to check the value
        // itself as well.
        if (number != nullptr)
        {
            GetDBValueInt32(columns, u"NPCCreateData", column.c_str(), *number);
            return;
        }
        if (text != nullptr)
        {
            GetDBValueWString(columns, u"NPCCreateData", column.c_str(), *text);
            return;
        }
        break;
    }
    // Reached when no row has the three types, or when the caller gave nowhere to put the value.
    m_valid = false;
}

// Compares the exact text, case included, and stops at the first match. It clears m_valid itself,
// so after a duplicate the later steps are refused until types are set again or an edit begins.
bool QMNPCCreator::CheckDuplicatedName(const std::u16string& name)
{
    for (const auto& [key, row] : Rows(u"Objects"))
        if (Text(row.get(), u"Objects", u"name") == name)
        {
            m_valid = false;
            return true;
        }
    return false;
}

// Maps the description of an animation set, the text the form gets from
// GetAvailableAnimationGroups, to its group id. -1 means that no row has the description; the
// render step then leaves the parameter out.
int32_t QMNPCCreator::getAnimationGroupID(const std::u16string& description)
{
    for (const auto& [key, row] : Rows(u"AnimationIndex"))
        if (Text(row.get(), u"AnimationIndex", u"description") == description)
            return Int(row.get(), u"AnimationIndex", u"animationGroupID", 0);
    return -1;
}

// Searches the slots in ascending order, so a key present in two of them gives the lower one. The
// outputs are written on success alone. Keys must have the form built by PopulateAccessoryMaps:
// name, ';' and icon.
bool QMNPCCreator::FindAccessory(const std::u16string& key, int32_t& slot, int32_t& templateID) const
{
    for (int32_t index = 0; index < kSlotCount; ++index)
    {
        const auto found = m_accessories[static_cast<size_t>(index)].find(key);
        if (found != m_accessories[static_cast<size_t>(index)].end())
        {
            slot = index;
            templateID = found->second;
            return true;
        }
    }
    return false;
}

// Skips "none" and unknown keys without an error, so params that stay empty tell the callers that
// no accessory was chosen.
void QMNPCCreator::AddInventoryParameters(const std::array<std::u16string, kSlotCount>& keys,
                                          std::vector<KynNamedValue>& params) const
{
    for (const std::u16string& key : keys)
    {
        int32_t slot = 0;
        int32_t templateID = 0;
        if (key == u"none" || !FindAccessory(key, slot, templateID))
            continue;
        // Slots count from 0 but the parameter names from 1: a key found in the chest slot, index
        // 3, with template 4001 gives item4CompVal = 4001. The slot is the one whose map holds the
        // key, not the key's place in the array.
        params.emplace_back(u"item" + Decimal(slot + 1) + u"CompVal", templateID);
    }
}

// ---- Stored procedures ----

bool QMNPCCreator::CallProcedure(const char16_t* procedure, const std::vector<KynNamedValue>& params,
                                 bool inTransaction, int32_t* newID)
{
    // Without a connection the call fails quietly, with no log entry.
    if (m_database == nullptr)
        return false;
    // The first transactional call opens the transaction and later ones join it through
    // m_transaction, so the skill, vendor, inventory and registry rows of the components step
    // stand or fall together. Calls without inTransaction pass kNoTransaction even while one is
    // open.
    if (inTransaction && m_transaction == KYNDBSource::kNoTransaction)
        m_transaction = m_database->BeginTransaction();
    const int64_t key = inTransaction ? m_transaction : KYNDBSource::kNoTransaction;
    // Going on without a key would write outside a transaction, where a later failure could not
    // roll the row back.
    if (inTransaction && key == KYNDBSource::kNoTransaction)
    {
        GetKynLogger().LogF(3, u"NPC creator: no transaction for %s; nothing is written", procedure);
        return false;
    }
    TMapMappedObjects answer;
    int32_t rows = 0;
    const int32_t status = m_database->Call(answer, procedure, params, key, rows);
    if (status != KYNDBSession::kSuccess)
    {
        GetKynLogger().LogF(3, u"NPC creator: the procedure %s failed", procedure);
        return false;
    }
    // A null newID means that the caller needs no answer, so the status is enough. With newID, a
    // call that succeeds but answers no row counts as failed, because the next steps depend on the
    // id.
    if (newID == nullptr)
        return true;
    if (answer.empty())
        return false;
    // Our bodies answer the id in a named column (a PostgreSQL function's answer needs a name); the game
    // server's own procedures answer it unnamed.
    const TMapTableColumns* row = answer.begin()->second.get();
    for (const char16_t* column : {kEditorNewIDColumn, u""})
    {
        int64_t wide = 0;
        // The id may arrive in either width, so a column is tried as 32 bits first and then as 64
        // bits, narrowed to int32_t. Just the first row of the answer is looked at.
        if (GetDBValueInt32(row, u"", column, *newID))
            return true;
        if (GetDBValueInt64(row, u"", column, wide))
        {
            *newID = static_cast<int32_t>(wide);
            return true;
        }
    }
    return false;
}

void QMNPCCreator::CommitTransaction()
{
    if (m_transaction == KYNDBSource::kNoTransaction)
        return;
    // The key is forgotten before the commit, so the RollbackTransaction that follows the
    // components step finds nothing left to end, whether the commit succeeded or not.
    const int64_t key = m_transaction;
    m_transaction = KYNDBSource::kNoTransaction;
    if (m_database != nullptr && !m_database->CommitTransaction(key))
    {
        m_valid = false;
        DisplayCreateFailureMessage(kFailureTitle,
                                    u"the NPC's rows could not be committed. Terminating procedure");
    }
}

// Does nothing without an open transaction, so it may be called after a commit or after an earlier
// rollback.
void QMNPCCreator::RollbackTransaction()
{
    if (m_transaction == KYNDBSource::kNoTransaction)
        return;
    const int64_t key = m_transaction;
    m_transaction = KYNDBSource::kNoTransaction;
    if (m_database != nullptr)
        m_database->RollbackTransaction(key);
}

// Ends the open transaction, if there is one, and then posts the error. It leaves m_valid alone: a
// caller that wants the later steps refused clears it beforehand.
void QMNPCCreator::Fail(const std::u16string& text)
{
    RollbackTransaction();
    DisplayCreateFailureMessage(kFailureTitle, text);
}

void QMNPCCreator::DisplayCreateFailureMessage(const std::u16string& title, const std::u16string& text)
{
    std::unique_ptr<QMDisplayErrorsMsg> error = QMDisplayErrorsMsg::Create();
    error->title = title;
    error->text = text;
    PostTo(KYN_INTERFACE_LEVEL, kErrorPriority, std::move(error));
}

// ---- Creating ----

void QMNPCCreator::SetNPCBaseTypes(const std::u16string& type, const std::u16string& subtype,
                                   const std::u16string& subSubType)
{
    // Types chosen in the form describe a new NPC, so edit mode ends here. Loading an existing
    // template sets the types through SetTypeValsFromTemplateIDRef instead, which leaves the mode
    // as it is.
    m_editing = false;
    m_npcType = type;
    m_npcSubtype = subtype;
    m_npcSubSubType = subSubType;
}

// Writes the object row and keeps its id in m_objectID, under which the components step registers
// everything else. The call runs outside that step's transaction, so the rollback there does not
// cover this row.
void QMNPCCreator::CreateNewNPCObject(const std::u16string& name, const std::u16string& description)
{
    // An NPC being edited would find its own name in Objects and be refused, so the check is for
    // new ones.
    if (!m_editing && CheckDuplicatedName(name))
    {
        Fail(u"QMNPCCreator::CheckDuplicatedName() A unique name is required, terminating process");
        return;
    }
    if (!m_valid)
    {
        Fail(u"QMNPCCreator::CreateNewNPCObject() invalid insertion, terminating process");
        return;
    }
    // The preset catches both a missing row and a column that yields nothing; in either case the
    // value is still -1 afterwards.
    int32_t npcCreateID = -1;
    getMatchingFieldFromNPCDataTable(u"npcCreateID", &npcCreateID, nullptr);
    if (npcCreateID == -1)
    {
        Fail(
            u"The NPC type id returned from NPCCreateData table was invalid or not found. object will not be "
            u"created");
        return;
    }
    std::vector<KynNamedValue> params = {
        {u"objectname", name}, {u"placeable", 1}, {u"npcTemplateID", npcCreateID}};
    if (m_npcType == u"MissionGiver")
    {
        // The mark is added once: "Hello" becomes "__MG__Hello", while a description loaded for
        // editing that already contains it is kept as it is. It counts wherever it stands in the
        // text.
        const std::u16string marked =
            description.find(u"__MG__") == std::u16string::npos ? u"__MG__" + description : description;
        params.emplace_back(u"description", marked);
        params.emplace_back(u"typelabel", std::u16string(u"NPC"));
    }
    else
    {
        params.emplace_back(u"typelabel", std::u16string(u"UserGeneratedNPCs"));
        params.emplace_back(u"description", description);
    }
    // Tells the procedure which object is being edited; a new NPC goes without the parameter.
    if (m_editing && m_editedTemplate != -1)
        params.emplace_back(u"objectid", m_editedTemplate);
    if (!CallProcedure(u"NPCCreate_Object_Insert", params, false, &m_objectID))
    {
        m_valid = false;
        Fail(u"the m_objectID received from the Object Table insertion were invalid");
    }
}

// Other kinds of NPC pass through without an error and without a mannik. The decals arrive as
// paths and are turned into ids, 0 for a path not found, while the numbers are picked by index: 0
// hair colour, 1 hair style, 5 chest and 7 legs. The new id goes to m_mannikComponent for the
// components step.
void QMNPCCreator::CreateNewNPCMannikComponent(const std::array<int32_t, 8>& appearance,
                                               const std::array<std::u16string, 4>& decals)
{
    if (!m_valid || !IsMannikKind(m_npcSubSubType))
        return;
    const int32_t eyebrows = GetDecalIDByPath(decals[0], 1);
    const int32_t eyes = GetDecalIDByPath(decals[1], 2);
    const int32_t mouth = GetDecalIDByPath(decals[2], 3);
    const int32_t torsoDecal = GetDecalIDByPath(decals[3], 4);
    std::vector<KynNamedValue> params = {{u"npchead", 0},
                                         {u"npcchest", appearance[5]},
                                         {u"npclegs", appearance[7]},
                                         {u"npchairstyle", appearance[1]},
                                         {u"npchaircolor", appearance[0]},
                                         {u"npcchestdecal", torsoDecal},
                                         {u"npcheadcolor", 0},
                                         {u"npclefthand", 0},
                                         {u"npcrighthand", 0},
                                         {u"npceyebrowstyle", eyebrows},
                                         {u"npceyesstyle", eyes},
                                         {u"npcmouthstyle", mouth}};
    // m_editedMannik was remembered by SendAestheticsToUI when the template was loaded into the
    // form.
    if (m_editing)
        params.emplace_back(u"mannikidtoedit", m_editedMannik);
    if (!CallProcedure(u"Mannik_Component_Insert", params, false, &m_mannikComponent))
    {
        m_valid = false;
        Fail(u"the m_mannikComponent received from the Mannik Component Table insertion was invalid. "
             u"Terminating procedure");
    }
}

// Takes the render asset from the row of the NPC's base types, not from the form, and keeps the
// new id in m_renderID for the components step. Markers for "nothing chosen" are not passed on: an
// icon of "none" or an animation group of -1 just leaves its parameter out.
void QMNPCCreator::CreateNewNPCRenderComponent(const std::u16string& iconPath,
                                               const std::u16string& animationSet, int32_t shaderID)
{
    if (!m_valid)
        return;
    std::u16string renderPath;
    getMatchingFieldFromNPCDataTable(u"RenderAsset", nullptr, &renderPath);
    if (renderPath.empty())
    {
        m_valid = false;
        Fail(u"the renderAssetPath returned from NPCCreateData table component insertion is invalid. "
             u"terminating "
             u"procedure");
        return;
    }
    const int32_t animationGroup = getAnimationGroupID(animationSet);
    // Stays -1 for a new NPC and for an edited template without a registered render component;
    // ComponentIDVal is then left out. With several matching rows the last one counts.
    int32_t renderComponent = -1;
    if (m_editing)
        for (const auto& [key, row] : Rows(u"ComponentsRegistry"))
            if (Int(row.get(), u"ComponentsRegistry", u"id", -1) == m_editedTemplate &&
                Int(row.get(), u"ComponentsRegistry", u"component_type", -1) == kRenderComponent)
                renderComponent = Int(row.get(), u"ComponentsRegistry", u"component_id", -1);

    bool answered = false;
    // Component 0 is shared by the player figures, as the text says, so an edit of it must not
    // reach the procedure. answered stays false, so the general failure below follows, clears
    // m_valid and posts a second message.
    if (m_editing && renderComponent == 0)
        DisplayCreateFailureMessage(kFailureTitle,
                                    u"the type ID used to edit the render component came back as "
                                    u"0. This would edit all player figs - bad");
    else
    {
        std::vector<KynNamedValue> params = {{u"renderPath", renderPath}};
        if (iconPath != u"none")
            params.emplace_back(u"iconPath", iconPath);
        params.emplace_back(u"shaderID", shaderID);
        if (animationGroup != -1)
            params.emplace_back(u"animationGroupID", animationGroup);
        params.emplace_back(u"fadeVal", 1);
        if (m_editing && renderComponent != -1)
            params.emplace_back(u"ComponentIDVal", renderComponent);
        // Vendors and mission givers each get an effect id of their own; other types are sent
        // without effect1ID.
        if (m_npcType == u"Vendor")
            params.emplace_back(u"effect1ID", 69);
        else if (m_npcType == u"MissionGiver")
            params.emplace_back(u"effect1ID", 93);
        answered = CallProcedure(u"NPCCreate_Render_Insert", params, false, &m_renderID);
    }
    if (!answered)
    {
        m_valid = false;
        Fail(u"the m_renderID received from the Render Component Table insertion was invalid. Terminating "
             u"procedure");
    }
}

// The last step: it needs the ids left by the object and render steps and, for a mannik kind, by
// the mannik step. The registry row is written after the skill, vendor and inventory rows because
// it names their ids. Once something has been written, the ways out lead through a rollback or
// through the commit at the end.
void QMNPCCreator::CreateNewNPCComponents(const std::array<std::u16string, kSlotCount>& keys,
                                          int32_t lootIndex, int32_t skillID)
{
    if (!m_valid)
        return;
    const bool mannik = IsMannikKind(m_npcSubSubType);
    int32_t physics = 0;
    int32_t physicsType = 0;
    int32_t destructible = 0;
    int32_t script = 0;
    getMatchingFieldFromNPCDataTable(u"PhysicsReference", &physics, nullptr);
    getMatchingFieldFromNPCDataTable(u"PhysicsTypeRef", &physicsType, nullptr);
    getMatchingFieldFromNPCDataTable(u"DestructableReference", &destructible, nullptr);
    getMatchingFieldFromNPCDataTable(u"ScriptReference", &script, nullptr);
    // 0 means missing here, as the values start at 0 and keep it when the look-up fails. script is
    // left out of the test because an NPC may have none; it is then registered with hasScript 0.
    if (destructible == 0 || physicsType == 0 || physics == 0)
    {
        m_valid = false;
        Fail(u"The physicsComponent, physicsGroup, or destructableComponent returned from the "
             u"NPCCreateDataTable was invalid. terminating procedure.");
        return;
    }
    const bool vendor = m_npcType == u"Vendor";
    int32_t vendorComponent = -1;
    if (vendor)
    {
        // Without a loot index from the form, the vendor component of the base types is used;
        // otherwise one is found or inserted for that index. Both ways tell a failure by -1.
        if (lootIndex == -1)
            getMatchingFieldFromNPCDataTable(u"VendorReference", &vendorComponent, nullptr);
        else
            vendorComponent = CreateVendorComponent(lootIndex);
        if (vendorComponent == -1)
        {
            m_valid = false;
            Fail(u"The vendor component ID returned from the NPCCreateDataTable was invalid. terminating "
                 u"procedure.");
            return;
        }
    }
    const bool missionGiver = m_npcType == u"MissionGiver";
    // An edit adds the skill to the template that was loaded, a new NPC to the object just
    // inserted.
    const int32_t templateID = m_editing ? m_editedTemplate : m_objectID;
    if (skillID != -1 && !CallProcedure(u"NPCCreate_Skills_Insert",
                                        {{u"objectID", templateID}, {u"skillsID", skillID}}, true, nullptr))
    {
        m_valid = false;
        Fail(u"the NPC's skill could not be written. Terminating procedure");
        return;
    }
    const int32_t inventory = CreateInventoryComponent(keys);
    // CreateInventoryComponent answers -1 both for no accessories and for a failure, so m_valid
    // has to decide. On a failure it has already rolled back and reported.
    if (!m_valid)
        return;

    std::vector<KynNamedValue> params;
    if (mannik)
        params.emplace_back(u"mannikCompVal", m_mannikComponent);
    // The flags are derived from the values beside them: a script of 0 gives hasScript 0, a skill
    // of -1 gives hasSkill 0. An NPC that is no vendor sends vendorCompVal -1 together with
    // isVendor 0.
    params.insert(params.end(), {{u"isMannik", mannik ? 1 : 0},
                                 {u"isMissionGiver", missionGiver ? 1 : 0},
                                 {u"objectID", m_objectID},
                                 {u"renderCompVal", m_renderID},
                                 {u"physicsCompID", physicsType},
                                 {u"physicsCompVal", physics},
                                 {u"scriptCompVal", script},
                                 {u"destroyableCompVal", destructible},
                                 {u"hasScript", script != 0 ? 1 : 0},
                                 {u"hasSkill", skillID != -1 ? 1 : 0},
                                 {u"isVendor", vendor ? 1 : 0},
                                 {u"vendorCompVal", vendorComponent}});
    if (inventory != -1)
    {
        params.emplace_back(u"hasAccessories", 1);
        params.emplace_back(u"inventoryID", inventory);
    }
    if (!CallProcedure(u"NPCCreate_ComponentReg_Insert", params, true, nullptr))
    {
        m_valid = false;
        Fail(u"the NPC's components could not be registered. Terminating procedure");
        return;
    }
    // Nothing of this step is final before this point. If the commit fails, CommitTransaction
    // clears m_valid and posts the error itself.
    CommitTransaction();
}

// Shares one component among vendors with the same loot: if a row with id 5 has loot index 40,
// asking for 40 gives 5 and writes nothing. Otherwise a row is inserted within the components
// step's transaction. On -1 the caller rolls back and reports.
int32_t QMNPCCreator::CreateVendorComponent(int32_t lootIndex)
{
    if (!m_valid)
        return -1;
    for (const auto& [key, row] : Rows(u"VendorComponent"))
    {
        const int32_t id = Int(row.get(), u"VendorComponent", u"id", -1);
        if (id != -1 && Int(row.get(), u"VendorComponent", u"LootMatrixIndex", -1) == lootIndex)
            return id;
    }
    int32_t id = -1;
    if (!CallProcedure(u"NPCCreate_VendorComp_Insert", {{u"LootMatrixIndex", lootIndex}}, true, &id))
        return -1;
    return id;
}

// Gives -1 without calling the procedure when no accessory was chosen. Unlike
// CreateVendorComponent it clears m_valid and reports a failure itself, so its caller must not
// report it again.
int32_t QMNPCCreator::CreateInventoryComponent(const std::array<std::u16string, kSlotCount>& keys)
{
    if (!m_valid)
        return -1;
    std::vector<KynNamedValue> params;
    AddInventoryParameters(keys, params);
    if (params.empty())
        return -1;
    int32_t id = -1;
    if (!CallProcedure(u"NPCCreate_Inventory_Insert", params, true, &id))
    {
        m_valid = false;
        Fail(u"the NPC's inventory could not be written. Terminating procedure");
        return -1;
    }
    return id;
}

// Here 0 means no skill, whereas the components step uses -1 for that. The row is written by
// itself, outside a transaction.
void QMNPCCreator::InsertNPCSkills(int32_t skillID)
{
    if (skillID == 0)
        return;
    CallProcedure(u"NPCCreate_Skills_Insert",
                  {{u"objectID", m_editing ? m_editedTemplate : m_objectID}, {u"skillsID", skillID}}, false,
                  nullptr);
}

// Works on the loaded template, so it does nothing outside edit mode. vendorCompVal carries the
// loot index here, while the registry procedure gets the id of a vendor component under the same
// name.
void QMNPCCreator::EditNPCVendorComponent(int32_t lootIndex)
{
    if (!m_editing || lootIndex == -1)
        return;
    CallProcedure(u"NPCCreate_VendorComponent_Edit",
                  {{u"objectID", m_editedTemplate}, {u"vendorCompVal", lootIndex}}, false, nullptr);
}

// ---- Editing and previews ----

void QMNPCCreator::populateGUIWithExistingVals(int32_t templateID)
{
    if (const TMapTableColumns* object = Row(u"Objects", templateID))
    {
        const std::u16string name = Text(object, u"Objects", u"name");
        const std::u16string description = Text(object, u"Objects", u"description");
        const int32_t npcTemplateID = Int(object, u"Objects", u"npcTemplateID", -1);
        // Must come before the form line below, which reads the three type fields from the members
        // this call fills. Later edit steps use the same members to look up NPCCreateData.
        if (npcTemplateID != -1)
            SetTypeValsFromTemplateIDRef(npcTemplateID);
        SendFormLine(u"OBJECT_VALUES", {name, description, m_npcType, m_npcSubtype, m_npcSubSubType});
    }
    // A template has a registry row for each of its components, so the form gets its values piece
    // by piece, in one line or more per component. Types that SendComponentToUI does not know are
    // passed over.
    for (const auto& [key, row] : Rows(u"ComponentsRegistry"))
        if (Int(row.get(), u"ComponentsRegistry", u"id", -1) == templateID)
            SendComponentToUI(Int(row.get(), u"ComponentsRegistry", u"component_type", -1),
                              Int(row.get(), u"ComponentsRegistry", u"component_id", -1), templateID);
}

// The reverse of the npcCreateID look-up in CreateNewNPCObject: from the id back to the three
// types. An unknown id leaves the types as they were.
void QMNPCCreator::SetTypeValsFromTemplateIDRef(int32_t npcTemplateID)
{
    for (const auto& [key, row] : Rows(u"NPCCreateData"))
        if (Int(row.get(), u"NPCCreateData", u"npcCreateID", -1) == npcTemplateID)
        {
            m_npcType = Text(row.get(), u"NPCCreateData", u"NPCtype");
            m_npcSubtype = Text(row.get(), u"NPCCreateData", u"Subtype");
            m_npcSubSubType = Text(row.get(), u"NPCCreateData", u"SubSubType");
            return;
        }
}

// Calls the same procedure as the creating step, but adds the template's id and, if the template
// already has an inventory, that inventory's id. If no key names a known accessory, the procedure
// is not called.
void QMNPCCreator::ApplyEditsToInventoryComponent(const std::array<std::u16string, kSlotCount>& keys)
{
    int32_t inventory = -1;
    for (const auto& [key, row] : Rows(u"ComponentsRegistry"))
        if (Int(row.get(), u"ComponentsRegistry", u"id", -1) == m_editedTemplate &&
            Int(row.get(), u"ComponentsRegistry", u"component_type", -1) == kInventoryComponent)
            inventory = Int(row.get(), u"ComponentsRegistry", u"component_id", -1);
    std::vector<KynNamedValue> params;
    AddInventoryParameters(keys, params);
    if (params.empty())
        return;
    params.emplace_back(u"templateIDVal", m_editedTemplate);
    if (inventory != -1)
        params.emplace_back(u"inventoryIDVal", inventory);
    CallProcedure(u"NPCCreate_Inventory_Insert", params, false, nullptr);
}

// Shows accessories on the selected object without writing to the database. A key that is "none"
// or unknown leaves the current preview of its slot in place.
void QMNPCCreator::PreviewAccessories(const std::array<std::u16string, kSlotCount>& keys)
{
    for (const std::u16string& key : keys)
    {
        int32_t slot = 0;
        int32_t templateID = 0;
        if (key == u"none" || !FindAccessory(key, slot, templateID))
            continue;
        // Has to run before the new id is stored: otherwise the old preview's id would be
        // overwritten and its object could no longer be deleted. Of two keys for the same slot,
        // the later one therefore replaces the earlier.
        ClearDisplayMannikOfAllAccessories(slot);
        const KYNOBJID id = GetUniqueID(templateID);
        m_previewIDs[static_cast<size_t>(slot)] = id;

        // The item is loaded first because the two messages after it refer to it by id. The
        // selected object then receives it in its inventory, and EquipItem goes to the item
        // itself, not to its wearer.
        ResMgrLoadObjectMsg load;
        load.objectID = id;
        load.templateID = templateID;
        load.configData.SetUInt64(u"owner", static_cast<uint64_t>(m_selectedObject));
        load.configData.SetBool(u"equip", true);
        load.configData.SetInt32(u"objectWorldState", 1);
        SendTo(KYN_INTERFACE_RESMGR, load);

        SendGameMessage<AddItemToInventory>(m_selectedObject,
                                            [&](AddItemToInventory& add)
                                            {
                                                add.iObjTemplate = templateID;
                                                add.iObjID = id;
                                                add.itemCount = 1;
                                                add.ni3FlyingLootPosit = NiPoint3(0.0f, 0.0f, 0.0f);
                                            });
        SendGameMessage<EquipItem>(id, [](EquipItem&) {});
    }
}

// part selects the message, and just the values it needs are read: style for 1 to 3 and 8, colour
// for 6 and 7, both for 4. Legs have no separate style here, so iLegs takes the colour. Other
// parts, 5 among them, do nothing.
void QMNPCCreator::PreviewAppearance(int32_t part, int32_t style, int32_t colour)
{
    const KYNOBJID npc = m_selectedObject;
    switch (part)
    {
    case 1:
        SendGameMessage<SetEyebrows>(npc, [&](SetEyebrows& m) { m.iEyebrowsStyle = style; });
        break;
    case 2:
        SendGameMessage<SetEyes>(npc, [&](SetEyes& m) { m.iEyesStyle = style; });
        break;
    case 3:
        SendGameMessage<SetMouth>(npc, [&](SetMouth& m) { m.iMouthStyle = style; });
        break;
    case 4:
        SendGameMessage<SetTorso>(npc,
                                  [&](SetTorso& m)
                                  {
                                      m.iTorso = style;
                                      m.iTorsoColor = colour;
                                  });
        break;
    case 6:
        SendGameMessage<SetLegs>(npc, [&](SetLegs& m) { m.iLegs = colour; });
        break;
    case 7:
        SendGameMessage<SetHairColor>(npc, [&](SetHairColor& m) { m.iHairColor = colour; });
        break;
    case 8:
        SendGameMessage<SetHairStyle>(npc, [&](SetHairStyle& m) { m.iHairStyle = style; });
        break;
    default:
        break;
    }
}

// A slot of -1 clears all slots, another value just the one with that index. An id of 0 marks a
// slot without a preview.
void QMNPCCreator::ClearDisplayMannikOfAllAccessories(int32_t slot)
{
    for (int32_t index = 0; index < kSlotCount; ++index)
    {
        if (slot != -1 && slot != index)
            continue;
        KYNOBJID& preview = m_previewIDs[static_cast<size_t>(index)];
        if (preview == 0)
            continue;
        auto remove = std::make_unique<DeleteObjectMsg>();
        remove->objectID = preview;
        PostTo(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove));
        // Reset right away although the deletion is merely posted, so that clearing again does not
        // post it a second time.
        preview = 0;
    }
}

// ---- The form's texts ----

void QMNPCCreator::InitializeNPCCreateGUI()
{
    const std::string torso = GetColourList();
    const std::string legs = GetColourList();
    const std::string hair = GetColourList();
    // Must run before GetAccessoriesDataText, which only prints the maps. The same maps turn the
    // form's keys back into template ids later, so accessories can be submitted or previewed only
    // after this has run.
    PopulateAccessoryMaps();
    std::unique_ptr<UIMsg14038> lists = std::make_unique<UIMsg14038>();
    lists->torsoColors = torso;
    lists->legsColors = legs;
    lists->hairColors = hair;
    lists->npcBaseTypes = GetBaseNPCTypesFromDB();
    lists->accessoriesData = GetAccessoriesDataText();
    lists->npcIcons = GetAllNPCIcons();
    lists->skills = GetAvailableNPCSkills();
    lists->vendorLoot = GetAvailableVendorMatrices();
    lists->animationSets = GetAvailableAnimationGroups();
    // The numbers are the kinds of GetDecalTableName: 1 eyebrows, 2 eyes, 3 mouths and 4 torsos.
    lists->eyesStyles = GetAvailableDecals(2);
    lists->eyebrowsStyles = GetAvailableDecals(1);
    lists->mouthStyles = GetAvailableDecals(3);
    lists->torsoStyles = GetAvailableDecals(4);
    PostTo(KYN_INTERFACE_UI, kUIListsPriority, std::move(lists));
}

// Begins with the count and then gives the colours of ids 0 to count - 1. With two colours the
// text may read "2;0xff8000;0x0;". A count of 0 gives "0;".
std::string QMNPCCreator::GetColourList()
{
    const int32_t count = m_colourCount();
    std::string list = std::to_string(count) + ";";
    for (int32_t id = 0; id < count; ++id)
        list += GetBrickColorText(id) + ";";
    return list;
}

// Writes the three types joined by '|' and closes each row with ':'. The form sends them back as
// separate texts, which must equal the table's values for the look-ups to match.
std::string QMNPCCreator::GetBaseNPCTypesFromDB()
{
    std::u16string list;
    for (const auto& [key, row] : Rows(u"NPCCreateData"))
        list += Text(row.get(), u"NPCCreateData", u"NPCtype") + u"|" +
                Text(row.get(), u"NPCCreateData", u"Subtype") + u"|" +
                Text(row.get(), u"NPCCreateData", u"SubSubType") + u":";
    return WStringToString(list);
}

// A slot without entries still writes its '|', so the position tells the slot. With "Red
// Cap;cap.dds" in slot 0 and nothing in slot 1, the text begins "Red Cap;cap.dds:||".
std::string QMNPCCreator::GetAccessoriesDataText() const
{
    std::u16string text;
    for (const auto& slot : m_accessories)
    {
        for (const auto& [key, templateID] : slot)
            text += key + u":";
        text += u"|";
    }
    return WStringToString(text);
}

std::string QMNPCCreator::GetAllNPCIcons()
{
    std::u16string list;
    for (const auto& [key, row] : Rows(u"Icons"))
    {
        const std::u16string path = Text(row.get(), u"Icons", u"IconPath");
        if (!path.empty())
            list += path + u":";
    }
    return WStringToString(list);
}

std::string QMNPCCreator::GetAvailableNPCSkills()
{
    std::u16string list;
    for (const auto& [key, row] : Rows(u"SkillBehavior"))
    {
        // Preset to false, so a row whose flag yields nothing is not offered.
        bool offered = false;
        GetDBValueBool(row.get(), u"SkillBehavior", u"inNpcEditor", offered);
        if (offered)
            list += Decimal(Int(row.get(), u"SkillBehavior", u"skillID", 0)) + u"|" +
                    Text(row.get(), u"SkillBehavior", u"name") + u":";
    }
    return WStringToString(list);
}

std::string QMNPCCreator::GetAvailableVendorMatrices()
{
    std::u16string list;
    for (const auto& [key, row] : Rows(u"LootMatrixIndex"))
    {
        bool offered = false;
        GetDBValueBool(row.get(), u"LootMatrixIndex", u"inNpcEditor", offered);
        if (offered)
            list += Decimal(Int(row.get(), u"LootMatrixIndex", u"LootMatrixIndex", 0)) + u"|" +
                    Text(row.get(), u"LootMatrixIndex", u"description") + u":";
    }
    return WStringToString(list);
}

// Entries read "groupType|description:". Rows without a group type and those marked
// NPCCreateInvalid are held back. The description is the part that getAnimationGroupID later
// searches for.
std::string QMNPCCreator::GetAvailableAnimationGroups()
{
    std::u16string list;
    for (const auto& [key, row] : Rows(u"AnimationIndex"))
    {
        const std::u16string group = Text(row.get(), u"AnimationIndex", u"groupType");
        if (!group.empty() && group != u"NPCCreateInvalid")
            list += group + u"|" + Text(row.get(), u"AnimationIndex", u"description") + u":";
    }
    return WStringToString(list);
}

// The one place that ties a decal kind to its table. The list for the form and the way back from
// path to id both go through it, so they agree on the numbers.
std::u16string QMNPCCreator::GetDecalTableName(int32_t kind)
{
    switch (kind)
    {
    case 1:
        return u"MannikDecals_EyeBrows";
    case 2:
        return u"MannikDecals_Eyes";
    case 3:
        return u"MannikDecals_Mouths";
    case 4:
        return u"MannikDecals_Torsos";
    default:
        return u"invalid";
    }
}

// Gives the count, then "path:id|" for each decal, and one more '|' at the end. Two decals with
// ids 5 and 9 give "2|a.dds:5|b.dds:9||", and an empty table gives "0||". Rows without a path are
// neither listed nor counted, so the count matches the entries.
std::string QMNPCCreator::GetAvailableDecals(int32_t kind)
{
    if (kind < 1 || kind > 4)
        return "invalid";
    const std::u16string table = GetDecalTableName(kind);
    std::u16string entries;
    int32_t count = 0;
    for (const auto& [key, row] : Rows(table.c_str()))
    {
        const std::u16string path = Text(row.get(), table.c_str(), u"High_path");
        if (path.empty())
            continue;
        entries += path + u":" + Decimal(Int(row.get(), table.c_str(), u"ID", -1)) + u"|";
        ++count;
    }
    return WStringToString(Decimal(count) + u"|" + entries + u"|");
}

// Turns the path chosen in the form back into the row's ID. 0 means not found, so a row whose own
// ID is 0 is passed over.
int32_t QMNPCCreator::GetDecalIDByPath(const std::u16string& path, int32_t kind)
{
    const std::u16string table = GetDecalTableName(kind);
    for (const auto& [key, row] : Rows(table.c_str()))
    {
        const int32_t id = Int(row.get(), table.c_str(), u"ID", 0);
        if (id != 0 && Text(row.get(), table.c_str(), u"High_path") == path)
            return id;
    }
    return 0;
}

std::u16string QMNPCCreator::GetDecalPathByID(int32_t id, int32_t kind)
{
    const std::u16string table = GetDecalTableName(kind);
    return Text(Row(table.c_str(), id), table.c_str(), u"High_path");
}

int64_t QMNPCCreator::PackBrickColor(float red, float green, float blue)
{
    const auto channel = [](float c) { return static_cast<int64_t>(std::floor(c * 255.0f + 0.5f)); };
    return channel(red) * 65536 + channel(green) * 256 + channel(blue);
}

// -1 marks an unknown colour. It cannot be confused with a real one, since channels from 0 to 1
// pack to 0 or more.
int64_t QMNPCCreator::GetBrickColorValueFromDB(int32_t colourID)
{
    const TMapTableColumns* row = Row(u"BrickColors", colourID);
    if (row == nullptr)
        return -1;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    GetDBValueFloat(row, u"BrickColors", u"red", red);
    GetDBValueFloat(row, u"BrickColors", u"green", green);
    GetDBValueFloat(row, u"BrickColors", u"blue", blue);
    return PackBrickColor(red, green, blue);
}

std::string QMNPCCreator::GetBrickColorText(int32_t colourID)
{
    const int64_t value = GetBrickColorValueFromDB(colourID);
    if (value == -1)
        return "0x000000";
    char text[32];
    // Leading zeros are not written: pure blue gives "0xff" and black "0x0", while a colour
    // without a row gives the "0x000000" above.
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value & 0xFFFFFFFF));
    return text;
}

// Collects the wearable items: objects of type Loot that have an item component whose
// equipLocation is in m_slotIndex. Running it again overwrites entries with the same key and does
// not double them.
void QMNPCCreator::PopulateAccessoryMaps()
{
    for (const auto& [key, object] : Rows(u"Objects"))
    {
        if (Text(object.get(), u"Objects", u"type") != u"Loot")
            continue;
        const int32_t templateID = Int(object.get(), u"Objects", u"id", 0);
        const std::u16string name = Text(object.get(), u"Objects", u"name");
        for (const auto& [registryKey, registry] : Rows(u"ComponentsRegistry", templateID))
        {
            if (Int(registry.get(), u"ComponentsRegistry", u"id", -1) != templateID ||
                Int(registry.get(), u"ComponentsRegistry", u"component_type", -1) != kItemComponent)
                continue;
            const int32_t component = Int(registry.get(), u"ComponentsRegistry", u"component_id", -1);
            for (const auto& [itemKey, item] : Rows(u"ItemComponent", component))
            {
                // Items worn at a place that the NPC form has no slot for are left out.
                const auto slot = m_slotIndex.find(Text(item.get(), u"ItemComponent", u"equipLocation"));
                if (slot == m_slotIndex.end())
                    continue;
                std::u16string icon;
                GetAccessoryIcon(templateID, icon);
                // The key is the text the form shows and sends back; the value is what the
                // procedures need. A "Red Cap" with template 4001, icon cap.dds and location
                // "hair" becomes m_accessories[0]["Red Cap;cap.dds"] = 4001. Of two items with the
                // same name and icon in a slot, the later one stays.
                m_accessories[static_cast<size_t>(slot->second)][name + u";" + icon] = templateID;
            }
        }
    }
}

// Follows the template's registry row to its render component. An empty asset gives "NoIconFound",
// whereas a template without a render component leaves icon as the caller passed it. If several
// rows match, the last one counts.
void QMNPCCreator::GetAccessoryIcon(int32_t templateID, std::u16string& icon)
{
    for (const auto& [key, registry] : Rows(u"ComponentsRegistry", templateID))
    {
        if (Int(registry.get(), u"ComponentsRegistry", u"id", -1) != templateID ||
            Int(registry.get(), u"ComponentsRegistry", u"component_type", -1) != kRenderComponent)
            continue;
        const int32_t component = Int(registry.get(), u"ComponentsRegistry", u"component_id", -1);
        for (const auto& [renderKey, render] : Rows(u"RenderComponent", component))
        {
            const std::u16string asset = Text(render.get(), u"RenderComponent", u"icon_asset");
            icon = asset.empty() ? u"NoIconFound" : asset;
        }
    }
}

// Skills are looked up by the template's id, because ObjectSkills is searched by its
// objectTemplate column; the other parts use the component's own id.
void QMNPCCreator::SendComponentToUI(int32_t type, int32_t componentID, int32_t templateID)
{
    switch (type)
    {
    case kRenderComponent:
        SendAnimationSetToUI(componentID);
        break;
    case kSkillComponent:
        SendSkillsToUI(templateID);
        break;
    case kVendorComponent:
        SendVendorInfoToUI(componentID);
        break;
    case kInventoryComponent:
        SendAccessoriesToUI(componentID);
        break;
    case kMannikComponentType:
        SendAestheticsToUI(componentID);
        break;
    default:
        break;
    }
}

// Builds the keyword and its fields into one text, a separator behind each. The fields have no
// names, so their order is what gives them meaning and must match what the form reads.
void QMNPCCreator::SendFormLine(const std::u16string& keyword, const std::vector<std::u16string>& fields)
{
    std::u16string line = keyword;
    line += kFieldEnd;
    for (const std::u16string& field : fields)
    {
        line += field;
        line += kFieldEnd;
    }
    std::unique_ptr<UIMsg14062> message = std::make_unique<UIMsg14062>();
    message->values = WStringToString(line);
    PostTo(KYN_INTERFACE_UI, kUIFormLinePriority, std::move(message));
}

void QMNPCCreator::SendAestheticsToUI(int32_t componentID)
{
    // Remembered even if the row is missing below: the mannik step sends it as mannikidtoedit when
    // the edit is submitted.
    m_editedMannik = componentID;
    const TMapTableColumns* row = Row(u"MannikComponent", componentID);
    if (row == nullptr)
        return;
    std::vector<std::u16string> fields;
    // The order of these columns is the order of the fields in the line. A column that yields
    // nothing is sent as 0, so the later fields keep their places.
    for (const char16_t* column : {u"eyebrowstyle", u"eyesstyle", u"mouthstyle", u"chestdecal", u"hairstyle",
                                   u"haircolor", u"chest", u"legs"})
        fields.push_back(Decimal(Int(row, u"MannikComponent", column, 0)));
    SendFormLine(u"MANNIK_COMPONENT", fields);
}

// Sends one line per worn item, with its place and name. The path leads from the inventory row to
// the item's template, from there through the registry to its item component, and so to
// equipLocation. Items that break this chain are skipped and the others still go out.
void QMNPCCreator::SendAccessoriesToUI(int32_t componentID)
{
    for (const auto& [key, inventory] : Rows(u"InventoryComponent", componentID))
    {
        // Rows answers the whole table for a key of -1, so the id is compared again here.
        if (Int(inventory.get(), u"InventoryComponent", u"id", -1) != componentID)
            continue;
        const int32_t itemID = Int(inventory.get(), u"InventoryComponent", u"itemid", -1);
        if (itemID == -1)
            continue;
        for (const auto& [registryKey, registry] : Rows(u"ComponentsRegistry", itemID))
        {
            if (Int(registry.get(), u"ComponentsRegistry", u"component_type", -1) != kItemComponent ||
                Int(registry.get(), u"ComponentsRegistry", u"id", -1) != itemID)
                continue;
            const int32_t itemComponent = Int(registry.get(), u"ComponentsRegistry", u"component_id", -1);
            if (itemComponent == -1)
                continue;
            const TMapTableColumns* item = Row(u"ItemComponent", itemComponent);
            const std::u16string location = Text(item, u"ItemComponent", u"equipLocation");
            if (item == nullptr || location.empty())
                continue;
            SendFormLine(u"INVENTORY_COMPONENT",
                         {location, Text(Row(u"Objects", itemID), u"Objects", u"name")});
        }
    }
}

void QMNPCCreator::SendVendorInfoToUI(int32_t componentID)
{
    // Set before the row is looked for, so a template with a vendor component is handled as a
    // vendor in the later edit steps even without a matching row.
    m_npcType = u"Vendor";
    const TMapTableColumns* row = Row(u"VendorComponent", componentID);
    if (row == nullptr)
        return;
    const int32_t lootIndex = Int(row, u"VendorComponent", u"LootMatrixIndex", -1);
    if (lootIndex != -1)
        SendFormLine(u"VENDOR_COMPONENT", {Decimal(lootIndex)});
}

// Does not use Row, since the search goes by the objectTemplate column and not by the id. The
// query answers a single row, so the form is given at most one skill.
void QMNPCCreator::SendSkillsToUI(int32_t templateID)
{
    KYNMsg5001 query;
    query.tableName = u"ObjectSkills";
    query.keyColumn = u"objectTemplate";
    query.key = templateID;
    query.row = nullptr;
    SendTo(KYN_INTERFACE_GAMEOBJ, query);
    if (query.row == nullptr)
        return;
    const int32_t skill = Int(query.row, u"ObjectSkills", u"skillID", -1);
    if (skill != -1)
        SendFormLine(u"SKILL_VALUES", {Decimal(skill)});
}

// Sends nothing unless the render row, its animation group and that group's description are all
// found, so an icon is not shown by itself. The description goes out instead of the group id
// because the render step expects it back in that form.
void QMNPCCreator::SendAnimationSetToUI(int32_t componentID)
{
    const TMapTableColumns* render = Row(u"RenderComponent", componentID);
    if (render == nullptr)
        return;
    const int32_t group = Int(render, u"RenderComponent", u"animationGroupID", -1);
    std::u16string icon = Text(render, u"RenderComponent", u"icon_asset");
    if (group == -1)
        return;
    const TMapTableColumns* animation = Row(u"AnimationIndex", group);
    if (animation == nullptr)
        return;
    const std::u16string description = Text(animation, u"AnimationIndex", u"description");
    if (description.empty())
        return;
    if (icon.empty())
        icon = std::u16string(1, kEmptyIcon);
    SendFormLine(u"RENDER_COMPONENT", {icon, description});
}
