// The front's commands of the paths and their tools, the NPC creator and the mission editor: one table from
// the command's code to what it does. Every command with fields needs all the fields it reads; with fewer it
// does nothing (the NPC submissions show their error box instead).
#include "kynUIScenes/Quillmark/QuillmarkPathCommands.h"

#include "QuillmarkFrontInternal.h"

#include "kynUIScenes/Quillmark/QuillmarkFields.h"
#include "kynUIScenes/Quillmark/QuillmarkPathTables.h"

#include "client/GetCfgDataMsg.h"
#include "kynlevel/ApplyNPCInventoryEditsQMMsg.h"
#include "kynlevel/ClearNPCAccessoriesQMMsg.h"
#include "kynlevel/CreateNPCRenderComponentQMMsg.h"
#include "kynlevel/InitMissionEditorQMMsg.h"
#include "kynlevel/InitNPCCreatorQMMsg.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelMsg7095.h"
#include "kynlevel/LevelMsg7098.h"
#include "kynlevel/LevelMsg7099.h"
#include "kynlevel/LevelMsg7103.h"
#include "kynlevel/LevelMsg7198.h"
#include "kynlevel/LevelMsg7199.h"
#include "kynlevel/LevelMsg7200.h"
#include "kynlevel/LevelMsg7209.h"
#include "kynlevel/LevelMsg7215.h"
#include "kynlevel/LevelMsg7216.h"
#include "kynlevel/LevelMsg7219.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMLoadSpawnerNetworkObjectsMsg.h"
#include "kynlevel/QMMsg7201.h"
#include "kynlevel/QMMsg7202.h"
#include "kynlevel/QMMsg7203.h"
#include "kynlevel/QMMsg7204.h"
#include "kynlevel/QMMsg7210.h"
#include "kynlevel/QMMsg7212.h"
#include "kynlevel/QMMsg7213.h"
#include "kynlevel/QMMsg7214.h"
#include "kynlevel/QMMsg7221.h"
#include "kynlevel/QMMsg7223.h"
#include "kynlevel/SetRacingAttsQMMsg.h"
#include "kynlevel/SubmitNPCComponentsQMMsg.h"
#include "kynlevel/SubmitNPCMannikComponentQMMsg.h"
#include "kynlevel/SubmitNPCObjectQMMsg.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <sstream>

namespace QuillmarkFront
{
namespace
{
using Quillmark::Code;
using Quillmark::Fields;

// One separator character followed by 0 makes a null-terminated text, the form in which Fields
// takes its separators.
constexpr char16_t kFieldSeparators[] = {Quillmark::kFieldSeparator, 0};
// The NPC creator's commands and the accessories separate their fields with a colon, so they build
// their own Fields and do not go through FieldsOf.
constexpr const char16_t* kColonSeparators = u":";

// RacingDefaults uses each key twice: to put the fallback into the message before it is sent, and
// to read the result from the same message afterwards.
constexpr const char16_t* kRacingWidthKey = u"DEFAULT_RACING_PLANE_WIDTH";
constexpr const char16_t* kRacingHeightKey = u"DEFAULT_RACING_PLANE_HEIGHT";
constexpr float kDefaultRacingWidth = 150.0f;
constexpr float kDefaultRacingHeight = 50.0f;

// The fields each command reads; fewer fields than these do nothing.
constexpr size_t kRenameFields = 2;
constexpr size_t kBehaviorFields = 2;
// PropertyAttributes reads field numbers up to 16, so this count must grow with any setting added
// there.
constexpr size_t kPropertyFields = 16;
constexpr size_t kSpawnerFields = 5;
constexpr size_t kRacingFields = 2;
constexpr size_t kPlatformSoundFields = 2;
constexpr size_t kAccessoryFields = 6;
constexpr size_t kNPCStatFields = 3;

// Whole seconds since the system clock's epoch; the cast cuts off the fraction, so all calls
// within one second give the same number.
int64_t SystemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Null means the system clock. Seconds() reads this on every call, so a clock given to
// SetPathClock counts from the next new or copied path on.
SecondsClock pathClock = nullptr;

// The current second as decimal text, for the end of a path's name: a clock that gives 1000 makes
// u"1000".
std::u16string Seconds()
{
    return StringToWString(std::to_string(pathClock != nullptr ? pathClock() : SystemSeconds()));
}

// The whole argument text as one value. Commands that take a single name or number use this, so a
// separator inside the text stays part of the value.
std::u16string Widened(const UISceneCommand& command)
{
    return StringToWString(command.arguments);
}

// Splits the argument text at the front's field separator. Fields are numbered from 1, so the last
// one has the number Count().
Fields FieldsOf(const UISceneCommand& command)
{
    return Fields(command.arguments, kFieldSeparators);
}

using Handler = void (*)(const Front& front, const UISceneCommand& command);

// --- Paths ------------------------------------------------------------------------------------------------

void ShowPathType(const Front& front, const UISceneCommand& command)
{
    // A name that is not in the table gives -1, and the message is still posted with it.
    auto type = std::make_unique<QMMsg7201>();
    type->value = Quillmark::PathTypeFromName(Widened(command));
    // A posted message is handed over with std::move and must not be touched afterwards. A message
    // given to SendToEditor stays in this function, and the handlers that ask for data read their
    // answer from it after the call.
    front.PostToEditor(kEditPriority, std::move(type));
}

void PickPath(const Front& front, const UISceneCommand& command)
{
    auto pick = std::make_unique<QMMsg7202>();
    pick->text = Widened(command);
    front.PostToEditor(kEditPriority, std::move(pick));
}

// Two new paths in one second ask for the same name; the level's paths then give the one that has it.
void NewPath(const Front& front, const UISceneCommand& command)
{
    LevelCreatePathMsg create;
    // With the clock at 1000 the name is "New Path 1000".
    create.name = u"New Path " + Seconds();
    create.pathType = Quillmark::PathTypeFromName(Widened(command));
    front.SendToEditor(create);
}

void CopyPath(const Front& front, const UISceneCommand& command)
{
    LevelMsg7199 copy;
    copy.sourceName = Widened(command);
    // The source name must be set first, because the new name is built from it: "Bridge" copied at
    // second 1000 becomes "Bridge copy 1000".
    copy.newName = copy.sourceName + u" copy " + Seconds();
    front.SendToEditor(copy);
}

void DeletePath(const Front& front, const UISceneCommand& command)
{
    LevelMsg7200 remove;
    remove.name = Widened(command);
    front.SendToEditor(remove);
}

// Field 1 is the present name and field 2 the new one. Fields after the second are ignored.
void RenamePath(const Front& front, const UISceneCommand& command)
{
    const Fields fields = FieldsOf(command);
    if (fields.Count() < kRenameFields)
    {
        return;
    }
    LevelMsg7198 rename;
    rename.oldName = fields.Text(1);
    rename.newName = fields.Text(2);
    front.SendToEditor(rename);
}

void WaypointMode(const Front& front, const UISceneCommand& command)
{
    // The table of modes holds narrow text, so the arguments are looked up without widening. The
    // result counts from 1, which leaves 0 for a name the table does not hold.
    const int32_t mode = Quillmark::WaypointModeFromName(command.arguments);
    if (mode == 0)
    {
        return;
    }
    // Only values of 1 or more get this far, so the cast to unsigned changes nothing.
    auto set = std::make_unique<QMMsg7203>();
    set->value = static_cast<uint32_t>(mode);
    front.PostToEditor(kEditPriority, std::move(set));
}

void PathBehavior(const Front& front, const UISceneCommand& command)
{
    const Fields fields = FieldsOf(command);
    // An unknown name gives -1, so the one test below drops both a short command and a behavior
    // the table does not hold.
    const int32_t behavior = Quillmark::PathBehaviorFromName(fields.Text(2));
    if (fields.Count() < kBehaviorFields || behavior < 0)
    {
        return;
    }
    auto set = std::make_unique<QMMsg7204>();
    set->text = fields.Text(1);
    set->value = static_cast<uint32_t>(behavior);
    front.PostToEditor(kEditPriority, std::move(set));
}

void ShowAllPaths(const Front& front, const UISceneCommand& command)
{
    const Fields fields = FieldsOf(command);
    if (fields.Count() < 1)
    {
        return;
    }
    // The flag goes out as a number, exactly 1 or 0.
    auto show = std::make_unique<LevelMsg7209>();
    show->value = fields.Flag(1) ? 1 : 0;
    front.PostToEditor(kEditPriority, std::move(show));
}

// The operation's name goes on unread. Unlike WaypointMode there is no table here, so an unknown
// text reaches the receiver as well.
void WaypointOperation(const Front& front, const UISceneCommand& command)
{
    auto operation = std::make_unique<QMMsg7210>();
    operation->text = Widened(command);
    front.PostToEditor(kEditPriority, std::move(operation));
}

// The property path's sixteen settings, all of which must have come: the path keeps its settings otherwise.
void PropertyAttributes(const Front& front, const UISceneCommand& command)
{
    const Fields fields = FieldsOf(command);
    if (fields.Count() < kPropertyFields)
    {
        return;
    }
    auto property = std::make_unique<QMMsg7212>();
    property->pathName = fields.Text(1);
    // This value and the next are raised to at least 1, so 0 or a negative number arrives as 1.
    property->value1 = std::max(1, fields.Int(2));
    property->value2 = std::max(1, fields.Int(3));
    // One number carries two IDs: the low 16 bits are the map and the high 16 bits the instance.
    // 66736 is 1 * 65536 + 1200, so it gives map 1200 and instance 1. A negative number becomes 0
    // first, as its sign bits would otherwise end up in the instance.
    const uint32_t zone = static_cast<uint32_t>(std::max(0, fields.Int(4)));
    property->zoneID.mapID = static_cast<uint16_t>(zone & 0xFFFF);
    property->zoneID.instanceID = static_cast<uint16_t>(zone >> 16);
    // The number has no room for a clone, so the clone is set to 0 here.
    property->zoneID.cloneID = 0;
    // The cast keeps only the low eight bits, so 256 would become 0.
    property->sizeCode = static_cast<uint8_t>(fields.Int(5));
    property->text1 = fields.Text(6);
    property->text2 = fields.Text(7);
    property->value3 = static_cast<uint32_t>(fields.Int(8));
    property->value4 = fields.Int(9);
    property->value5 = fields.Float(10);
    // An unknown unit name gives index 0, the table's first unit, and the command goes on. The
    // builder rank below falls back in the same way.
    property->value6 = Quillmark::RentalTimeUnitFromName(fields.Text(11));
    property->value7 = static_cast<uint32_t>(Quillmark::BuilderRankFromName(fields.Text(12)));
    // Fields 13 to 15 are the x, y and z of one point, in that order.
    property->point = NiPoint3(fields.Float(13), fields.Float(14), fields.Float(15));
    property->value8 = fields.Float(16);
    front.PostToEditor(kEditPriority, std::move(property));
}

// There is no count check here: the first field is passed on as Fields gives it, and the message
// is posted in every case.
void NextCameraPath(const Front& front, const UISceneCommand& command)
{
    auto next = std::make_unique<QMMsg7213>();
    next->text = FieldsOf(command).Text(1);
    front.PostToEditor(kEditPriority, std::move(next));
}

void SpawnerNetwork(const Front& front, const UISceneCommand& command)
{
    const Fields fields = FieldsOf(command);
    if (fields.Count() < kSpawnerFields)
    {
        return;
    }
    // The first number stays signed while the next three are cast to unsigned, so -1 in one of
    // those arrives as 4294967295.
    auto network = std::make_unique<QMMsg7214>();
    network->value1 = fields.Int(1);
    network->value2 = static_cast<uint32_t>(fields.Int(2));
    network->value3 = static_cast<uint32_t>(fields.Int(3));
    network->value4 = static_cast<uint32_t>(fields.Int(4));
    network->flag = fields.IsTrue(5);
    front.PostToEditor(kEditPriority, std::move(network));
}

// The arguments are not read, as the message itself is the whole request. The parameter is there
// to fit Handler, the type of the command table's functions.
void AddCameraWaypoint(const Front& front, const UISceneCommand&)
{
    front.PostToEditor(kEditPriority, std::make_unique<LevelMsg7215>());
}

void PlayCameraPath(const Front& front, const UISceneCommand&)
{
    front.PostToEditor(kEditPriority, std::make_unique<LevelMsg7216>());
}

void CycleCameraPath(const Front& front, const UISceneCommand& command)
{
    auto cycle = std::make_unique<QMMsg7221>();
    // Only the exact text "next" steps forward; any other text, an empty one included, steps back.
    // The step back is -1 stored as unsigned, 4294967295, which is -1 again once it is converted
    // to a signed 32-bit number.
    cycle->value = static_cast<uint32_t>(Widened(command) == u"next" ? 1 : -1);
    front.PostToEditor(kEditPriority, std::move(cycle));
}

// "pos" the position, "rot" the rotation, "rotall" the rotation and all rotations; any other text none.
void UpdateCameraWaypoint(const Front& front, const UISceneCommand& command)
{
    const std::u16string what = Widened(command);
    // The message is posted even when the text matches nothing and all three flags are false.
    auto update = std::make_unique<QMMsg7223>();
    update->flag1 = what == u"pos";
    update->flag2 = what == u"rot" || what == u"rotall";
    update->flag3 = what == u"rotall";
    front.PostToEditor(kEditPriority, std::move(update));
}

void LoadSpawnerObjects(const Front& front, const UISceneCommand& command)
{
    const Fields fields = FieldsOf(command);
    if (fields.Count() < 1)
    {
        return;
    }
    auto load = std::make_unique<QMLoadSpawnerNetworkObjectsMsg>();
    // The command names one template, so the message is marked as not meant for all networks.
    load->allNetworks = false;
    load->templateID = fields.Int(1);
    front.PostToEditor(kEditPriority, std::move(load));
}

void RacingAttributes(const Front& front, const UISceneCommand& command)
{
    const Fields fields = FieldsOf(command);
    if (fields.Count() < kRacingFields)
    {
        return;
    }
    SetRacingAttsQMMsg racing;
    // The fields are read as whole numbers and only then made floats, so neither value can carry a
    // fraction.
    racing.value1 = static_cast<float>(fields.Int(1));
    racing.value2 = static_cast<float>(fields.Int(2));
    front.SendToEditor(racing);
}

std::string PlainNumber(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

void RacingDefaults(const Front& front, const UISceneCommand&)
{
    GetCfgDataMsg read;
    // Both fallbacks go in before the send. If the configuration leaves the values as they are,
    // the movie gets 150 and 50.
    read.cfgData.SetFloat(kRacingWidthKey, kDefaultRacingWidth);
    read.cfgData.SetFloat(kRacingHeightKey, kDefaultRacingHeight);
    front.Send(KYN_INTERFACE_CONFIG, read);
    // Width comes first, then height. The separator is a char16_t and has to be narrowed to join a
    // std::string, so it must stay a character that fits in one byte.
    front.Invoke("_root.UpdateRacingDefaults", PlainNumber(read.cfgData.GetFloat(kRacingWidthKey)) +
                                                   static_cast<char>(Quillmark::kFieldSeparator) +
                                                   PlainNumber(read.cfgData.GetFloat(kRacingHeightKey)));
}

void PlatformSound(const Front& front, const UISceneCommand& command)
{
    const Fields fields = FieldsOf(command);
    // The count must match exactly: a third field makes the command do nothing, where the other
    // handlers ignore extra fields. Only field 2 is used.
    if (fields.Count() != kPlatformSoundFields)
    {
        return;
    }
    LevelMsg7219 sound;
    sound.text = fields.Text(2);
    front.SendToEditor(sound);
}

// --- NPC creator and mission editor ---------------------------------------------------------------------

constexpr const char16_t* kNPCErrorTitle = u"NPC Create Error on submit";

// Shows one error box with the fixed title. The submissions and Accessories call it when fields
// are missing and then return, so no half-filled message reaches the editor.
void NPCError(const Front& front, const std::u16string& text)
{
    auto errors = QMDisplayErrorsMsg::Create();
    errors->title = kNPCErrorTitle;
    errors->text = text + u"\n";
    front.PostToEditor(kDialogPriority, std::move(errors));
}

// Builds the text that several submissions share; only the part submitted and the list of tables
// differ. The first piece is made a std::u16string because + cannot join two plain character
// pointers.
std::u16string SubmitError(const char16_t* what, const char16_t* tables)
{
    return std::u16string(u"There was an error while submitting the ") + what +
           u" to the QMNPCCreate Tool. if this is the first" +
           u"Error message seen then you probably have added entries to following tables: " + tables;
}

void SubmitMannik(const Front& front, const Fields& fields)
{
    // Field 1 holds the sub-command's name, so the data starts at field 2. The last field read has
    // to be 13 for this check to cover both loops.
    if (fields.Count() < 13)
    {
        return;
    }
    SubmitNPCMannikComponentQMMsg mannik;
    for (size_t i = 0; i < mannik.appearance.size(); ++i)
    {
        // The numbers start at field 2 and the texts at field 10. The two arrays' sizes must fit
        // these offsets, or the loops would read each other's fields.
        mannik.appearance[i] = static_cast<uint32_t>(fields.Int(2 + i));
    }
    for (size_t i = 0; i < mannik.texts.size(); ++i)
    {
        mannik.texts[i] = fields.Text(10 + i);
    }
    front.SendToEditor(mannik);
}

void SubmitObject(const Front& front, const Fields& fields)
{
    if (fields.Count() < 3)
    {
        NPCError(front, u"There was an error while submitting the Object to the QMNPCCreate Tool.");
        return;
    }
    // With "SubmitNPC_object:a:b" there are three fields, and text1 is "a" and text2 is "b".
    SubmitNPCObjectQMMsg object;
    object.text1 = fields.Text(2);
    object.text2 = fields.Text(3);
    front.SendToEditor(object);
}

void SubmitBaseComponents(const Front& front, const Fields& fields)
{
    // The sub-command's name counts as a field, so four fields mean three texts.
    if (fields.Count() < 4)
    {
        NPCError(front, SubmitError(u"Base Components", u"Object"));
        return;
    }
    LevelMsg7095 base;
    base.text1 = fields.Text(2);
    base.text2 = fields.Text(3);
    base.text3 = fields.Text(4);
    front.SendToEditor(base);
}

void SubmitRenderComponent(const Front& front, const Fields& fields)
{
    if (fields.Count() < 4)
    {
        NPCError(front, SubmitError(u"Render Component", u"Object, Physics, Script, Destructible"));
        return;
    }
    CreateNPCRenderComponentQMMsg render;
    render.text1 = fields.Text(2);
    render.text2 = fields.Text(3);
    render.value = static_cast<uint32_t>(fields.Int(4));
    front.SendToEditor(render);
}

void SubmitComponents(const Front& front, const Fields& fields)
{
    if (fields.Count() < 9)
    {
        NPCError(front, SubmitError(u"components", u"Object, Physics, Script, Render, Destructible"));
        return;
    }
    SubmitNPCComponentsQMMsg components;
    // The texts start at field 2 and must end at field 7, because fields 8 and 9 are the two
    // numbers read after the loop.
    for (size_t i = 0; i < components.components.size(); ++i)
    {
        components.components[i] = fields.Text(2 + i);
    }
    components.value1 = fields.Int(8);
    components.value2 = fields.Int(9);
    front.SendToEditor(components);
}

// The fields are not needed. The parameter is there so that the function fits the sub-command
// table.
void InitNPCCreator(const Front& front, const Fields&)
{
    InitNPCCreatorQMMsg init;
    front.SendToEditor(init);
}

// A second dispatch inside one command code: field 1 names the sub-command, and the function found
// gets the same fields with that name still in place. That is why the submissions count their data
// from field 2.
void NPCCreator(const Front& front, const UISceneCommand& command)
{
    using SubCommand = void (*)(const Front&, const Fields&);
    // The array's size is written out, so a new sub-command needs the 6 changed too. Names are
    // compared exactly, letter case included.
    static constexpr std::array<std::pair<std::u16string_view, SubCommand>, 6> kSubCommands = {{
        {u"SubmitNPC_mannikComponent", SubmitMannik},
        {u"SubmitNPC_object", SubmitObject},
        {u"SubmitNPC_baseComponents", SubmitBaseComponents},
        {u"SubmitNPC_renderComponent", SubmitRenderComponent},
        {u"SubmitNPC_Components", SubmitComponents},
        {u"initNPCCreator", InitNPCCreator},
    }};
    const Fields fields(command.arguments, kColonSeparators);
    const auto found = std::find_if(kSubCommands.begin(), kSubCommands.end(),
                                    [&](const auto& entry) { return entry.first == fields.Text(1); });
    // "UpdateGUI" and any other sub-command do nothing.
    if (found != kSubCommands.end())
    {
        found->second(front, fields);
    }
}

// One body serves two command codes that differ only in the flag. The flag is a template argument
// because the command table stores plain function pointers, which cannot carry a value of their
// own.
template <bool Equipped> void Accessories(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kColonSeparators);
    if (fields.Count() < kAccessoryFields)
    {
        NPCError(front, u"There was an error while trying to update the NPC's accessories. Flash sent an "
                        u"invalid number of arguments to c++");
        return;
    }
    ApplyNPCInventoryEditsQMMsg edits;
    edits.flag = Equipped;
    for (size_t i = 0; i < edits.items.size(); ++i)
    {
        // No sub-command name comes first in this text, so the items start at field 1 and not at
        // field 2.
        edits.items[i] = fields.Text(1 + i);
    }
    front.SendToEditor(edits);
}

void ClearAccessories(const Front& front, const UISceneCommand&)
{
    ClearNPCAccessoriesQMMsg clear;
    front.SendToEditor(clear);
}

// The three values must all have come: the NPC creator keeps its values otherwise.
void NPCStats(const Front& front, const UISceneCommand& command)
{
    const Fields fields = FieldsOf(command);
    if (fields.Count() < kNPCStatFields)
    {
        return;
    }
    LevelMsg7103 stats;
    for (size_t i = 0; i < stats.values.size(); ++i)
    {
        // Unlike the NPC submissions, this command uses the front's field separator, and its data
        // starts at field 1.
        stats.values[i] = fields.Int(1 + i);
    }
    front.SendToEditor(stats);
}

void NPCValue(const Front& front, const UISceneCommand& command)
{
    LevelMsg7098 value;
    // The argument is one number, so it is read straight from the whole text without splitting.
    value.value = Fields::ReadInt(Widened(command));
    front.SendToEditor(value);
}

void NPCSecondValue(const Front& front, const UISceneCommand& command)
{
    LevelMsg7099 value;
    value.value = Fields::ReadInt(Widened(command));
    front.SendToEditor(value);
}

void InitMissionEditor(const Front& front, const UISceneCommand&)
{
    // Goes out with the same priority as the error boxes, not with the one the path edits use.
    front.PostToEditor(kDialogPriority, InitMissionEditorQMMsg::Create());
}

// One row of the command table: the code made from a four-letter tag and the function that runs
// it.
struct CommandEntry
{
    uint32_t code;
    Handler handler;
};

// A new command needs only a row here: to_array counts the rows, and their order is free because
// the lookup uses the sorted copy below.
constexpr std::array kCommands = std::to_array<CommandEntry>({
    {Code("pals"), ShowPathType},
    {Code("papk"), PickPath},
    {Code("nwpa"), NewPath},
    {Code("dupa"), CopyPath},
    {Code("dlpa"), DeletePath},
    {Code("parn"), RenamePath},
    {Code("pwpm"), WaypointMode},
    {Code("pbhv"), PathBehavior},
    {Code("popt"), ShowAllPaths},
    {Code("pwpo"), WaypointOperation},
    {Code("pprp"), PropertyAttributes},
    {Code("Hcpu"), NextCameraPath},
    {Code("Hcsn"), SpawnerNetwork},
    {Code("Hcpa"), AddCameraWaypoint},
    {Code("Hcpp"), PlayCameraPath},
    {Code("pcyc"), CycleCameraPath},
    {Code("pupd"), UpdateCameraWaypoint},
    {Code("Hsob"), LoadSpawnerObjects},
    {Code("Hrpu"), RacingAttributes},
    {Code("Hgrd"), RacingDefaults},
    {Code("Hmtg"), PlatformSound},
    {Code("Hnpc"), NPCCreator},
    {Code("Hnpa"), Accessories<false>},
    {Code("Hena"), Accessories<true>},
    {Code("Hnca"), ClearAccessories},
    {Code("Hnst"), NPCStats},
    {Code("Hens"), NPCValue},
    {Code("Henv"), NPCSecondValue},
    {Code("QMme"), InitMissionEditor},
});

// The table in code order, for a binary search.
constexpr auto kSortedCommands = []
{
    // The table is constant, so a copy is sorted. This happens at compile time and costs nothing
    // when the program starts.
    auto sorted = kCommands;
    std::sort(sorted.begin(), sorted.end(),
              [](const CommandEntry& a, const CommandEntry& b) { return a.code < b.code; });
    return sorted;
}();
// Equal codes stand side by side once the table is sorted, so comparing neighbours finds every
// duplicate. A duplicate would leave one of its handlers unreachable, since the search stops at
// the first match.
static_assert(std::adjacent_find(kSortedCommands.begin(), kSortedCommands.end(),
                                 [](const CommandEntry& a, const CommandEntry& b)
                                 { return a.code == b.code; }) == kSortedCommands.end(),
              "each command code has one handler");
} // namespace

// Gives back the clock that was set before, so a caller can put it back when done. Null returns to
// the system clock.
SecondsClock SetPathClock(SecondsClock clock)
{
    const SecondsClock previous = pathClock;
    pathClock = clock;
    return previous;
}

// True means that the code belongs to this table, not that anything changed: a handler that finds
// too few fields returns quietly and the result is still true.
bool RunPathCommand(const Front& front, const UISceneCommand& command, uint32_t code)
{
    const auto found =
        std::lower_bound(kSortedCommands.begin(), kSortedCommands.end(), code,
                         [](const CommandEntry& entry, uint32_t wanted) { return entry.code < wanted; });
    // The search gives the first entry whose code is not below the wanted one. For an unknown code
    // that is a different command or the end of the table, so both must be ruled out before the
    // handler runs.
    if (found == kSortedCommands.end() || found->code != code)
    {
        return false;
    }
    found->handler(front, command);
    return true;
}
} // namespace QuillmarkFront
