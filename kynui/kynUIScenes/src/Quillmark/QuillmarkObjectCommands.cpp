// The front's commands of the objects, groups, vignettes, search, placement, the selected object and its
// triggers.
#include "QuillmarkFrontInternal.h"

#include "kynUIScenes/Quillmark/QuillmarkFields.h"

#include "kynlevel/HideSelectedObjectsQMMsg.h"
#include "kynlevel/KYNTrigger.h"
#include "kynlevel/KYNTriggerCommand.h"
#include "kynlevel/KYNTriggerEvent.h"
#include "kynlevel/KYNTriggerTables.h"
#include "kynlevel/LevelMsg7036.h"
#include "kynlevel/LevelMsg7075.h"
#include "kynlevel/LevelMsg7089.h"
#include "kynlevel/LevelMsg7102.h"
#include "kynlevel/LevelMsg7113.h"
#include "kynlevel/LevelMsg7114.h"
#include "kynlevel/LevelMsg7117.h"
#include "kynlevel/LevelMsg7119.h"
#include "kynlevel/LevelMsg7123.h"
#include "kynlevel/LevelMsg7125.h"
#include "kynlevel/LevelMsg7176.h"
#include "kynlevel/LevelMsg7222.h"
#include "kynlevel/LevelMsg7233.h"
#include "kynlevel/NoObjectPickedQMMsg.h"
#include "kynlevel/PushVignetteListQMMsg.h"
#include "kynlevel/QMCopySelectionMsg.h"
#include "kynlevel/QMMsg7064.h"
#include "kynlevel/QMMsg7066.h"
#include "kynlevel/QMMsg7077.h"
#include "kynlevel/QMMsg7078.h"
#include "kynlevel/QMMsg7083.h"
#include "kynlevel/QMMsg7084.h"
#include "kynlevel/QMMsg7087.h"
#include "kynlevel/QMMsg7090.h"
#include "kynlevel/QMMsg7115.h"
#include "kynlevel/QMMsg7124.h"
#include "kynlevel/QMMsg7192.h"
#include "kynlevel/QMMsg7220.h"
#include "kynlevel/QMMsg7225.h"
#include "kynlevel/QMMsg7226.h"
#include "kynlevel/QMMsg7227.h"
#include "kynlevel/QMMsg7231.h"
#include "kynlevel/QMPasteSelectionMsg.h"
#include "kynlevel/QMRemoveObjectsFromGroupMsg.h"
#include "kynlevel/QMSetActiveObjectMsg.h"
#include "kynlevel/RemoveObjectGroupQMMsg.h"
#include "kynlevel/SetObjectEditorFunctionQMMsg.h"
#include "kynlevel/UnhideAllObjectsQMMsg.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "platform/engine/NiPointer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

namespace QuillmarkFront
{
namespace
{
using Quillmark::Code;
using Quillmark::Fields;

// The trailing 0 ends the text, because Fields takes its separators as a string view, and a view
// built from a bare character pointer reads up to the terminator.
constexpr char16_t kFieldSeparators[] = {Quillmark::kFieldSeparator, 0};
constexpr const char16_t* kLineSeparators = u"\n";
constexpr const char16_t* kColonSeparators = u":";
constexpr const char16_t* kSemicolonSeparators = u";";
// The placement settings' priority.
constexpr float kSettingPriority = 0.5f;
// The transform modes and snapping bits the object editor knows.
constexpr uint32_t kModeMove = 3;
constexpr uint32_t kModeRotate = 4;
constexpr uint32_t kModeScale = 6;
constexpr uint32_t kSnapGrid = 64;
constexpr uint32_t kSnapRotation = 128;
// The editor root leaves the rest of its queue for the next run once this has come.
constexpr float kStopQueuePriority = 1.1f;
// The numeric transform's axes and the placement count's bounds.
constexpr int32_t kLastAxis = 6;
// Both ends are inclusive, and PlacementCount pulls a number outside them to the nearer one
// instead of refusing it.
constexpr int32_t kMinPlacementCount = 1;
constexpr int32_t kMaxPlacementCount = 10;
// The fields a search and an enemy's values need.
constexpr size_t kSearchFields = 12;
constexpr size_t kEnemyFields = 4;

using Handler = void (*)(const Front& front, const UISceneCommand& command);

// The whole argument as one wide text, for commands whose argument is a single name or word and so
// isn't split into fields.
std::u16string Widened(const UISceneCommand& command)
{
    return StringToWString(command.arguments);
}

// Posts a default-built message and ignores the argument. The unused parameter keeps the signature
// of Handler, so that each instantiation can stand in the command table directly.
template <typename Message> void PostEdit(const Front& front, const UISceneCommand&)
{
    front.PostToEditor(kEditPriority, std::make_unique<Message>());
}

// Posts the unsplit argument as the message's text. Message needs a default constructor and a text
// member that takes a wide string.
template <typename Message> void PostText(const Front& front, const UISceneCommand& command)
{
    auto message = std::make_unique<Message>();
    message->text = Widened(command);
    front.PostToEditor(kEditPriority, std::move(message));
}

// Modes go out with the dialogs' priority of 1.0 rather than the 0.1 of the ordinary edits.
void PostMode(const Front& front, uint32_t mode)
{
    auto message = std::make_unique<QMMsg7064>();
    message->value = mode;
    front.PostToEditor(kDialogPriority, std::move(message));
}

void Move(const Front& front, const UISceneCommand&)
{
    // This message's priority of 1.1 lies above the 1.0 of the mode message that follows. As it
    // makes the editor root leave the rest of the queue, the mode change is left for a later run.
    // Lowering it to 1.0 or less would lose that separation.
    front.PostToEditor(kStopQueuePriority, std::make_unique<LevelMsg7036>());
    PostMode(front, kModeMove);
}

// The mode is a template argument because the table holds plain function pointers, which can't
// carry a value of their own.
template <uint32_t Mode> void Transform(const Front& front, const UISceneCommand&)
{
    PostMode(front, Mode);
}

void Snap(const Front& front, const UISceneCommand& command)
{
    const std::u16string which = Widened(command);
    uint32_t bit = 0;
    if (which == u"grid")
    {
        bit = kSnapGrid;
    }
    else if (which == u"rotation")
    {
        bit = kSnapRotation;
    }
    else
    {
        // The names are matched exactly, case included, so "Grid" or an empty argument posts
        // nothing and leaves the snapping as it is.
        return;
    }
    auto message = std::make_unique<QMMsg7066>();
    message->value = bit;
    front.PostToEditor(kDialogPriority, std::move(message));
}

// Vignettes.

void RenameVignette(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kFieldSeparators);
    // Both names must be there, since Text gives an empty string for a missing field and the
    // rename would go out with an empty second name. Fields after the second are ignored.
    if (fields.Count() < 2)
    {
        return;
    }
    auto rename = std::make_unique<QMMsg7227>();
    rename->text1 = fields.Text(1);
    rename->text2 = fields.Text(2);
    front.PostToEditor(kEditPriority, std::move(rename));
}

// Both messages are sent, not posted, so the editor has the function before it gets the active
// object. They live on the stack, which suits Send because it takes a reference, whereas Post
// takes ownership.
void PlaceVignette(const Front& front, const UISceneCommand& command)
{
    SetObjectEditorFunctionQMMsg function;
    function.function = 0;
    front.SendToEditor(function);
    QMSetActiveObjectMsg active;
    active.flag = true;
    // No template is given by number here; the vignette is identified by its name, together with
    // the "Vignettes" text below.
    active.templateID = -1;
    active.name = Widened(command);
    active.secondText = u"Vignettes";
    front.SendToEditor(active);
}

// Search, placement and precision.

// The object kinds a search names, and -1 for any other name.
int32_t SearchKind(const std::u16string& name)
{
    struct Kind
    {
        const char16_t* name;
        int32_t kind;
    };
    constexpr std::array<Kind, 6> kKinds = {{{u"building", 1},
                                             {u"enemy", 2},
                                             {u"rebuild", 4},
                                             {u"cannon", 6},
                                             {u"movingplatform", 9},
                                             {u"particle", 12}}};
    // An exact, case-sensitive match over a handful of entries: "enemy" gives 2, while "Enemy" and
    // an empty name both give -1.
    const auto found =
        std::find_if(kKinds.begin(), kKinds.end(), [&name](const Kind& kind) { return name == kind.name; });
    return found != kKinds.end() ? found->kind : -1;
}

// Turns twelve positional fields into one search message: text, depth, a number, kind, then eight
// flags. The positions are a contract with the sender, so a new field has to go after the twelfth
// or all the later numbers shift.
void Search(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kFieldSeparators);
    // Every flag is read: a search that did not come whole finds nothing rather than guessing.
    if (fields.Count() < kSearchFields)
    {
        return;
    }
    auto search = std::make_unique<QMMsg7192>();
    search->text = fields.Text(1);
    // The flag tells an absent depth from a depth of zero, which value2 alone can't do because the
    // bits of 0.0f are also 0.
    search->flag = !fields.Text(2).empty();
    // The object editor reads the depth as the bits of a float.
    search->value2 = search->flag ? std::bit_cast<uint32_t>(fields.Float(2)) : 0;
    // An empty field becomes -1 because Int would read it as 0, and that would look the same as a
    // typed "0".
    search->value3 = fields.Text(3).empty() ? -1 : fields.Int(3);
    search->value1 = SearchKind(fields.Text(4));
    // The message's flags: the four requirements, trigger, no trigger, outside the bounds, focus.
    constexpr std::array<size_t, 8> kFlagFields = {5, 6, 7, 8, 11, 12, 9, 10};
    for (size_t i = 0; i < kFlagFields.size(); ++i)
    {
        // The index is the message's slot and the table entry the field it comes from. The two
        // orders part after the fourth: flags[4] and flags[5] take fields 11 and 12, then flags[6]
        // and flags[7] take fields 9 and 10.
        search->flags[i] = fields.Flag(kFlagFields[i]);
    }
    front.PostToEditor(kEditPriority, std::move(search));
}

void RandomPlacement(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kSemicolonSeparators);
    if (fields.Count() < 4)
    {
        return;
    }
    auto random = std::make_unique<LevelMsg7176>();
    random->flag1 = fields.IsTrue(1);
    random->flag2 = fields.IsTrue(2);
    // The two bounds may come in either order: with 2.5 in field 3 and 0.5 in field 4, value1
    // becomes 0.5 and value2 becomes 2.5.
    random->value1 = std::min(fields.Float(3), fields.Float(4));
    random->value2 = std::max(fields.Float(3), fields.Float(4));
    front.PostToEditor(kSettingPriority, std::move(random));
}

void PlacementCount(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kSemicolonSeparators);
    auto count = std::make_unique<QMMsg7078>();
    // No field count is checked, because a missing field reads as 0 and the clamp turns that into
    // 1. "25" gives 10 and "-3" gives 1. The clamp must come before the cast, or a negative number
    // would wrap to a huge unsigned one and end up at the upper bound.
    count->value = static_cast<uint32_t>(std::clamp(fields.Int(1), kMinPlacementCount, kMaxPlacementCount));
    front.PostToEditor(kSettingPriority, std::move(count));
}

// Takes "axis:amount", so "2:1.5" posts axis 2 with 1.5, while "7:1.5" is dropped because the axes
// run from 0 to 6.
void NumericTransform(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kColonSeparators);
    // Reading this before the count check does no harm, as a missing field reads as 0. Since 0 is
    // also a valid axis, it is the count check that stops an empty argument.
    const int32_t axis = fields.Int(1);
    if (fields.Count() < 2 || axis < 0 || axis > kLastAxis)
    {
        return;
    }
    auto transform = std::make_unique<QMMsg7077>();
    transform->value1 = axis;
    transform->value2 = fields.Float(2);
    front.PostToEditor(kEditPriority, std::move(transform));
}

void EnemyValues(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kColonSeparators);
    // All four values or none: a short list would fill the rest with whatever it found.
    if (fields.Count() < kEnemyFields)
    {
        return;
    }
    auto values = std::make_unique<QMMsg7087>();
    for (size_t i = 0; i < kEnemyFields; ++i)
    {
        // Fields are numbered from 1 and the message's values from 0. The cast keeps the bits of a
        // negative number, so "-1" arrives as 4294967295.
        values->values[i] = static_cast<uint32_t>(fields.Int(i + 1));
    }
    front.PostToEditor(kSettingPriority, std::move(values));
}

// The selected object's state.

template <bool Locked> void Lock(const Front& front, const UISceneCommand&)
{
    auto lock = std::make_unique<QMMsg7115>();
    lock->flag1 = Locked;
    lock->flag2 = Locked;
    front.PostToEditor(kEditPriority, std::move(lock));
}

void Deselect(const Front& front, const UISceneCommand&)
{
    NoObjectPickedQMMsg none;
    front.SendToEditor(none);
}

// Only the exact text "true" gives 1; "True", "1" and an empty argument give 0. The message is
// sent at once instead of waiting in the queue.
template <typename Message> void SendTrueFlag(const Front& front, const UISceneCommand& command)
{
    Message message;
    message.value = Widened(command) == u"true" ? 1 : 0;
    front.SendToEditor(message);
}

// A control row's new value: the type code, the key and the value; the movie writes character 28 for an empty
// text.
void ControlValue(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kFieldSeparators);
    if (fields.Count() < 3)
    {
        return;
    }
    auto message = std::make_unique<QMMsg7090>();
    // The key and value are references into fields, which therefore has to outlive the switch.
    const std::u16string& key = fields.Text(2);
    const std::u16string& value = fields.Text(3);
    // The type code picks the setter: code 1 with the value "12" stores the integer 12. Only codes
    // 0, 1, 3 and 7 store anything; with another code the message is still posted, with no entry
    // in its settings.
    switch (fields.Int(1))
    {
    case 0:
        if (value == std::u16string(1, Quillmark::kRecordSeparator))
        {
            message->settings.SetString(key, std::string());
        }
        else
        {
            message->settings.SetWString(key, value);
        }
        break;
    case 1:
        message->settings.SetInt32(key, fields.Int(3));
        break;
    case 3:
        message->settings.SetFloat(key, fields.Float(3));
        break;
    case 7:
        // Only the exact text "0" is false here, so any other value, "false" included, stores
        // true.
        message->settings.SetBool(key, value != u"0");
        break;
    default:
        break;
    }
    front.PostToEditor(kSettingPriority, std::move(message));
}

// One field of the custom data: "key", character 31, "code:value"; nothing when it breaks a rule.
void AddCustomEntry(KynNameValue& settings, const std::u16string& field)
{
    // The shortest entry that can pass has five characters: a one-character key, the separator and
    // a value such as "1:5". This check also keeps the size() - 3 below from wrapping around.
    if (field.size() <= 4)
    {
        return;
    }
    const size_t split = field.find(Quillmark::kUnitSeparator);
    // Needs a key before the separator and at least three characters after it. For key "hp" and
    // value "1:5" the size is 6 and split is 2, which is below 6 - 3, so the entry passes; with
    // the value "1:" the size is 5, split is no longer below 2, and it is dropped.
    if (split == std::u16string::npos || split == 0 || split >= field.size() - 3)
    {
        return;
    }
    // The split is done first and the cleaning after it, on each half. Commas and line breaks
    // become underscores one for one, so a key "a,b" is stored as "a_b" and the lengths checked
    // above still hold.
    const std::u16string key = Quillmark::ReplaceSeparators(field.substr(0, split));
    const std::u16string value = Quillmark::ReplaceSeparators(field.substr(split + 1));
    if (key.empty() || value.empty())
    {
        return;
    }
    // The type code and the value need a colon with something on both sides of it.
    const size_t colon = value.find(u':', 1);
    if (colon == std::u16string::npos || colon >= value.size() - 1)
    {
        return;
    }
    settings.SetFromText(key, value);
}

// Entries are judged one by one: a broken one is left out and the others still go. The message is
// posted even when none is left, unlike SetTrigger, where one bad part stops the whole command.
void CustomData(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kFieldSeparators);
    auto message = std::make_unique<QMMsg7231>();
    for (size_t i = 1; i <= fields.Count(); ++i)
    {
        AddCustomEntry(message->settings, fields.Text(i));
    }
    front.PostToEditor(kEditPriority, std::move(message));
}

// Triggers of the selected object.

void RemoveTrigger(const Front& front, const UISceneCommand&)
{
    LevelMsg7233 remove;
    // The same message type sets a trigger in SetTrigger; here a null pointer in it stands for the
    // removal.
    remove.trigger = nullptr;
    front.SendToEditor(remove);
}

// One command of an event: "name", character 31, "target" or "objGroup:group", and the argument; none when a
// name or the target is not one of the tables'.
std::optional<KYNTriggerCommand> ParseTriggerCommand(const std::u16string& text)
{
    const Fields parts(text, std::u16string(1, Quillmark::kUnitSeparator));
    if (FindTriggerCommandDef(parts.Text(1)) == nullptr)
    {
        return std::nullopt;
    }
    std::u16string target = parts.Text(2);
    std::u16string group;
    const size_t colon = target.find(u':');
    if (colon != std::u16string::npos)
    {
        // The group is copied out before the target is cut, as the cut discards it. Only the first
        // colon splits, so "objGroup:a:b" gives the target "objGroup" and the group "a:b".
        group = target.substr(colon + 1);
        target.resize(colon);
    }
    const uint32_t kind = TriggerTargetFromName(target);
    // 0 is the lookup's answer for a name that is no target, so an empty target ends here as well.
    if (kind == 0)
    {
        return std::nullopt;
    }
    return KYNTriggerCommand(parts.Text(1), kind, group, TrimW(parts.Text(3)));
}

// Reads one record: the event's name in the first field, then command lists in the fields after
// it. The separators nest, with the field separator outside, the group separator between commands
// and the unit separator inside a command, so none of them can occur in a name or an argument.
std::optional<KYNTriggerEvent> ParseTriggerEvent(const std::u16string& text)
{
    const Fields fields(text, kFieldSeparators);
    if (FindTriggerEventDef(fields.Text(1)) == nullptr)
    {
        return std::nullopt;
    }
    std::vector<KYNTriggerCommand> commands;
    // Commands from all the remaining fields run into one list in the order they came. An event
    // with no further fields is valid and has an empty list.
    for (size_t i = 2; i <= fields.Count(); ++i)
    {
        const Fields list(fields.Text(i), std::u16string(1, Quillmark::kGroupSeparator));
        for (size_t j = 1; j <= list.Count(); ++j)
        {
            std::optional<KYNTriggerCommand> parsed = ParseTriggerCommand(list.Text(j));
            if (!parsed)
            {
                // One unreadable command rejects its event, and SetTrigger then drops the whole
                // trigger, so a trigger never goes out with part of its commands missing.
                return std::nullopt;
            }
            commands.push_back(std::move(*parsed));
        }
    }
    return KYNTriggerEvent(fields.Text(1), {}, std::move(commands));
}

// Builds a complete trigger from "enabled|records" and sends it only when every record could be
// read. A failure returns before the send, so the editor hears nothing of it.
void SetTrigger(const Front& front, const UISceneCommand& command)
{
    const std::u16string text = Widened(command);
    bool enabled = false;
    std::u16string rest = text;
    const size_t bar = text.find(u'|');
    if (bar != std::u16string::npos)
    {
        // The whole part before the bar is compared, so "true|" enables the trigger, while
        // "trueish|" and "|" don't. Without a bar the trigger is disabled and the entire text is
        // taken as records.
        enabled = text.compare(0, bar, u"true") == 0;
        rest = text.substr(bar + 1);
    }
    const Fields records(rest, std::u16string(1, Quillmark::kRecordSeparator));
    std::vector<KYNTriggerEvent> events;
    for (size_t i = 1; i <= records.Count(); ++i)
    {
        std::optional<KYNTriggerEvent> event = ParseTriggerEvent(records.Text(i));
        if (!event)
        {
            return;
        }
        events.push_back(std::move(*event));
    }
    // Held here for the send alone: the object editor keeps a copy of its own.
    const NiPointer<KYNTrigger> trigger = new KYNTrigger(enabled, std::move(events));
    LevelMsg7233 set;
    set.trigger = trigger;
    front.SendToEditor(set);
}

// Answers "populateGUI" with one text of three sections for the movie's lists: events, targets,
// and commands with their help. A semicolon parts the sections and a colon follows each entry, the
// last one too, as in "e1:e2:;t1:;c1|help:".
void TriggerOptions(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kColonSeparators);
    if (fields.Text(1) != u"populateGUI")
    {
        return;
    }
    std::u16string options;
    for (const auto& [name, definition] : GetTriggerEventTable())
    {
        options += name + u":";
    }
    options += u";";
    for (const auto& [bit, names] : GetTriggerTargetTable())
    {
        options += names.first + u":";
    }
    options += u";";
    for (const auto& [name, definition] : GetTriggerCommandTable())
    {
        options += name + u"|" + definition.helpText + u":";
    }
    front.Invoke("_root.populateTriggerOptions", WStringToString(options));
}

struct CommandEntry
{
    uint32_t code;
    Handler handler;
};

// The order here is free, because lookups go through the sorted copy below. A new command needs
// just one entry, and to_array counts the entries itself.
constexpr std::array kCommands = std::to_array<CommandEntry>({
    {Code("Move"), Move},
    {Code("Rot"), Transform<kModeRotate>},
    {Code("Size"), Transform<kModeScale>},
    {Code("Snap"), Snap},
    {Code("copy"), PostEdit<QMCopySelectionMsg>},
    {Code("past"), PostEdit<QMPasteSelectionMsg>},
    {Code("hsel"), PostEdit<HideSelectedObjectsQMMsg>},
    {Code("unha"), PostEdit<UnhideAllObjectsQMMsg>},
    {Code("hgrp"), PostText<QMMsg7083>},
    {Code("unhg"), PostText<QMMsg7084>},
    {Code("lvgn"), PostEdit<PushVignetteListQMMsg>},
    {Code("dvgn"), PostText<QMMsg7225>},
    {Code("nvgn"), PostText<QMMsg7226>},
    {Code("rvgn"), RenameVignette},
    {Code("pvgn"), PlaceVignette},
    {Code("srch"), Search},
    {Code("rndp"), RandomPlacement},
    {Code("opnt"), PlacementCount},
    {Code("Hxfm"), NumericTransform},
    {Code("enud"), EnemyValues},
    {Code("patc"), PostText<QMMsg7220>},
    {Code("pstp"), PostEdit<LevelMsg7222>},
    {Code("Hlck"), Lock<true>},
    {Code("Hunl"), Lock<false>},
    {Code("Hsli"), PostEdit<LevelMsg7075>},
    {Code("Hpop"), PostEdit<LevelMsg7113>},
    {Code("Hswp"), PostEdit<LevelMsg7114>},
    {Code("RfPt"), PostEdit<LevelMsg7117>},
    {Code("Hdsa"), Deselect},
    {Code("Hsdc"), SendTrueFlag<LevelMsg7102>},
    {Code("Hstf"), SendTrueFlag<LevelMsg7089>},
    {Code("Hsdu"), ControlValue},
    {Code("Hcfg"), CustomData},
    {Code("Hrmt"), RemoveTrigger},
    {Code("Hsbt"), SetTrigger},
    {Code("Htrg"), TriggerOptions},
});

// The table in code order, for a binary search.
constexpr auto kSortedCommands = []
{
    // Sorting a copy inside a constexpr initializer happens at compile time, so the lookup needs
    // no set-up at run time.
    auto sorted = kCommands;
    std::sort(sorted.begin(), sorted.end(),
              [](const CommandEntry& a, const CommandEntry& b) { return a.code < b.code; });
    return sorted;
}();
// Comparing neighbours finds duplicates only because the table is sorted. Without this check a
// repeated code would build, and one of its two handlers could never be reached.
static_assert(std::adjacent_find(kSortedCommands.begin(), kSortedCommands.end(),
                                 [](const CommandEntry& a, const CommandEntry& b)
                                 { return a.code == b.code; }) == kSortedCommands.end(),
              "each command code has one handler");

// The object groups: the argument's lines, narrow, and every message sent.

void AddToGroup(const Front& front, const Fields& lines)
{
    LevelMsg7119 add;
    add.text = lines.Narrow(1);
    front.SendToEditor(add);
}

// The objects are dealt with first, before the removal of the group they are named by is asked
// for. Both messages are sent, so that order holds.
void RemoveGroupAndObjects(const Front& front, const Fields& lines)
{
    QMRemoveObjectsFromGroupMsg objects;
    objects.groupName = lines.Narrow(1);
    front.SendToEditor(objects);
    RemoveObjectGroupQMMsg group;
    group.groupName = lines.Narrow(1);
    front.SendToEditor(group);
}

// Unlike RemoveGroupAndObjects, this sends nothing about the objects in the group.
void RemoveGroup(const Front& front, const Fields& lines)
{
    RemoveObjectGroupQMMsg group;
    group.groupName = lines.Narrow(1);
    front.SendToEditor(group);
}

void SelectGroup(const Front& front, const Fields& lines)
{
    LevelMsg7125 select;
    select.text = lines.Narrow(1);
    front.SendToEditor(select);
}

// The last line names the movie clip to fill, and a line before it may hold the flag. "1" followed
// by "panel" sets the flag and calls "panel.PopulateTotalGroupsList"; "panel" alone leaves the
// flag false.
void ListGroups(const Front& front, const Fields& lines)
{
    LevelMsg7123 groups;
    groups.flag = lines.Count() >= 2 && lines.Int(1) != 0;
    front.SendToEditor(groups);
    if (lines.Count() >= 1)
    {
        // The text is read back from the message after the send, so this command couldn't be
        // posted: Post would give the message away before there was an answer.
        front.Invoke((lines.Narrow(lines.Count()) + ".PopulateTotalGroupsList").c_str(), groups.text);
    }
}

void SelectedObjectGroups(const Front& front, const Fields& lines)
{
    QMMsg7124 asked;
    // Cleared before the send so that a true flag afterwards can only be the editor's answer. If
    // it stays false, the movie isn't called.
    asked.flag = false;
    front.SendToEditor(asked);
    if (asked.flag && lines.Count() >= 1)
    {
        // The last line is the movie function and the first its argument; with a single line, that
        // line serves as both.
        front.Invoke(lines.Narrow(lines.Count()).c_str(), lines.Narrow(1));
    }
}

using GroupHandler = void (*)(const Front& front, const Fields& lines);

// Kept apart from CommandEntry because these handlers take the argument already split into lines
// instead of the raw command.
struct GroupEntry
{
    uint32_t code;
    GroupHandler handler;
};

// Searched from front to back, so the order doesn't matter, but no check guards against a repeated
// code: the first entry would win.
constexpr std::array<GroupEntry, 6> kGroupCommands = {{{Code("agro"), AddToGroup},
                                                       {Code("rgro"), RemoveGroupAndObjects},
                                                       {Code("dgro"), RemoveGroup},
                                                       {Code("selg"), SelectGroup},
                                                       {Code("ggro"), ListGroups},
                                                       {Code("osel"), SelectedObjectGroups}}};
} // namespace

// True means the code belongs to this table, not that something was done: a handler that drops a
// malformed argument still counts as having run.
bool RunObjectCommand(const Front& front, const UISceneCommand& command, uint32_t code)
{
    const auto found =
        std::lower_bound(kSortedCommands.begin(), kSortedCommands.end(), code,
                         [](const CommandEntry& entry, uint32_t wanted) { return entry.code < wanted; });
    // lower_bound gives the first entry whose code isn't below the wanted one, which may be a
    // different command, so the code has to be compared before the handler runs.
    if (found == kSortedCommands.end() || found->code != code)
    {
        return false;
    }
    found->handler(front, command);
    return true;
}

bool RunGroupCommand(const Front& front, const UISceneCommand& command, uint32_t code)
{
    const auto found = std::find_if(kGroupCommands.begin(), kGroupCommands.end(),
                                    [code](const GroupEntry& entry) { return entry.code == code; });
    if (found == kGroupCommands.end())
    {
        return false;
    }
    // The split lines are a temporary that lasts until the handler returns, so a handler may read
    // them freely but must not keep a reference to them.
    found->handler(front, Fields(command.arguments, kLineSeparators));
    return true;
}
} // namespace QuillmarkFront
