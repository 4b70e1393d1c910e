// The editor front's commands of the placed objects: transforms, snapping, clipboard and hiding, the object
// groups, vignettes, search and placement, the selected object's state and its triggers. Each family is one
// table of cases: the command and its argument, what the object editor answers, and what reached the editor
// (sends and posts with their fields and priorities) and the movie.
#include "PanelSceneFixture.h"

#include "kynUIScenes/Quillmark/QuillmarkFields.h"
#include "kynUIScenes/Quillmark/UIScene_Level_Editor.h"

#include "kynlevel/KYNTrigger.h"
#include "kynlevel/KYNTriggerCommand.h"
#include "kynlevel/KYNTriggerEvent.h"
#include "kynlevel/KYNTriggerTables.h"
#include "kynlevel/LevelMsg7089.h"
#include "kynlevel/LevelMsg7102.h"
#include "kynlevel/LevelMsg7119.h"
#include "kynlevel/LevelMsg7123.h"
#include "kynlevel/LevelMsg7125.h"
#include "kynlevel/LevelMsg7176.h"
#include "kynlevel/LevelMsg7233.h"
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
#include "kynlevel/QMRemoveObjectsFromGroupMsg.h"
#include "kynlevel/QMSetActiveObjectMsg.h"
#include "kynlevel/RemoveObjectGroupQMMsg.h"
#include "kynlevel/SetObjectEditorFunctionQMMsg.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTypedValue.h"

#include <bit>
#include <cstdio>

namespace
{
using Lines = std::vector<std::string>;
// The names do not match the ASCII names of these characters: FS holds 0x1d here and RS holds
// 0x1c, so go by the value. In the arguments below FS parts fields, US parts what lies within one
// entry, GS parts the commands of one trigger event, and RS parts events or, alone as a value,
// means the empty text.
const std::string FS(1, '\x1d');
const std::string RS(1, '\x1c');
const std::string GS(1, '\x1e');
const std::string US(1, '\x1f');

std::string Narrow(const std::u16string& text)
{
    return WStringToString(text);
}

// %g drops trailing zeros, so 5.0 reads "5" and 2.5 stays "2.5"; the expected traces are written
// that way. It keeps six significant digits, so finer differences do not show.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::string Flag(bool value)
{
    return value ? "1" : "0";
}

// A set of entries as "key=type:value" in key order.
std::string Entries(const KynNameValue& settings)
{
    std::string text;
    for (const auto& [key, value] : settings.GetEntries())
    {
        // With true as its second argument the value text carries its type code, which is why the
        // traces read name=0:Gate. The comma goes before every entry but the first, and an empty
        // set comes out as "{}".
        text += (text.empty() ? "" : ",") + Narrow(key) + "=" + Narrow(settings.GetValueText(key, true));
    }
    return "{" + text + "}";
}

// A trigger as "enabled[event(command/target/group/args)...]".
std::string Trigger(const KYNTrigger* trigger)
{
    // A message without a trigger is told apart from one with an empty trigger: "none" for Hrmt,
    // "0[]" for an Hsbt with an empty argument.
    if (trigger == nullptr)
        return "none";
    std::string text = Flag(trigger->IsEnabled()) + "[";
    for (const KYNTriggerEvent& event : trigger->GetEvents())
    {
        // An event without commands still prints its brackets, as in "name()". Each command ends
        // with ";", the last one too, and an empty group or argument leaves its slashes in place,
        // as in "/64//;".
        text += Narrow(event.GetName()) + "(";
        for (const KYNTriggerCommand& command : event.GetCommands())
            text += Narrow(command.GetName()) + "/" + std::to_string(command.GetTarget()) + "/" +
                    Narrow(command.GetTargetName()) + "/" + Narrow(command.GetArgs()) + ";";
        text += ")";
    }
    return text + "]";
}

// The cast is not checked. The caller must have compared msgID with the message's kID first, as
// each case in Fields does.
template <typename Message> const Message& As(const BaseMessage& message)
{
    return static_cast<const Message&>(message);
}

// The fields of the messages these commands fill; other messages show their id alone.
std::string Fields(const BaseMessage& m)
{
    switch (m.msgID)
    {
    case QMMsg7064::kID:
        return std::to_string(As<QMMsg7064>(m).value);
    case QMMsg7066::kID:
        return std::to_string(As<QMMsg7066>(m).value);
    case QMMsg7083::kID:
        return Narrow(As<QMMsg7083>(m).text);
    case QMMsg7084::kID:
        return Narrow(As<QMMsg7084>(m).text);
    case LevelMsg7119::kID:
        return As<LevelMsg7119>(m).text;
    case QMRemoveObjectsFromGroupMsg::kID:
        return As<QMRemoveObjectsFromGroupMsg>(m).groupName;
    case RemoveObjectGroupQMMsg::kID:
        return As<RemoveObjectGroupQMMsg>(m).groupName;
    case LevelMsg7125::kID:
        return As<LevelMsg7125>(m).text;
    case LevelMsg7123::kID:
        return Flag(As<LevelMsg7123>(m).flag);
    case QMMsg7124::kID:
        return Flag(As<QMMsg7124>(m).flag);
    case QMMsg7225::kID:
        return Narrow(As<QMMsg7225>(m).text);
    case QMMsg7226::kID:
        return Narrow(As<QMMsg7226>(m).text);
    case QMMsg7227::kID:
        return Narrow(As<QMMsg7227>(m).text1) + "," + Narrow(As<QMMsg7227>(m).text2);
    case SetObjectEditorFunctionQMMsg::kID:
        return std::to_string(As<SetObjectEditorFunctionQMMsg>(m).function);
    case QMSetActiveObjectMsg::kID:
    {
        const auto& active = As<QMSetActiveObjectMsg>(m);
        return Flag(active.flag) + "," + std::to_string(active.templateID) + "," + Narrow(active.name) + "," +
               Narrow(active.secondText);
    }
    case QMMsg7192::kID:
    {
        // text, kind, depth check, depth, template, the eight flags.
        const auto& search = As<QMMsg7192>(m);
        // value2 carries the bits of a float, so it is cast bit by bit; printed as an integer, a
        // depth of 2.5 would be unreadable. The eight flags follow as one run of digits without
        // commas.
        std::string text = Narrow(search.text) + "," + std::to_string(search.value1) + "," +
                           Flag(search.flag) + "," + Number(std::bit_cast<float>(search.value2)) + "," +
                           std::to_string(search.value3) + ",";
        for (bool flag : search.flags)
            text += Flag(flag);
        return text;
    }
    case LevelMsg7176::kID:
    {
        const auto& random = As<LevelMsg7176>(m);
        return Flag(random.flag1) + "," + Flag(random.flag2) + "," + Number(random.value1) + "," +
               Number(random.value2);
    }
    case QMMsg7078::kID:
        return std::to_string(As<QMMsg7078>(m).value);
    case QMMsg7077::kID:
        return std::to_string(As<QMMsg7077>(m).value1) + "," + Number(As<QMMsg7077>(m).value2);
    case QMMsg7087::kID:
    {
        const auto& values = As<QMMsg7087>(m).values;
        return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," + std::to_string(values[2]) +
               "," + std::to_string(values[3]);
    }
    case QMMsg7220::kID:
        return Narrow(As<QMMsg7220>(m).text);
    case QMMsg7115::kID:
        return Flag(As<QMMsg7115>(m).flag1) + "," + Flag(As<QMMsg7115>(m).flag2);
    case LevelMsg7102::kID:
        return std::to_string(As<LevelMsg7102>(m).value);
    case LevelMsg7089::kID:
        return std::to_string(As<LevelMsg7089>(m).value);
    case QMMsg7090::kID:
        return Entries(As<QMMsg7090>(m).settings);
    case QMMsg7231::kID:
        return Entries(As<QMMsg7231>(m).settings);
    case LevelMsg7233::kID:
        return Trigger(As<LevelMsg7233>(m).trigger);
    default:
        // The trace line keeps the space that stands before the fields, so a message without
        // fields is expected as "post 7036 @1.1 " with the blank at its end.
        return "";
    }
}

// One row of a table. The trace is the whole of what the command caused, so an empty one demands
// that nothing was sent, posted or called.
struct Case
{
    std::string command;
    std::string arguments;
    Lines trace;
};

class QuillmarkObjectCommandsTest : public PanelSceneTest
{
protected:
    QuillmarkObjectCommandsTest()
    {
        // The sends are read while they happen: a trigger lives for its send alone.
        level.onMessage = [this](BaseMessage& message)
        { sends.push_back("send " + std::to_string(message.msgID) + " " + Fields(message)); };
        level.Answer<LevelMsg7123>(
            [](LevelMsg7123& groups)
            {
                // The same two groups answer every request, whatever its flag. The ggro cases
                // expect this text to reach the movie unchanged, line feed included.
                groups.text = "Walls\nTowers";
                return true;
            });
        level.Answer<QMMsg7124>(
            [this](QMMsg7124& asked)
            {
                // The trace line is made before this answer is written: osel expects "send 7124 0"
                // even while selected is true. The 0 is the flag as asked, not as answered.
                asked.flag = selected;
                return true;
            });
        front = Start("Quillmark");
        // Throws away what starting the front caused, so that the first case sees its own traffic
        // alone.
        Trace();
    }

    void Run(const std::string& command, const std::string& arguments = "")
    {
        UISceneCommand message;
        message.SetCommand(command);
        message.SetArguments(arguments);
        // The command has to be accepted even where its case expects an empty trace: malformed
        // arguments and the unknown zgro must still return true.
        EXPECT_TRUE(Send(front, message));
    }

    // What reached the editor and the movie since the last look, in order within each.
    Lines Trace()
    {
        // Sends come first, then posts, then movie calls, whatever their real order was. A case
        // can therefore prove the order of two sends, as with rgro, but not that of a send against
        // a call.
        Lines trace = sends;
        for (const RecordingInterface::Post& post : level.posts)
        {
            char priority[16];
            // One decimal is enough for the priorities used here and hides the rounding of the
            // stored number, so 0.1 compares as "0.1".
            std::snprintf(priority, sizeof(priority), "%.1f", post.priority);
            trace.push_back("post " + std::to_string(post.message->msgID) + " @" + priority + " " +
                            Fields(*post.message));
        }
        for (const std::string& call : Calls(front))
            trace.push_back("call " + call);
        // Emptying the lists here keeps one case's messages out of the next one's trace.
        sends.clear();
        level.posts.clear();
        level.received.clear();
        return trace;
    }

    // The cases of a table run in order on the same front, so a state it keeps would carry over
    // from row to row. A mismatch does not stop the table; the failure text names the command and
    // its argument.
    void RunCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
        {
            Run(c.command, c.arguments);
            EXPECT_EQ(c.trace, Trace()) << c.command << " " << c.arguments;
        }
    }

    KVUIScaleformScene* front = nullptr;
    // Holds finished text rather than messages, since what a message points to may be gone once
    // its send returns.
    Lines sends;
    // What the editor answers to message 7124. A test may change it between tables, because the
    // answer reads it at the time of the send.
    bool selected = true;
};

TEST_F(QuillmarkObjectCommandsTest, TransformsSnappingClipboardHidingAndGroups)
{
    // Snap compares its argument by exact case, so "Grid" does nothing. agro uses the first line
    // only. rgro sends 7120 and then the same 7122 that dgro sends alone. Movie paths are given
    // with "_root." but show in the trace without it.
    RunCases({
        {"Move", "", {"post 7036 @1.1 ", "post 7064 @1.0 3"}},
        {"Rot", "", {"post 7064 @1.0 4"}},
        {"Size", "", {"post 7064 @1.0 6"}},
        // The editor toggles the bit: grid twice sends it twice.
        {"Snap", "grid", {"post 7066 @1.0 64"}},
        {"Snap", "grid", {"post 7066 @1.0 64"}},
        {"Snap", "rotation", {"post 7066 @1.0 128"}},
        {"Snap", "Grid", {}},
        {"copy", "", {"post 7111 @0.1 "}},
        {"past", "", {"post 7112 @0.1 "}},
        {"hsel", "", {"post 7081 @0.1 "}},
        {"unha", "", {"post 7082 @0.1 "}},
        {"hgrp", "Walls", {"post 7083 @0.1 Walls"}},
        {"unhg", "Walls", {"post 7084 @0.1 Walls"}},
        // The group commands: lines at line feeds, every message sent.
        {"agro", "Walls\nignored", {"send 7119 Walls"}},
        {"rgro", "Walls", {"send 7120 Walls", "send 7122 Walls"}},
        {"dgro", "Walls", {"send 7122 Walls"}},
        {"selg", "Towers", {"send 7125 Towers"}},
        {"ggro",
         "1\n_root.groupsPanel",
         {"send 7123 1", "call groupsPanel.PopulateTotalGroupsList Walls\nTowers"}},
        {"ggro",
         "0\n_root.groupsPanel",
         {"send 7123 0", "call groupsPanel.PopulateTotalGroupsList Walls\nTowers"}},
        // One line alone is the movie object: no flag.
        {"ggro",
         "_root.groupsPanel",
         {"send 7123 0", "call groupsPanel.PopulateTotalGroupsList Walls\nTowers"}},
        {"osel", "Walls\n_root.OnObjectGroups", {"send 7124 0", "call OnObjectGroups Walls"}},
        {"zgro", "Walls", {}},
    });
    // With no object selected the question is still sent, but the movie function is not called.
    selected = false;
    RunCases({{"osel", "Walls\n_root.OnObjectGroups", {"send 7124 0"}}});
}

// pvgn first sends function 0 and then makes the vignette the active object, with template -1 and
// "Vignettes" as second text. opnt is held within 1 to 10: 0 gives 1 and 25 gives 10. Hxfm takes
// indexes 0 to 6 and posts nothing for -1 or 7.
TEST_F(QuillmarkObjectCommandsTest, VignettesSearchAndPlacement)
{
    // Begins with a separator so that it can follow the fourth field directly. The message does
    // not keep this order: 1,0,1,0,1,1,0,1 goes in and 10100111 comes out. The 0 of the trigger
    // field, third of the last four, arrives first among them.
    const std::string flags =
        FS + "1" + FS + "0" + FS + "1" + FS + "0" + FS + "1" + FS + "1" + FS + "0" + FS + "1";
    // An empty depth gives "0,0", no check and depth 0, while "2.5" gives "1,2.5". An empty
    // template becomes -1, and so does a kind that is not known, such as "Enemy" with a capital.
    // The srch row that cuts off the last separator and digit has eleven fields and posts nothing.
    // rndp puts the smaller number first: "5;2" arrives as 2,5 and "0.5;3" stays as it is.
    RunCases({
        {"lvgn", "", {"post 7224 @0.1 "}},
        {"dvgn", "Camp", {"post 7225 @0.1 Camp"}},
        {"nvgn", "Camp", {"post 7226 @0.1 Camp"}},
        {"rvgn", "Camp" + FS + "Fort", {"post 7227 @0.1 Camp,Fort"}},
        {"rvgn", "Camp", {}},
        {"pvgn", "Camp", {"send 7072 0", "send 7074 1,-1,Camp,Vignettes"}},
        // Fields 5 to 12: smashable, not smashable, volume, no volume, outside bounds, focus, trigger, no
        // trigger.
        {"srch",
         "tree" + FS + "2.5" + FS + "17" + FS + "enemy" + flags,
         {"post 7192 @0.1 tree,2,1,2.5,17,10100111"}},
        {"srch", "tree" + FS + FS + FS + "movingplatform" + flags, {"post 7192 @0.1 tree,9,0,0,-1,10100111"}},
        {"srch", "" + FS + FS + FS + "Enemy" + flags, {"post 7192 @0.1 ,-1,0,0,-1,10100111"}},
        {"srch", "tree" + FS + "1" + FS + "2" + FS + "particle" + flags.substr(0, flags.size() - 2), {}},
        {"rndp", "true;false;5;2", {"post 7176 @0.5 1,0,2,5"}},
        {"rndp", "false;true;0.5;3", {"post 7176 @0.5 0,1,0.5,3"}},
        {"rndp", "true;true;1", {}},
        {"opnt", "0", {"post 7078 @0.5 1"}},
        {"opnt", "25", {"post 7078 @0.5 10"}},
        {"opnt", "4;9", {"post 7078 @0.5 4"}},
        {"Hxfm", "0:1.5", {"post 7077 @0.1 0,1.5"}},
        {"Hxfm", "6:-2", {"post 7077 @0.1 6,-2"}},
        {"Hxfm", "7:1", {}},
        {"Hxfm", "-1:1", {}},
        {"Hxfm", "3", {}},
        {"enud", "10:20:30:40", {"post 7087 @0.5 10,20,30,40"}},
        {"enud", "10:20:30", {}},
        {"patc", "oak", {"post 7220 @0.1 oak"}},
        {"pstp", "", {"post 7222 @0.1 "}},
    });
}

TEST_F(QuillmarkObjectCommandsTest, SelectedObjectStateControlRowsAndCustomData)
{
    const std::string empty = RS;
    // The code is asked of KynTypedValue instead of being written out, so the expected row follows
    // the type's own table.
    const std::string narrowCode = std::to_string(KynTypedValue::ExternalCodeOf(KynTypedValue::kNarrow));
    // Hsdc and Hstf take only the exact word "true" as set. Hsdu with fewer than three fields
    // posts nothing, whereas an unknown type still posts an empty set. Hcfg drops a bad entry and
    // keeps the rest: of "key", "a,b" and "tiny" the last is only four characters long and goes,
    // and the set is posted even when nothing is left.
    RunCases({
        {"Hlck", "", {"post 7115 @0.1 1,1"}},
        {"Hunl", "", {"post 7115 @0.1 0,0"}},
        {"Hsli", "", {"post 7075 @0.1 "}},
        {"Hpop", "", {"post 7113 @0.1 "}},
        {"Hswp", "", {"post 7114 @0.1 "}},
        {"RfPt", "", {"post 7117 @0.1 "}},
        {"Hdsa", "", {"send 7126 "}},
        {"Hsdc", "true", {"send 7102 1"}},
        {"Hsdc", "True", {"send 7102 0"}},
        {"Hstf", "true", {"send 7089 1"}},
        {"Hstf", "", {"send 7089 0"}},
        // Control rows: types 0 (character 28 the empty narrow text), 1, 3 and 7; others post an empty set.
        {"Hsdu", "0" + FS + "name" + FS + "Gate", {"post 7090 @0.5 {name=0:Gate}"}},
        {"Hsdu", "0" + FS + "name" + FS + empty, {"post 7090 @0.5 {name=" + narrowCode + ":}"}},
        {"Hsdu", "1" + FS + "count" + FS + "-12", {"post 7090 @0.5 {count=1:-12}"}},
        {"Hsdu", "3" + FS + "speed" + FS + "2.5", {"post 7090 @0.5 {speed=3:2.5}"}},
        {"Hsdu", "7" + FS + "on" + FS + "0", {"post 7090 @0.5 {on=7:0}"}},
        {"Hsdu", "7" + FS + "on" + FS + "yes", {"post 7090 @0.5 {on=7:1}"}},
        {"Hsdu", "5" + FS + "on" + FS + "1", {"post 7090 @0.5 {}"}},
        {"Hsdu", "1" + FS + "count", {}},
        // Custom data: a field of four characters or fewer, one that begins with character 31, a value whose
        // ":" is first, last or missing, and a key or value with commas and line feeds.
        {"Hcfg", "Bob" + US + "0:B", {"post 7231 @0.1 {Bob=0:B}"}},
        {"Hcfg", "k" + US + "0:", {"post 7231 @0.1 {}"}},
        {"Hcfg", "key" + US + "0:", {"post 7231 @0.1 {}"}},
        {"Hcfg", "k" + US + "0:Bob", {"post 7231 @0.1 {k=0:Bob}"}},
        {"Hcfg", US + "key0:Bob", {"post 7231 @0.1 {}"}},
        {"Hcfg", "key" + US + ":0Bob", {"post 7231 @0.1 {}"}},
        {"Hcfg", "key" + US + "0Bob:", {"post 7231 @0.1 {}"}},
        {"Hcfg", "key" + US + "0Bobx", {"post 7231 @0.1 {}"}},
        {"Hcfg",
         "key" + US + "0:Bob" + FS + "a,b" + US + "1:7" + FS + "tiny",
         {"post 7231 @0.1 {a_b=1:7,key=0:Bob}"}},
        {"Hcfg", "", {"post 7231 @0.1 {}"}},
    });
}

TEST_F(QuillmarkObjectCommandsTest, TriggersAreBuiltFromTheTablesOrNotAtAll)
{
    const std::u16string event = GetTriggerEventTable().begin()->first;
    // Needs at least two events in the table; with one, this would read past its end.
    const std::u16string other = std::next(GetTriggerEventTable().begin())->first;
    const std::u16string command = GetTriggerCommandTable().begin()->first;
    const std::string e = Narrow(event), o = Narrow(other), c = Narrow(command);
    // After the first bar come events parted by RS; in each, the name, FS, then commands parted by
    // GS, whose fields are command, target and argument. The targets become bits: self is 1,
    // objGroup 16, allNPCs 64. One unknown event, command or target discards the whole trigger and
    // nothing is sent, even if an earlier event was good. Hcfg, by contrast, skips only the bad
    // entry.
    RunCases({
        {"Hrmt", "", {"send 7233 none"}},
        {"Hsbt", "true|", {"send 7233 1[]"}},
        {"Hsbt", "", {"send 7233 0[]"}},
        {"Hsbt", "yes|" + e, {"send 7233 0[" + e + "()]"}},
        // Only the first bar splits; the argument is trimmed, the group follows "objGroup:".
        {"Hsbt",
         "true|" + e + FS + c + US + "self" + US + "  go|now  " + GS + c + US + "objGroup:Walls" + RS + o +
             FS + c + US + "allNPCs",
         {"send 7233 1[" + e + "(" + c + "/1//go|now;" + c + "/16/Walls/;)" + o + "(" + c + "/64//;)]"}},
        {"Hsbt", "true|NoSuchEvent" + FS + c + US + "self", {}},
        {"Hsbt", "true|" + e + FS + "noSuchCommand" + US + "self", {}},
        {"Hsbt", "true|" + e + FS + c + US + "everyone", {}},
        {"Hsbt", "true|" + e + RS + "NoSuchEvent", {}},
        {"Htrg", "other", {}},
    });
    Run("Htrg", "populateGUI:x");
    const Lines trace = Trace();
    // Must stop the test on failure, because trace[0] is read below.
    ASSERT_EQ(1u, trace.size());
    // Three lists in one argument: events, targets, and commands with their help text. Each entry
    // ends with ":" and a ";" closes the first two lists. The "x" after "populateGUI:" does not
    // show up in the call.
    std::string expected = "call populateTriggerOptions ";
    for (const auto& [name, definition] : GetTriggerEventTable())
        expected += Narrow(name) + ":";
    expected += ";";
    for (const auto& [bit, names] : GetTriggerTargetTable())
        expected += Narrow(names.first) + ":";
    expected += ";";
    for (const auto& [name, definition] : GetTriggerCommandTable())
        expected += Narrow(name) + "|" + Narrow(definition.helpText) + ":";
    EXPECT_EQ(expected, trace[0]);
    // The text above is built from the same tables as the call, so it would follow a renamed or
    // reordered target unnoticed. This literal fixes the seven names and their order.
    EXPECT_NE(std::string::npos, trace[0].find(";self:zone:target:targetTeam:objGroup:allPlayers:allNPCs:;"));
}

// The rule that turns the custom data key "a,b" into "a_b", tested by itself. Each comma or line
// feed becomes one underscore, spaces stay, and empty text stays empty.
TEST(QuillmarkReplaceSeparatorsTest, CommasAndLineFeedsBecomeUnderscores)
{
    EXPECT_EQ(u"a_b_c d", Quillmark::ReplaceSeparators(u"a,b\nc d"));
    EXPECT_EQ(u"", Quillmark::ReplaceSeparators(u""));
}
} // namespace
