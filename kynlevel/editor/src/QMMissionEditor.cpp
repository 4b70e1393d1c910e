/*
 * Links the mission form in the UI panel with the mission tables in the database. A table of
 * fields drives the work: reset, form reading, saving, loading and sending back all walk it, so a
 * value's key, parameter and column are stated in one place. Picking a mission loads it into the
 * model and from there into the panel; saving reads the form into the model and writes it in one
 * transaction. The mode, set before a load, decides between updating and inserting. Objects,
 * skills, emotes and missions are kept in lists for the panel's pickers.
 */
#include "kynlevel/editor/QMMissionEditor.h"

#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBMissionProcedures.h"
#include "database/KYNDBRowAccessors.h"
#include "database/KYNDBSession.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

namespace
{
using Model = QMMissionModel;

// Where a field travels besides the panel.
enum class Kind : uint8_t
{
    // The kind fixes the member's type: kInt stands for int32_t, kBool for bool, and the others
    // for a UTF-16 string.
    kText,
    kInt,
    kBool,
    // In: a number indexing the type or subtype table; kept, sent, saved and read as its text.
    kType,
    kSubtype,
};
// LoadMission uses these values as indexes into its array of rows, so their order has to match
// that array.
enum class Row : uint8_t
{
    // Its slot in that array is null, so such a field is not read from the database.
    kNone,
    kMission,
    kText,
};

// One field of the form: its panel key (the same in the save form and in the form sent back), its place in
// the model and reset value, the parameter the save writes and the column the load reads, with the row
// ("Mission_Select_Complete_Info" or the text query) it comes from.
struct Field
{
    // The same key is looked up in the required set, so it is also the name under which an error
    // is reported.
    const char* key;
    Kind kind;
    // Returns an untyped address. WithField casts it by the field's kind, so kind and member type
    // have to agree; the compiler does not check it.
    void* (*at)(Model&);
    // Applied to numbers alone: ResetMission sets booleans to false and texts to empty whatever
    // stands here.
    int32_t reset;
    // Null for a field that is not written under a parameter of its own, such as the giver's
    // animations.
    const char16_t* saved;
    // Null leaves the model's value as it was when a mission is loaded.
    const char16_t* read;
    Row from;
    bool required;
};

// The member pointers are template arguments, so each use makes a plain function that fits the
// table's function pointer without capturing anything.
template <auto Sub, auto Member> void* At(Model& model)
{
    return &((model.*Sub).*Member);
}
template <auto Sub, auto Member, size_t I> void* AtIndex(Model& model)
{
    return &((model.*Sub).*Member)[I];
}

using I = QMMissionInfo;
using T = QMMissionTexts;
using G = QMMissionGiver;
using N = QMMissionTurnIn;
using R = QMMissionRewards;
constexpr auto kInfo = &Model::info;
constexpr auto kTexts = &Model::texts;
constexpr auto kGiver = &Model::giver;
constexpr auto kTurnIn = &Model::turnIn;
constexpr auto kRewards = &Model::rewards;

// The form in the order the save reads it and the panel gets it back, so that failed keys are listed in
// this order.
const Field kFields[] = {
    {"missionName", Kind::kText, At<kInfo, &I::name>, 0, u"name", u"name", Row::kMission, true},
    {"missionDescription", Kind::kText, At<kInfo, &I::description>, 0, u"description", u"description", Row::kText,
     true},
    {"passport", Kind::kType, At<kInfo, &I::typeText>, 0, u"defined_type", u"defined_type", Row::kMission, true},
    {"passportSub", Kind::kSubtype, At<kInfo, &I::subtypeText>, 0, u"defined_subtype", u"defined_subtype",
     Row::kMission, true},
    {"timeLimit", Kind::kInt, At<kInfo, &I::timeLimit>, 0, u"time_limit", u"time_limit", Row::kMission, false},
    {"preReq", Kind::kInt, At<kInfo, &I::prerequisite>, 0, u"requirement_mission", u"requirement_mission",
     Row::kMission, false},
    {"repeatable", Kind::kBool, At<kInfo, &I::repeatable>, 0, u"repeatable", u"repeatable", Row::kMission, false},
    {"giverZIM", Kind::kInt, At<kGiver, &G::templateID>, -1, u"offer_objectID", u"offer_objectID", Row::kMission,
     true},
    {"giverIcon", Kind::kInt, At<kGiver, &G::icon>, 0, u"offerNPCIcon", u"offerNPCIcon", Row::kText, false},
    {"giverOfferAnim", Kind::kInt, At<kGiver, &G::offerAnim>, 0, nullptr, u"state_1_anim", Row::kText, false},
    {"giverProgressAnim", Kind::kInt, At<kGiver, &G::progressAnim>, 0, nullptr, u"state_2_anim", Row::kText, false},
    {"giverCompleteAnim", Kind::kInt, At<kGiver, &G::completeAnim>, 0, nullptr, u"state_3_anim", Row::kText, false},
    {"giverTurnedInAnim", Kind::kInt, At<kGiver, &G::turnedInAnim>, 0, nullptr, u"state_4_anim", Row::kText,
     false},
    {"giverBeforeAccept", Kind::kText, At<kGiver, &G::beforeAccept>, 0, u"chat_state_1", u"chat_state_1",
     Row::kText, false},
    {"giverAfterAccept", Kind::kText, At<kGiver, &G::afterAccept>, 0, u"accept_chat_bubble",
     u"accept_chat_bubble", Row::kText, false},
    {"giverInProgress", Kind::kText, At<kGiver, &G::inProgress>, 0, u"chat_state_2", u"chat_state_2", Row::kText,
     false},
    {"giverReadyTurnIn", Kind::kText, At<kGiver, &G::readyTurnIn>, 0, u"chat_state_3", u"chat_state_3",
     Row::kText, false},
    {"giverAfterTurnIn", Kind::kText, At<kGiver, &G::afterTurnIn>, 0, u"chat_state_4", u"chat_state_4",
     Row::kText, false},
    {"giverPrereqNotMet", Kind::kText, At<kGiver, &G::prereqNotMet>, 0, u"bubble_prereq_not_met",
     u"bubble_prereq_not_met", Row::kText, false},
    {"turnInZIM", Kind::kInt, At<kTurnIn, &N::templateID>, -1, u"target_objectID", u"target_objectID",
     Row::kMission, true},
    {"readyTurnInAnim", Kind::kInt, At<kTurnIn, &N::readyAnim>, 0, nullptr, nullptr, Row::kNone, false},
    {"afterTurnedInAnim", Kind::kInt, At<kTurnIn, &N::afterAnim>, 0, nullptr, nullptr, Row::kNone, false},
    {"readyTurnIn", Kind::kText, At<kTurnIn, &N::readyText>, 0, u"chat_state_3_turnin", u"chat_state_3_turnin",
     Row::kText, false},
    {"afterTurnIn", Kind::kText, At<kTurnIn, &N::afterText>, 0, u"chat_state_4_turnin", u"chat_state_4_turnin",
     Row::kText, false},
    {"panelOffer", Kind::kText, At<kTexts, &T::offer>, 0, u"offer", u"offer", Row::kText, true},
    {"panelRepeatOffer", Kind::kText, At<kTexts, &T::repeatOffer>, 0, u"offer_repeatable", u"offer_repeatable",
     Row::kText, false},
    {"panelInProgress", Kind::kText, At<kTexts, &T::inProgress>, 0, u"in_progress", u"in_progress", Row::kText,
     true},
    {"panelComplete", Kind::kText, At<kTexts, &T::complete>, 0, u"ready_to_complete", u"ready_to_complete",
     Row::kText, true},
    {"panelFail", Kind::kText, At<kTexts, &T::fail>, 0, u"completion_fail_tip", u"completion_fail_tip",
     Row::kText, false},
    {"panelSucceed", Kind::kText, At<kTexts, &T::succeed>, 0, u"completion_succeed_tip",
     u"completion_succeed_tip", Row::kText, true},
    {"currency", Kind::kInt, At<kRewards, &R::currency>, 0, u"reward_currency", u"reward_currency", Row::kMission,
     false},
    {"brikScore", Kind::kInt, At<kRewards, &R::score>, 0, u"BrikScore", u"BrikScore", Row::kMission, false},
    {"reputation", Kind::kInt, At<kRewards, &R::reputation>, 0, u"reward_reputation", u"reward_reputation",
     Row::kMission, false},
    {"repeatCurrency", Kind::kInt, At<kRewards, &R::repeatCurrency>, 0, u"reward_currency_repeatable",
     u"reward_currency_repeatable", Row::kMission, false},
#define KYN_MISSION_FOUR(KEY, MEMBER, RESET, SAVED)                                                             \
    {KEY "1", Kind::kInt, AtIndex<kRewards, &R::MEMBER, 0>, RESET, SAVED(1), SAVED(1), Row::kMission, false},     \
        {KEY "2", Kind::kInt, AtIndex<kRewards, &R::MEMBER, 1>, RESET, SAVED(2), SAVED(2), Row::kMission, false}, \
        {KEY "3", Kind::kInt, AtIndex<kRewards, &R::MEMBER, 2>, RESET, SAVED(3), SAVED(3), Row::kMission, false}, \
        {KEY "4", Kind::kInt, AtIndex<kRewards, &R::MEMBER, 3>, RESET, SAVED(4), SAVED(4), Row::kMission, false}
#define KYN_ITEM(N) u"reward_item" #N
#define KYN_ITEM_COUNT(N) u"reward_item" #N "_count"
#define KYN_REPEAT_ITEM(N) u"reward_item" #N "_repeatable"
#define KYN_REPEAT_COUNT(N) u"reward_item" #N "_repeat_count"
    KYN_MISSION_FOUR("item", items, -1, KYN_ITEM),
    KYN_MISSION_FOUR("numItem", itemCounts, 0, KYN_ITEM_COUNT),
    KYN_MISSION_FOUR("repeatItem", repeatItems, -1, KYN_REPEAT_ITEM),
    KYN_MISSION_FOUR("numRepeatItem", repeatItemCounts, 0, KYN_REPEAT_COUNT),
    {"allowChooseReward", Kind::kBool, At<kRewards, &R::chooseReward>, 0, u"isChoiceReward", u"isChoiceReward",
     Row::kMission, false},
    {"imagination", Kind::kInt, At<kRewards, &R::imagination>, 0, u"reward_maximagination",
     u"reward_maximagination", Row::kMission, false},
    {"health", Kind::kInt, At<kRewards, &R::health>, 0, u"reward_maxhealth", u"reward_maxhealth", Row::kMission,
     false},
    {"backpack", Kind::kInt, At<kRewards, &R::backpack>, 0, u"reward_maxinventory", u"reward_maxinventory",
     Row::kMission, false},
    {"model", Kind::kInt, At<kRewards, &R::model>, 0, u"reward_maxmodel", u"reward_maxmodel", Row::kMission, false},
    {"widget", Kind::kInt, At<kRewards, &R::widget>, 0, u"reward_maxwidget", u"reward_maxwidget", Row::kMission,
     false},
    {"wallet", Kind::kInt, At<kRewards, &R::wallet>, 0, u"reward_maxwallet", u"reward_maxwallet", Row::kMission,
     false},
    // The load reads the first emote under the column's older name.
    {"emote1", Kind::kInt, AtIndex<kRewards, &R::emotes, 0>, 0, u"reward_emote1", u"reward_emote", Row::kMission,
     false},
    {"emote2", Kind::kInt, AtIndex<kRewards, &R::emotes, 1>, 0, u"reward_emote2", u"reward_emote2", Row::kMission,
     false},
    {"emote3", Kind::kInt, AtIndex<kRewards, &R::emotes, 2>, 0, u"reward_emote3", u"reward_emote3", Row::kMission,
     false},
    {"emote4", Kind::kInt, AtIndex<kRewards, &R::emotes, 3>, 0, u"reward_emote4", u"reward_emote4", Row::kMission,
     false},
#undef KYN_MISSION_FOUR
#undef KYN_ITEM
#undef KYN_ITEM_COUNT
#undef KYN_REPEAT_ITEM
#undef KYN_REPEAT_COUNT
};

// The task record: member key in the save form and back, the parameter and the column.
struct TaskField
{
    // In the save form the key follows the task's number, as in "task0taskType"; on the way back
    // it stands alone inside the task's own object.
    const char* key;
    // Chooses the cast: true for a UTF-16 string, false for int32_t. It has to agree with the
    // member that the accessor returns.
    bool text;
    void* (*at)(QMMissionTask&);
    // Used when loading. SaveTask spells out its parameters itself, so a new row here is not saved
    // until it is added there too.
    const char16_t* column;
};
template <auto Member> void* AtTask(QMMissionTask& task)
{
    return &(task.*Member);
}
const TaskField kTaskFields[] = {
    {"description", true, AtTask<&QMMissionTask::description>, u"description"},
    {"params", true, AtTask<&QMMissionTask::params>, u"taskParam1"},
    {"iconpath", true, AtTask<&QMMissionTask::iconPath>, u"largeTaskIcon"},
    {"taskType", false, AtTask<&QMMissionTask::taskType>, u"taskType"},
    {"numTargets", false, AtTask<&QMMissionTask::targetValue>, u"targetValue"},
};

// The position is the number the panel sends: 3 is stored as "General". Reordering would change
// what the panel's numbers mean.
const char* const kTypeTexts[] = {"Activity", "Battle", "Building", "General", "Location", "Test"};
// Rows 0 to 2 name the three game worlds; these are the editor's own labels for them.
const char* const kSubtypeTexts[] = {"World One", "World Two", "World Three", "Pet Ranch",
                                     "Quickbuilds", "Shooting Galleries", "Smashing", "Test"};

template <size_t Count> std::u16string TableText(const char* const (&table)[Count], int32_t index)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. Of the six types,
    // 5 gives "Test", while 6 gives "ERROR".
    return StringToWString(index >= 0 && static_cast<size_t>(index) < Count ? table[index] : "ERROR");
}

// Finds the field written under a parameter name, or null when no field is.
const Field* FieldSaved(const std::u16string& parameter)
{
    for (const Field& field : kFields)
        if (field.saved != nullptr && std::u16string_view(field.saved) == parameter)
            return &field;
    return nullptr;
}

// Hands the field's place in the model, typed by its kind, to the matching function.
template <typename OnInt, typename OnBool, typename OnText>
void WithField(const Field& field, Model& model, OnInt onInt, OnBool onBool, OnText onText)
{
    // The type and subtype kinds fall through to the text branch, because the model holds them as
    // text.
    void* at = field.at(model);
    if (field.kind == Kind::kInt)
        onInt(*static_cast<int32_t*>(at));
    else if (field.kind == Kind::kBool)
        onBool(*static_cast<bool*>(at));
    else
        onText(*static_cast<std::u16string*>(at));
}

// The saved fields of the names, in their order: booleans as 0 or 1, and "isMission", which no field
// holds, as 1.
void AppendSaved(std::vector<KynNamedValue>& params, Model& model, const std::vector<std::u16string>& names)
{
    for (const std::u16string& parameter : names)
    {
        const Field* field = FieldSaved(parameter);
        if (field == nullptr)
        {
            // Every name without a field ends here, so a new parameter needs its row in the field
            // table or it is sent as 1.
            params.emplace_back(parameter, int32_t{1});
            continue;
        }
        WithField(
            *field, model, [&](int32_t value) { params.emplace_back(parameter, value); },
            [&](bool value) { params.emplace_back(parameter, int32_t{value ? 1 : 0}); },
            [&](const std::u16string& value) { params.emplace_back(parameter, value); });
    }
}

// The panel's required keys.
constexpr const char* kRequiredKeys[] = {"missionName", "missionDescription", "passport",   "passportSub",
                                         "giverZIM",    "turnInZIM",          "panelOffer", "panelInProgress",
                                         "panelComplete", "panelSucceed"};

const char16_t* const kMissionError = u"Mission Editor Error";

// The targets text cut at every comma: each piece before a comma, even an empty one, and a non-empty rest.
void AppendTargets(const std::u16string& text, std::vector<QMGridEntry>& targets)
{
    // With "12,,7," the pieces are "12", an empty one and "7", giving the ids 12, 0 and 7. The
    // empty rest after the last comma ends the loop without a fourth id.
    const std::string narrow = WStringToString(text);
    size_t start = 0;
    while (true)
    {
        const size_t comma = narrow.find(',', start);
        // After a trailing comma start equals the text's length, which substr accepts and answers
        // with an empty string.
        const std::string piece = narrow.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (comma == std::string::npos && piece.empty())
            break;
        QMGridEntry entry;
        // strtoll skips leading blanks, so the ", " that JoinTargets writes is read back
        // correctly. A piece without digits gives 0.
        const long long value = std::strtoll(piece.c_str(), nullptr, 10);
        // Out-of-range ids stop at the int32 limits instead of wrapping: 3000000000 becomes
        // 2147483647.
        entry.id = static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max()));
        targets.push_back(entry);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

// The ids 12 and 7 give "12, 7"; an empty list gives an empty text.
std::u16string JoinTargets(const std::vector<QMGridEntry>& targets)
{
    std::u16string text;
    for (size_t i = 0; i < targets.size(); ++i)
        text += (i == 0 ? u"" : u", ") + StringToWString(std::to_string(targets[i].id));
    return text;
}

// A number truncated toward zero and held in int32 (NaN as 0).
int32_t Truncated(double number)
{
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(number))
        return 0;
    const double t = std::trunc(number);
    // The limits are tested on the double, since casting a value outside int32 is undefined. 2.9
    // gives 2, -2.9 gives -2, and 3e9 gives 2147483647.
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

std::string TaskKey(size_t index, const char* member)
{
    std::string key = "task";
    // 48 is the code of the digit 0, so index 2 with "params" gives "task2params". The number is a
    // single character, which limits the index to 0 to 9.
    key += static_cast<char>(48 + index);
    return key + member;
}

// The message is sent, not posted, so it may live on the caller's stack.
void SendUI(BaseMessage& message)
{
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
}

using Listener = void (QMMissionEditor::*)(const GFxValue&);
struct ListenerName
{
    const char* name;
    Listener handler;
};
// The constructor and the destructor both walk this table, so a handler added here is registered
// and removed alike.
const ListenerName kListeners[] = {
    {"QMCancelMission", &QMMissionEditor::HandleCancelMissionMsg},
    {"QMOpenGridbox", &QMMissionEditor::HandleOpenGridboxMsg},
    {"QMEditMission", &QMMissionEditor::HandleEditMissionMsg},
    {"QMDupeMission", &QMMissionEditor::HandleDupeMissionMsg},
    {"QMDeleteMission", &QMMissionEditor::HandleDeleteMissionMsg},
    {"QMMissionEditor_Confirm", &QMMissionEditor::HandleConfirmMsg},
};
constexpr const char* kSaveService = "QMSaveMission";

// The task-type lists an object with a component of that type joins.
struct ComponentLists
{
    int32_t componentType;
    // Indexes into the task-type lists that hold the objects offered for a task type.
    std::initializer_list<int32_t> lists;
};
// A component of type 11 puts its object into five lists, for instance, while a type that is not
// named here puts it into none.
constexpr ComponentLists kComponentLists[] = {
    {4, {15}},           {7, {0, 6}},   {9, {5, 10}},  {11, {7, 8, 9, 11, 13}},
    {19, {2, 14}},       {39, {2, 14}}, {52, {2, 14}}, {23, {3}},
};
// Filled by the object's type text in LoadObjects, not by a component.
constexpr int32_t kNPCList = 4;
} // namespace

QMMissionEditor::QMMissionEditor()
{
    // The save is a service, not a plain listener, because its handler fills in a reply for the
    // panel.
    UIRegisterServiceHandler service(kSaveService, UIDelegate(this, &QMMissionEditor::HandleSaveMissionMsg, m_lifetime));
    SendUI(service);
    for (const ListenerName& listener : kListeners)
    {
        UIAddMessageHandlerMsg add(listener.name, UIDelegate(this, listener.handler, m_lifetime));
        SendUI(add);
    }
    ResetMission();
}

// Takes back what the constructor registered, with delegates built from the same object, method
// and lifetime, so that the UI keeps no handler of a destroyed editor.
QMMissionEditor::~QMMissionEditor()
{
    UIUnregisterServiceHandler service(kSaveService,
                                       UIDelegate(this, &QMMissionEditor::HandleSaveMissionMsg, m_lifetime));
    SendUI(service);
    for (const ListenerName& listener : kListeners)
    {
        UIRemoveMessageHandlerMsg remove(listener.name, UIDelegate(this, listener.handler, m_lifetime));
        SendUI(remove);
    }
}

void QMMissionEditor::SetDBConnection(KYNDBConnectionManager* database)
{
    // A connection already held is not replaced by another one. To change it, pass null first and
    // then the new one.
    if (database == nullptr || m_database == nullptr)
        m_database = database;
}

void QMMissionEditor::Init()
{
    CallPanel("QMShowMission", GFxValue());
    // Every opening starts a new mission: a save after an earlier edit must not overwrite that mission.
    m_mode = kModeNew;
    ResetMission();
    // These lists belong to the first opening alone: LoadEntries appends, so a second run would
    // list the skills and emotes twice.
    if (!m_initialised)
    {
        m_initialised = true;
        LoadObjects();
        LoadSkills();
        LoadEmotes();
        for (const char* key : kRequiredKeys)
            AddRequiredField(key);
    }
    // Fetched at each opening, because missions can be added or deleted between two of them.
    LoadMissionList();
}

void QMMissionEditor::ResetMission()
{
    // The field's own reset value matters for ids such as the giver, where -1 means none and 0
    // would not.
    for (const Field& field : kFields)
        WithField(
            field, m_model, [&](int32_t& value) { value = field.reset; }, [](bool& value) { value = false; },
            [](std::u16string& value) { value.clear(); });
    // The id and the tasks have no row in the field table, so they are reset by hand.
    m_model.info.missionID = 0;
    m_model.tasks.clear();
}

// A missing member, a value that is no text and an empty text all give an empty result; for a
// required key that is also noted as an error.
std::u16string QMMissionEditor::GetStringArg(const GFxValue& object, const std::string& key)
{
    const GFxValue* member = object.FindMember(key.c_str());
    const char* text = member != nullptr ? member->GetString() : nullptr;
    const std::string narrow = text != nullptr ? text : "";
    // Only noted, not thrown: reading goes on, so that one save attempt collects all failed keys.
    if (narrow.empty() && IsRequired(key))
        AddError(key);
    return StringToWString(narrow);
}

// Reads a number that must not be negative. An optional key with -5 gives 0; a required key with
// -1 is noted as an error and still gives -1.
int32_t QMMissionEditor::GetIntArg(const GFxValue& object, const std::string& key)
{
    const GFxValue* member = object.FindMember(key.c_str());
    const bool number = member != nullptr && member->GetType() == GFxValue::VT_Number;
    const int32_t value = number ? Truncated(member->GetNumber()) : 0;
    // An absent or non-numeric member is treated like a negative number, so the same branch
    // handles both.
    if (!number || value < 0)
    {
        if (!IsRequired(key))
            return 0;
        AddError(key);
    }
    return value;
}

bool QMMissionEditor::GetBoolArg(const GFxValue& object, const std::string& key)
{
    const GFxValue* member = object.FindMember(key.c_str());
    if (member == nullptr)
        return false;
    // Numbers are accepted besides booleans. Any other type, a text "true" included, gives false.
    if (member->GetType() == GFxValue::VT_Boolean || member->GetType() == GFxValue::VT_Number)
        return member->GetBool();
    return false;
}

// Fills the whole model from the panel's form. Problems go into the error list through the
// argument readers, so the caller has to clear that list before and test it afterwards.
void QMMissionEditor::ReadForm(const GFxValue& form)
{
    for (const Field& field : kFields)
        WithField(
            field, m_model, [&](int32_t& value) { value = GetIntArg(form, field.key); },
            [&](bool& value) { value = GetBoolArg(form, field.key); },
            [&](std::u16string& value)
            {
                // The panel sends type and subtype as numbers, and here they become the texts that
                // the model and the database hold.
                if (field.kind == Kind::kType)
                    value = TableText(kTypeTexts, GetIntArg(form, field.key));
                else if (field.kind == Kind::kSubtype)
                    value = TableText(kSubtypeTexts, GetIntArg(form, field.key));
                else
                    value = GetStringArg(form, field.key);
            });
    // The number comes from the panel, so it is capped at the most tasks the editor handles; 0 or
    // less leaves no tasks.
    const int32_t count = std::min<int32_t>(GetIntArg(form, "numTasks"), static_cast<int32_t>(kMaxTasks));
    // The shared targets, for a panel that sends no targets of a task's own.
    const std::u16string shared = GetStringArg(form, "targetIDs");
    // The form is the full truth: tasks of an earlier load or save must not survive next to the
    // ones it brings.
    m_model.tasks.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        QMMissionTask task;
        for (const TaskField& field : kTaskFields)
        {
            const std::string key = TaskKey(static_cast<size_t>(i), field.key);
            if (field.text)
                *static_cast<std::u16string*>(field.at(task)) = GetStringArg(form, key);
            else
                *static_cast<int32_t*>(field.at(task)) = GetIntArg(form, key);
        }
        const std::string own = TaskKey(static_cast<size_t>(i), "targetIDs");
        const GFxValue* ownTargets = form.FindMember(own.c_str());
        // A task's own text wins even when it is empty, which then means no targets. The shared
        // text is used only where the task's member is missing or not a text.
        AppendTargets(ownTargets != nullptr && ownTargets->GetString() != nullptr ? GetStringArg(form, own) : shared,
                      task.targets);
        m_model.tasks.push_back(std::move(task));
    }
}

void QMMissionEditor::HandleSaveMissionMsg(const GFxValue& form, GFxValue& reply)
{
    // Has to come before ReadForm, which adds to the same list; errors of an earlier attempt would
    // otherwise block this save.
    ClearErrors();
    ReadForm(form);
    bool success = m_errors.empty();
    if (!success)
    {
        // With a failed key nothing is written: the panel learns it from the reply and gets the
        // keys to highlight.
        reply.GetOrCreateMember("success").SetBoolean(false);
        DisplayErrors();
        return;
    }
    success = SaveMission();
    reply.GetOrCreateMember("success").SetBoolean(success);
    // The id lets the panel know a mission that the database has just numbered.
    if (success)
        reply.GetOrCreateMember("missionID").SetNumber(m_model.info.missionID);
    else
        ShowErrorMsg(u"The mission could not be saved to the database; nothing of it was written.",
                     kMissionError);
}

// Calls one stored procedure and puts its rows into the given map. False covers both a missing
// connection and a call that did not succeed.
bool QMMissionEditor::Run(const char16_t* procedure, const std::vector<KynNamedValue>& params,
                          TMapMappedObjects& rows, int64_t transaction)
{
    if (m_database == nullptr)
        return false;
    int32_t count = 0;
    return m_database->Call(rows, procedure, params, transaction, count) == KYNDBSession::kSuccess;
}

// Writes mission, texts and tasks in one transaction, so that either all of it is stored or none.
// The mission goes first, because the other rows carry the id it returns.
bool QMMissionEditor::SaveMission()
{
    if (m_database == nullptr)
        return false;
    const int64_t transaction = m_database->BeginTransaction();
    if (transaction == KYNDBSource::kNoTransaction)
        return false;

    std::vector<KynNamedValue> params;
    // Only an edit updates. A new mission and a duplicate are both inserted and receive an id from
    // the database.
    const bool edit = m_mode == kModeEdit;
    // Our update procedure finds the mission's row by its id.
    if (edit)
        params.emplace_back(u"id", m_model.info.missionID);
    AppendSaved(params, m_model, MissionSaveParameters());
    TMapMappedObjects rows;
    // Success without a row is not enough, since the mission's id is read from that row.
    bool ok = Run(edit ? u"Mission_Update" : u"Mission_Insert", params, rows, transaction) && !rows.empty();
    // Kept because the next steps need the new id in the model, while a failed save must leave the
    // old one there.
    const int32_t before = m_model.info.missionID;
    if (ok)
    {
        GetDBValueInt32(rows.begin()->second.get(), u"", u"RetMissionID", m_model.info.missionID);
        // An edit first removes the stored tasks, since SaveTask only inserts; without that the
        // old tasks would remain beside the new ones.
        ok = SaveMissionTexts(transaction) && (!edit || RemoveTasks(transaction));
        // The ok test in the loop's condition stops at the first task that fails.
        for (size_t i = 0; ok && i < m_model.tasks.size(); ++i)
            ok = SaveTask(m_model.tasks[i], transaction);
    }
    if (ok && m_database->CommitTransaction(transaction))
        return true;
    // A failed step leaves the transaction open, so it is ended here. When the commit itself was
    // tried, no rollback follows.
    if (!ok)
        m_database->RollbackTransaction(transaction);
    m_model.info.missionID = before;
    return false;
}

// Relies on the mission id already being set from the insert or update, and on the transaction
// being the same one.
bool QMMissionEditor::SaveMissionTexts(int64_t transaction)
{
    std::vector<KynNamedValue> params = {KynNamedValue(u"id", m_model.info.missionID)};
    AppendSaved(params, m_model, MissionTextParameters());
    TMapMappedObjects rows;
    return Run(m_mode == kModeEdit ? u"Mission_Update_Text" : u"Mission_Insert_Text", params, rows, transaction);
}

bool QMMissionEditor::RemoveTasks(int64_t transaction)
{
    TMapMappedObjects rows;
    return Run(u"Mission_Remove_Task", {KynNamedValue(u"id", m_model.info.missionID)}, rows, transaction);
}

// Targets are stored twice: the first id alone and the whole list as text. The ids 12 and 7 give
// target 12 and the group "12, 7"; without targets the target is 0 and no group is sent.
bool QMMissionEditor::SaveTask(const QMMissionTask& task, int64_t transaction)
{
    std::vector<KynNamedValue> params = {KynNamedValue(u"id", m_model.info.missionID),
                                         KynNamedValue(u"taskType", task.taskType),
                                         KynNamedValue(u"target", task.targets.empty() ? 0 : task.targets[0].id)};
    if (!task.targets.empty())
        params.emplace_back(u"targetGroup", JoinTargets(task.targets));
    params.emplace_back(u"targetValue", task.targetValue);
    params.emplace_back(u"taskParam1", task.params);
    params.emplace_back(u"description", task.description);
    params.emplace_back(u"largeTaskIcon", task.iconPath);
    params.emplace_back(u"IconID", task.iconID);
    TMapMappedObjects rows;
    return Run(u"Mission_Insert_Task", params, rows, transaction);
}

// Returns the mission id picked in a dialog, or -1 for every answer that is not a confirmed
// choice.
int32_t QMMissionEditor::ChosenMission(const GFxValue& answer)
{
    const GFxValue* result = answer.FindMember("Result");
    const char* text = result != nullptr ? result->GetString() : nullptr;
    // Only the first two characters count, so longer results that begin with "OK" are accepted
    // too.
    if (text == nullptr || std::string_view(text).substr(0, 2) != "OK")
        return -1;
    const GFxValue* data = answer.FindMember("ResultData");
    // The negated comparison also catches NaN, for which every comparison is false; a plain test
    // for less than 0 would let it through.
    if (data == nullptr || data->GetType() != GFxValue::VT_Number || !(data->GetNumber() >= 0.0))
        return -1;
    return Truncated(data->GetNumber());
}

// Cancelling leaves the model and the mode as they are.
void QMMissionEditor::HandleCancelMissionMsg(const GFxValue&) {}

void QMMissionEditor::HandleEditMissionMsg(const GFxValue& answer)
{
    OpenChosenMission(answer, kModeEdit);
}

void QMMissionEditor::HandleDupeMissionMsg(const GFxValue& answer)
{
    OpenChosenMission(answer, kModeDuplicate);
}

// Shared by edit and duplicate, which differ in the mode alone. A duplicate keeps the source's id
// in the model until its insert returns a new one.
void QMMissionEditor::OpenChosenMission(const GFxValue& answer, Mode mode)
{
    const int32_t id = ChosenMission(answer);
    if (id < 0)
        return;
    m_model.info.missionID = id;
    // Set before the load, because the load ends by calling the panel, and the mode chooses which
    // panel service that is.
    m_mode = mode;
    LoadMission(id);
}

// Works from the picked id alone: the mission in the model and the current mode are left
// untouched.
void QMMissionEditor::HandleDeleteMissionMsg(const GFxValue& answer)
{
    const int32_t id = ChosenMission(answer);
    if (id < 0)
        return;
    TMapMappedObjects rows;
    Run(u"Mission_Delete", {KynNamedValue(u"missionID", id)}, rows);
}

// Reads the mission in three queries, basics, texts and tasks, and then sends the model to the
// panel. Only missing basics stop it; a mission without texts or tasks is still shown.
void QMMissionEditor::LoadMission(int32_t missionID)
{
    const std::vector<KynNamedValue> params = {KynNamedValue(u"missionID", missionID)};
    if (m_database == nullptr)
        ShowErrorMsg(u"Error connecting to the database", u"Edit Mission");
    TMapMappedObjects basics;
    Run(u"Mission_Select_Complete_Info", params, basics);
    // Also reached when the query failed or there is no connection, since the rows then stay
    // empty. The panel is not called in that case.
    if (basics.empty())
    {
        ShowErrorMsg(u"Could not find mission in the database", u"Edit mission");
        return;
    }
    TMapMappedObjects texts;
    Run(u"Mission_Select_Text_Complete_Info", params, texts);
    // Indexed by Row: nothing, the mission row, the text row. The text slot may be null, which the
    // loop below tests.
    const TMapTableColumns* rows[] = {nullptr, basics.begin()->second.get(),
                                      texts.empty() ? nullptr : texts.begin()->second.get()};
    for (const Field& field : kFields)
    {
        const TMapTableColumns* row = rows[static_cast<size_t>(field.from)];
        if (row == nullptr || field.read == nullptr)
            continue;
        WithField(
            field, m_model, [&](int32_t& value) { GetDBValueInt32(row, u"", field.read, value); },
            [&](bool& value) { GetDBValueBool(row, u"", field.read, value); },
            [&](std::u16string& value) { GetDBValueWString(row, u"", field.read, value); });
    }

    // Cleared after the check for a found mission, so a failed lookup keeps the tasks that were
    // there.
    m_model.tasks.clear();
    TMapMappedObjects tasks;
    Run(u"Mission_Select_Task_Complete_Info", params, tasks);
    for (const auto& [key, row] : tasks)
    {
        QMMissionTask task;
        for (const TaskField& field : kTaskFields)
        {
            if (field.text)
                GetDBValueWString(row.get(), u"", field.column, *static_cast<std::u16string*>(field.at(task)));
            else
                GetDBValueInt32(row.get(), u"", field.column, *static_cast<int32_t*>(field.at(task)));
        }
        QMGridEntry first;
        if (GetDBValueInt32(row.get(), u"", u"target", first.id))
            task.targets.push_back(first);
        std::u16string group;
        if (GetDBValueWString(row.get(), u"", u"targetGroup", group))
            AppendTargets(group, task.targets);
        m_model.tasks.push_back(std::move(task));
    }
    SendMissionDataToUI();
}

// Sends the model under the same keys that ReadForm expects, except that type and subtype go out
// as text and the tasks as an array of objects.
void QMMissionEditor::SendMissionDataToUI()
{
    GFxValue args;
    args.GetOrCreateMember("missionID").SetNumber(m_model.info.missionID);
    for (const Field& field : kFields)
    {
        GFxValue& out = args.GetOrCreateMember(field.key);
        WithField(
            field, m_model, [&](int32_t value) { out.SetNumber(value); }, [&](bool value) { out.SetBoolean(value); },
            [&](const std::u16string& value) { out.SetString(WStringToString(value).c_str()); });
    }
    GFxValue& tasks = args.GetOrCreateMember("tasks");
    // Made an array even when there are no tasks, so that the panel finds an empty list and not a
    // missing one.
    tasks.SetArray();
    for (size_t i = 0; i < m_model.tasks.size(); ++i)
    {
        QMMissionTask& task = m_model.tasks[i];
        GFxValue& out = tasks.GetOrCreateElement(static_cast<uint32_t>(i));
        out.SetObject();
        for (const TaskField& field : kTaskFields)
        {
            if (field.text)
                out.GetOrCreateMember(field.key)
                    .SetString(WStringToString(*static_cast<std::u16string*>(field.at(task))).c_str());
            else
                out.GetOrCreateMember(field.key).SetNumber(*static_cast<int32_t*>(field.at(task)));
        }
        // A task without targets has no such member at all. The key here is "targets", while the
        // save form names it "targetIDs" behind the task's number.
        if (!task.targets.empty())
            out.GetOrCreateMember("targets").SetString(WStringToString(JoinTargets(task.targets)).c_str());
    }
    // The panel has separate services for the two cases; anything but an edit is shown as a
    // duplicate.
    CallPanel(m_mode == kModeEdit ? "QMEditMissionUI" : "QMDupeMissionUI", args);
}

void QMMissionEditor::CallPanel(const char* service, const GFxValue& arguments)
{
    UISendMessage call(service);
    call.args = arguments;
    SendUI(call);
}

void QMMissionEditor::ShowErrorMsg(const std::u16string& text, const std::u16string& title)
{
    std::unique_ptr<QMDisplayErrorsMsg> box = QMDisplayErrorsMsg::Create();
    box->title = text;
    box->text = title;
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, 1.0f, std::move(box), KYN_MSG_SITE);
}

// Clears both sides, the marks in the panel and the list here, so that they do not drift apart.
void QMMissionEditor::ClearErrors()
{
    CallPanel("QMClearMissionErrors", GFxValue());
    m_errors.clear();
}

void QMMissionEditor::DisplayErrors()
{
    GFxValue args;
    GFxValue& keys = args.GetOrCreateMember("saveErrors");
    keys.SetArray();
    // The keys keep the order in which ReadForm met them, form fields first and task fields after
    // them.
    for (size_t i = 0; i < m_errors.size(); ++i)
        keys.GetOrCreateElement(static_cast<uint32_t>(i)).SetString(m_errors[i].c_str());
    CallPanel("QMShowMissionErrors", args);
    ShowErrorMsg(u"This mission cannot be saved due to errors.  The fields highlighted in red need to be filled "
                 u"out correctly",
                 kMissionError);
}

// Pickers.

void QMMissionEditor::LoadObjects()
{
    // Fills the object table, then sorts its entries into the task-type lists. Objects come first,
    // because the component pass only files objects it can find.
    TMapMappedObjects objects;
    TMapMappedObjects components;
    if (m_database != nullptr)
    {
        Run(u"Mission_Select_Objects", {}, objects);
        if (objects.empty())
        {
            ShowErrorMsg(u"Cannot retrieve game objects from the database", kMissionError);
            return;
        }
        // These rows are only tested for being there, before any object is entered.
        // LoadObjectComponents fetches the rows it works with.
        Run(u"Mission_Select_Components", {}, components);
        if (components.empty())
        {
            ShowErrorMsg(u"Cannot retrieve game objects components from the database", kMissionError);
            return;
        }
    }
    for (const auto& [key, row] : objects)
    {
        // Stands for a row without an id, which is skipped below.
        int32_t id = -1;
        GetDBValueInt32(row.get(), u"", u"id", id);
        // For a repeated id the first row wins, and the object is not filed a second time.
        if (id == -1 || HasObject(id))
            continue;
        // The task-type lists keep the address of this entry, so it must not be removed or moved
        // while they are in use.
        QMGridEntry& entry = m_objects[id];
        entry.id = id;
        GetDBValueWString(row.get(), u"", u"name", entry.name);
        GetDBValueWString(row.get(), u"", u"description", entry.description);
        std::u16string type;
        GetDBValueWString(row.get(), u"", u"type", type);
        if (type == u"NPC" || type == u"UserGeneratedNPCs")
            AddObjectToTaskTypeList(entry, kNPCList);
    }
    LoadObjectComponents();
}

// Reads pairs of object id and component type. An object with several components has several rows
// and may join lists from each of them.
void QMMissionEditor::LoadObjectComponents()
{
    TMapMappedObjects components;
    if (m_database != nullptr)
    {
        Run(u"Mission_Select_Components", {}, components);
        if (components.empty())
            ShowErrorMsg(u"Cannot retrieve components from the database", kMissionError);
    }
    for (const auto& [key, row] : components)
    {
        int32_t id = -1;
        int32_t type = 0;
        GetDBValueInt32(row.get(), u"", u"id", id);
        GetDBValueInt32(row.get(), u"", u"component_type", type);
        // find is used instead of the index operator, which would create an empty object for a
        // component whose object is unknown.
        const auto found = m_objects.find(id);
        if (found != m_objects.end())
            FileObjectByComponent(found->second, type);
    }
}

// For component type 7 the object joins the lists 0 and 6. The loop does not stop at a match, so a
// type could have more than one row.
void QMMissionEditor::FileObjectByComponent(const QMGridEntry& entry, int32_t componentType)
{
    for (const ComponentLists& filed : kComponentLists)
        if (filed.componentType == componentType)
            for (int32_t list : filed.lists)
                AddObjectToTaskTypeList(entry, list);
}

void QMMissionEditor::AddObjectToTaskTypeList(const QMGridEntry& entry, int32_t list)
{
    // Guards the index below; a list number outside the range is ignored.
    if (list < 0 || list >= kTaskTypeCount)
        return;
    std::vector<const QMGridEntry*>& entries = m_taskTypes[static_cast<size_t>(list)];
    // Compares with the last entry alone, which is enough when an object's rows follow each other:
    // components 19 and 39 both lead to lists 2 and 14, and the object joins each list once.
    if (entries.empty() || entries.back() != &entry)
        entries.push_back(&entry);
}

// Appends one entry per row to the given list and does not clear it, so a caller that reloads has
// to do that. A null name or description column leaves that text empty.
void QMMissionEditor::LoadEntries(const char16_t* procedure, const char16_t* idColumn, const char16_t* nameColumn,
                                  const char16_t* descriptionColumn, const char16_t* failure,
                                  std::vector<QMGridEntry>& list)
{
    if (m_database == nullptr)
        return;
    TMapMappedObjects rows;
    Run(procedure, {}, rows);
    // An empty result is reported, whether the query failed or the table has no rows, and the list
    // stays as it was.
    if (rows.empty())
    {
        ShowErrorMsg(failure, kMissionError);
        return;
    }
    for (const auto& [key, row] : rows)
    {
        QMGridEntry entry;
        GetDBValueInt32(row.get(), u"", idColumn, entry.id);
        if (nameColumn != nullptr)
            GetDBValueWString(row.get(), u"", nameColumn, entry.name);
        if (descriptionColumn != nullptr)
            GetDBValueWString(row.get(), u"", descriptionColumn, entry.description);
        list.push_back(std::move(entry));
    }
}

void QMMissionEditor::LoadSkills()
{
    LoadEntries(u"Mission_Select_Skills", u"skillID", u"name", nullptr, u"Cannot retrieve skills from the database",
                m_skills);
}

// Emotes have no name column here; their output text fills the description, which the picker shows
// in its third column.
void QMMissionEditor::LoadEmotes()
{
    LoadEntries(u"Mission_Select_Emotes", u"id", nullptr, u"outputText", u"Cannot retrieve emotes from the database",
                m_emotes);
}

void QMMissionEditor::LoadMissionList()
{
    // LoadEntries appends, so without this each opening would list the missions once more.
    m_missions.clear();
    LoadEntries(u"Mission_Select_All", u"id", u"name", u"description",
                u"Cannot retrieve game mission IDs from the database", m_missions);
}

// Stores what the picker should show and where its result goes, because a confirmation may come in
// between. The picker opens at once only when the request brings no confirmation text.
void QMMissionEditor::HandleOpenGridboxMsg(const GFxValue& request)
{
    const GFxValue* type = request.FindMember("dataType");
    // A missing or non-numeric type becomes 0, the first task-type list.
    m_pendingType = type != nullptr && type->GetType() == GFxValue::VT_Number ? Truncated(type->GetNumber()) : 0;
    const GFxValue* name = request.FindMember("callName");
    const GFxValue* dest = request.FindMember("callDest");
    m_pendingCallName = name != nullptr && name->GetString() != nullptr ? name->GetString() : "";
    m_pendingCallDest = dest != nullptr && dest->GetString() != nullptr ? dest->GetString() : "";
    const GFxValue* confirm = request.FindMember("confirmText");
    if (confirm != nullptr && confirm->GetString() != nullptr)
    {
        GFxValue args;
        args.GetOrCreateMember("dialog").SetString(confirm->GetString());
        // This name has to match the entry in the listener table; the panel's confirmation comes
        // back through it to HandleConfirmMsg.
        args.GetOrCreateMember("confirmCB").SetString("QMMissionEditor_Confirm");
        args.GetOrCreateMember("isGameObjMsg").SetBoolean(false);
        args.GetOrCreateMember("visible").SetBoolean(true);
        CallPanel("ToggleConfirmationBox", args);
        return;
    }
    OpenGridbox();
}

// Continues the stored request: its arguments still hold what HandleOpenGridboxMsg put there.
void QMMissionEditor::HandleConfirmMsg(const GFxValue&)
{
    OpenGridbox();
}

// Builds the picker's rows from the list that the pending type names and shows them together with
// the stored call name and destination.
void QMMissionEditor::OpenGridbox()
{
    GFxValue args;
    GFxValue& data = args.GetOrCreateMember("dataToShow");
    uint32_t count = 0;
    auto add = [&](const QMGridEntry& entry)
    {
        // The counter is shared by all branches through the capture, so rows are numbered from 0
        // without gaps.
        GFxValue& row = data.GetOrCreateElement(count++);
        row.GetOrCreateMember("column0").SetNumber(entry.id);
        row.GetOrCreateMember("column1").SetStringW(entry.name.c_str());
        row.GetOrCreateMember("column2").SetStringW(entry.description.c_str());
    };
    const int32_t type = m_pendingType;
    // -3 shows the emotes, -2 the skills, -1 and 16 the missions, and other numbers within the
    // range a task-type list. A number outside all of these still opens the picker, without rows.
    if (type == -3)
        for (const QMGridEntry& entry : m_emotes)
            add(entry);
    else if (type == -2)
        for (const QMGridEntry& entry : m_skills)
            add(entry);
    else if (type == -1 || type == 16)
        for (const QMGridEntry& entry : m_missions)
            add(entry);
    else if (type >= 0 && type < kTaskTypeCount)
        for (const QMGridEntry* entry : m_taskTypes[static_cast<size_t>(type)])
            add(*entry);
    args.GetOrCreateMember("callName").SetString(m_pendingCallName.c_str());
    args.GetOrCreateMember("callDest").SetString(m_pendingCallDest.c_str());
    CallPanel("QMShowGridbox", args);
}
