// The editor front's terrain, brush, colour and environment commands over a real scene manager playing the
// editor movie, against recording neighbours: each command with its arguments and the neighbours' answers
// gives the messages (with their fields and priorities), the movie's calls and the boxes.
#include "PanelSceneFixture.h"

#include "kynUIScenes/Quillmark/QuillmarkFields.h"
#include "kynUIScenes/Quillmark/QuillmarkTerrainCommands.h"

#include "client/GetCfgDataMsg.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelMsg7118.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelMsg7145.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7165.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7014.h"
#include "kynlevel/QMMsg7016.h"
#include "kynlevel/QMMsg7058.h"
#include "kynlevel/QMMsg7059.h"
#include "kynlevel/QMMsg7065.h"
#include "kynlevel/QMMsg7193.h"
#include "kynlevel/QMMsg7194.h"
#include "kynlevel/SetBrushAttribsQMMsg.h"
#include "kynui/UIMsg14059.h"
#include "kynutil/KynStringConvert.h"
#include "platform/dialog/FileChooser.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace
{
using Lines = std::vector<std::string>;
// FS is character 29 and US is character 31. Their roles change with the command: in the colour
// list FS parts the numbers of a colour and US parts the colours, while in the culling list US
// parts the numbers of an entry and FS ends the entry.
const std::string FS(1, '\x1d');
const std::string US(1, '\x1f');

// "%g" keeps six significant digits and drops trailing zeros, so 200.0 gives "200" and 200.5 gives
// "200.5". The rounding also hides float noise, which lets the expected lines be written as short
// literals.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Scales parts of 0 to 1 up to 0 to 255. A part stored as 128 / 255.0f comes back a hair off 128,
// and Number's rounding prints it as "128".
std::string Colour(const NiColor& c)
{
    return Number(c.r * 255.0) + "," + Number(c.g * 255.0) + "," + Number(c.b * 255.0);
}

// The fields of the messages these commands send or post, "{...}" each.
std::string Describe(const BaseMessage& message)
{
    // The typed null pointer only carries the type to cast to and is never read. The cast is
    // unchecked, so each case below must name the class that belongs to its message ID.
    const auto as = [&message](auto* type) -> const auto&
    {
        return *static_cast<const std::remove_pointer_t<decltype(type)>*>(&message);
    };
    // A message without a case gives an empty text, and its trace line then ends after the
    // numbers, as in "send 8:7161". Adding a case here changes the lines expected for that message
    // in all the tables.
    switch (message.msgID)
    {
    case QMMsg7065::kID:
        return "{" + std::to_string(as((QMMsg7065*)nullptr).value) + "}";
    case QMMsg7016::kID:
        return "{" + std::to_string(as((QMMsg7016*)nullptr).value) + "}";
    case QMMsg7014::kID:
        return "{" + as((QMMsg7014*)nullptr).attributes + "}";
    case LevelMsg7118::kID:
        // Built from a character pointer, so the text ends at its first null character. The 300
        // character "bset" case relies on this to count the 259 characters that were kept.
        return "{" + std::string(as((LevelMsg7118*)nullptr).text.data()) + "}";
    case QMMsg7058::kID:
    {
        const auto& m = as((QMMsg7058*)nullptr);
        // The order printed is this function's, not that of the command: "nwtx" names the file
        // last, and so does this line, but "bres" gives its flag second while the case below
        // prints it last.
        return "{" + std::to_string(m.value1) + " " + std::to_string(m.value2) + " " +
               (m.allChunks ? "true" : "false") + " " + WStringToString(m.text) + "}";
    }
    case QMMsg7059::kID:
    {
        const auto& m = as((QMMsg7059*)nullptr);
        return "{" + std::to_string(m.value1) + " " + std::to_string(m.value2) + " " +
               (m.flag ? "true" : "false") + "}";
    }
    case QMMsg7193::kID:
    {
        const auto& m = as((QMMsg7193*)nullptr);
        return "{" + WStringToString(m.fileName) + " " + (m.minimap ? "true" : "false") + " " +
               std::to_string(m.minimapSize) + "}";
    }
    case QMMsg7194::kID:
    {
        const auto& m = as((QMMsg7194*)nullptr);
        std::string flags;
        // One digit for each flag in array order, so the import fields 1, 0, 1, 0 read "1010".
        for (bool flag : m.flags)
            flags += flag ? "1" : "0";
        return "{" + WStringToString(m.fileName) + " " + Number(m.value1) + " " + Number(m.value2) + " " +
               flags + "}";
    }
    case LevelGetTerrainBoundsMsg::kID:
        return std::string("{") +
               (as((LevelGetTerrainBoundsMsg*)nullptr).giveHeightRange ? "true" : "false") + "}";
    case LevelMsg7165::kID:
    {
        const auto& m = as((LevelMsg7165*)nullptr);
        std::string text = "{" + std::to_string(m.sceneID);
        // The points carry colours as parts of 0 to 1, so they go through Colour: the point (0,
        // 0.2, 1) prints as "0,51,255". With no points the text is just the scene's number,
        // "{42}".
        for (const NiPoint3& point : m.points)
            text += " " + Colour(NiColor(point.x, point.y, point.z));
        return text + "}";
    }
    case UIMsg14059::kID:
        return "{" + std::to_string(as((UIMsg14059*)nullptr).objectID) + "}";
    case LevelSetLightEnvDataMsg::kID:
    {
        const auto& m = as((LevelSetLightEnvDataMsg*)nullptr);
        // "all" or "some" tells setAll, and " modified" appears only when the scene is to be
        // marked. The replace flag is printed even without groups, because an empty list that
        // replaces differs from a list that is left alone.
        std::string text = std::string("{") + (m.setAll ? "all" : "some") + " " +
                           WStringToString(m.skyDomeName) + (m.markSceneModified ? " modified" : "") +
                           " replace " + (m.replaceCullGroups ? "true" : "false");
        for (const CullingGroupCutoff& group : m.cullGroups)
            text += " " + std::to_string(group.groupID) + "," + Number(group.cutoffMin) + "," +
                    Number(group.cutoffMax);
        return text + "}";
    }
    case LevelSetSkyDomeMsg::kID:
    {
        const auto& m = as((LevelSetSkyDomeMsg*)nullptr);
        return "{" + m.skyDomeName + " " + (m.markSceneModified ? "true" : "false") + "}";
    }
    case QMDisplayErrorsMsg::kID:
    {
        const auto& m = as((QMDisplayErrorsMsg*)nullptr);
        return "{" + WStringToString(m.title) + "|" + WStringToString(m.text) + "}";
    }
    case LevelMsg7145::kID:
        return "{" + Number(as((LevelMsg7145*)nullptr).viewRange) + "}";
    default:
        return "";
    }
}

// One row of a table: the command goes out with its arguments, and the whole trace must equal the
// expected lines. An empty expected list therefore demands that nothing at all was sent, posted or
// called.
struct Case
{
    std::string name;
    std::string command;
    std::string arguments;
    // In Trace's order: sends first, then posts, then movie calls.
    Lines expected;
    // The editor's answers of the case.
    std::function<void(RecordingInterface& editor)> answers = {};
};

// Holds a started front and one list of the sends that its three neighbours receive. Tests drive
// it with Run and read the effects with Trace, which also empties the records, so each look covers
// only what happened since the one before.
class QuillmarkTerrainTest : public PanelSceneTest
{
protected:
    QuillmarkTerrainTest()
    {
        // The three neighbours write to the same list, which keeps the order of sends between
        // them, such as the level's 7141 before the configuration's read in the sky dome test.
        for (RecordingInterface* neighbour : {&level, &ui, &config})
        {
            neighbour->onMessage = [this, neighbour](BaseMessage& message)
            {
                // The fields become text on arrival, so the trace does not need the message to
                // outlive the call.
                const std::string fields = Describe(message);
                sends.push_back("send " + std::to_string(neighbour->GetInterfaceID()) + ":" +
                                std::to_string(message.msgID) + (fields.empty() ? "" : " " + fields));
            };
        }
        // Started only after the handlers are in place, so the sends made while starting land in
        // the list too.
        front = Start("Quillmark");
        // Drops whatever starting the scene produced. Without this the first case would find those
        // lines in its trace.
        Trace();
    }
    // The chooser is set for the whole process, so it is taken out here and cannot reach the next
    // test.
    ~QuillmarkTerrainTest() override { FileChooser::Set(nullptr); }

    // The command must be reported as handled even when it has too few fields and does nothing, so
    // the cases with an empty expected list also pass through this check.
    void Run(const std::string& command, const std::string& arguments = "")
    {
        UISceneCommand message;
        message.SetCommand(command);
        message.SetArguments(arguments);
        EXPECT_TRUE(Send(front, message)) << command;
    }

    // Everything the front did since the last look: sends ("send 8:7065 {fields}") in their order, posts
    // ("post 8:7058 @0.1 {fields}") in theirs, then the movie's calls ("call <function> <text>").
    Lines Trace()
    {
        // The trace is grouped by kind and not by time. A line "post" before a line "call" does
        // not show that the post came first; only the order within a group means something.
        Lines trace;
        // The swap hands over the sends and leaves the member empty for the next look in one step.
        trace.swap(sends);
        // Posts are read from the level and the interface neighbour only. The configuration
        // neighbour shows up through its sends alone.
        for (RecordingInterface* neighbour : {&level, &ui})
        {
            for (const RecordingInterface::Post& post : neighbour->posts)
            {
                char priority[16];
                // One decimal is enough to tell the priorities in use apart, and it prints the
                // float 0.1 as "0.1".
                std::snprintf(priority, sizeof(priority), "%.1f", post.priority);
                const std::string fields = Describe(*post.message);
                trace.push_back("post " + std::to_string(neighbour->GetInterfaceID()) + ":" +
                                std::to_string(post.message->msgID) + " @" + priority +
                                (fields.empty() ? "" : " " + fields));
            }
            // Emptied so that a post is reported once. The sends were already taken down by the
            // handlers, so the received list is cleared without being read.
            neighbour->posts.clear();
            neighbour->received.clear();
        }
        // The exact comparisons need Calls to give only the calls made since it was last asked; a
        // repeated one would break the case that follows.
        for (const std::string& call : Calls(front))
            trace.push_back("call " + call);
        return trace;
    }

    void RunCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
        {
            // The answers must be in place before the command runs, because the front asks for
            // them while it handles it. They go to the level neighbour only.
            if (c.answers)
                c.answers(level);
            Run(c.command, c.arguments);
            // The case's name is printed on failure, and since this is an expectation and not an
            // assertion, the rows after a failed one still run.
            EXPECT_EQ(c.expected, Trace()) << c.name;
        }
    }

    // An environment of every kind of value, at the tab's precisions.
    static void FullEnvironment(LevelMsg7141& m)
    {
        // Colours are whole numbers over 255, so the tab's whole numbers lose nothing: 128 /
        // 255.0f is shown as 128 and read back as the same part.
        m.ambient = NiColor(1.0f, 128 / 255.0f, 0.0f);
        m.specular = NiColor(26 / 255.0f, 0.0f, 1.0f);
        m.upperHemi = NiColor(0.0f, 0.0f, 77 / 255.0f);
        // Two decimals at most, as the tab shows 0.50, -0.25 and 0.33. A finer value would not
        // survive the trip through the text.
        m.lightPosition = NiPoint3(0.5f, -0.25f, 0.33f);
        m.fogColor = NiColor(229 / 255.0f, 204 / 255.0f, 178 / 255.0f);
        // The twelve limits all differ, so two of them swapped on the way would be noticed. The -1
        // at the end checks that a negative number passes as well.
        m.rangeMin.fogNear = 10, m.rangeMin.fogFar = 11, m.rangeMin.postFogSolid = 12;
        m.rangeMin.postFogFade = 13, m.rangeMin.staticObjectCutoff = 14, m.rangeMin.dynamicObjectCutoff = 15;
        m.rangeMax.fogNear = 1000, m.rangeMax.fogFar = 1001, m.rangeMax.postFogSolid = 1002;
        m.rangeMax.postFogFade = 1003, m.rangeMax.staticObjectCutoff = 1004,
        m.rangeMax.dynamicObjectCutoff = -1;
        m.skyDomeName = u"env\\sky.nif";
        m.lightColor = NiColor(51 / 255.0f, 102 / 255.0f, 153 / 255.0f);
        // The groups try a negative ID, a zero, and numbers at the edge of five decimals. The
        // nearest float to 1234.56789 is about 1234.56787, which is why the expected text ends in
        // 87.
        m.cullGroups = {{1, 12.5f, 99.0f}, {7, 0.0f, 0.33333f}, {-2, 1234.56789f, 5.00001f}};
    }

    KVUIScaleformScene* front = nullptr;
    Lines sends;
};

TEST_F(QuillmarkTerrainTest, TerrainAndBrushCommandsFillTheToolsMessages)
{
    // The tool number of "pain" is sent at once, while the action of "bact" is posted at 0.1. They
    // also differ on unknown text: "pain" falls back to 0, the same number as "height", but "bact"
    // gives -1, which matches none of its four names.
    const std::vector<Case> cases = {
        {"pain height", "pain", "height", {"send 8:7065 {0}"}},
        {"pain tint", "pain", "tint", {"send 8:7065 {1}"}},
        {"pain alpha", "pain", "alpha", {"send 8:7065 {2}"}},
        {"pain flair", "pain", "flair", {"send 8:7065 {3}"}},
        {"pain scenes", "pain", "scenes", {"send 8:7065 {4}"}},
        {"pain texture", "pain", "texture", {"send 8:7065 {5}"}},
        // Names are exact: a capital first letter is as unknown as any other text.
        {"pain Height", "pain", "Height", {"send 8:7065 {0}"}},
        {"pain Tint", "pain", "Tint", {"send 8:7065 {0}"}},
        {"pain none", "pain", "", {"send 8:7065 {0}"}},
        {"bact Lift", "bact", "Lift", {"post 8:7016 @0.1 {0}"}},
        {"bact Lower", "bact", "Lower", {"post 8:7016 @0.1 {1}"}},
        {"bact Blend", "bact", "Blend", {"post 8:7016 @0.1 {2}"}},
        {"bact Plateau", "bact", "Plateau", {"post 8:7016 @0.1 {3}"}},
        {"bact lift", "bact", "lift", {"post 8:7016 @0.1 {-1}"}},
        {"bgat",
         "bgat",
         "_root.SetBrushAttribs",
         {"send 8:7015", "call SetBrushAttribs size=5;falloff=0.5"},
         [](RecordingInterface& editor)
         {
             // The argument names the movie function that gets the answer. The front first asks
             // the level, then calls that function with the attributes exactly as the level gave
             // them.
             editor.Answer<SetBrushAttribsQMMsg>(
                 [](SetBrushAttribsQMMsg& m)
                 {
                     m.attributes = "size=5;falloff=0.5";
                     return true;
                 });
         }},
        {"bsat", "bsat", "size=7;falloff=1", {"send 8:7014 {size=7;falloff=1}"}},
        {"bset",
         "bset",
         "textures\\qm\\brushes\\soft.dds",
         {"post 8:7118 @1.0 {textures\\qm\\brushes\\soft.dds}"}},
        {"bset 259", "bset", std::string(259, 'b'), {"post 8:7118 @1.0 {" + std::string(259, 'b') + "}"}},
        // Longer than the tool's text: cut, with a line in the log.
        {"bset 300", "bset", std::string(300, 'c'), {"post 8:7118 @1.0 {" + std::string(259, 'c') + "}"}},
        {"nwtx",
         "nwtx",
         "2" + FS + "1" + FS + "1" + FS + "textures\\terrain\\grass.tga",
         {"post 8:7058 @0.1 {2 1 true grass.dds}"}},
        {"nwtx plain name",
         "nwtx",
         "0" + FS + "3" + FS + "0" + FS + "rock",
         {"post 8:7058 @0.1 {0 3 false rock.dds}"}},
        {"nwtx dotted folder",
         "nwtx",
         "1" + FS + "2" + FS + "x" + FS + "a.b/sand",
         {"post 8:7058 @0.1 {1 2 false sand.dds}"}},
        // The texture file is the fourth field: three fields name none.
        {"nwtx three fields", "nwtx", "2" + FS + "1" + FS + "1", {}},
        {"bres", "bres", "5" + FS + "1" + FS + "512", {"post 8:7059 @0.1 {5 512 true}"}},
        {"bres two fields", "bres", "5" + FS + "1", {}},
        {"texp two fields", "texp", "maps\\zone" + FS + "1", {"post 8:7193 @0.1 {maps\\zone true 64}"}},
        {"texp size", "texp", "zone" + FS + "0" + FS + "128", {"post 8:7193 @0.1 {zone false 128}"}},
        {"texp one field", "texp", "zone", {}},
        {"timp",
         "timp",
         "zone.raw" + FS + "200.5" + FS + "300" + FS + "1" + FS + "0" + FS + "1" + FS + "0",
         {"post 8:7194 @0.1 {zone.raw 200.5 300 1010}"}},
        {"timp six fields",
         "timp",
         "zone.raw" + FS + "200" + FS + "300" + FS + "1" + FS + "0" + FS + "1",
         {}},
        {"ybnd",
         "ybnd",
         "_root.SetTerrainBounds",
         {"send 8:7109 {true}", "call SetTerrainBounds -512.0" + FS + "512.0" + FS + "-3.2" + FS + "87.1" +
                                    FS + "-256.0" + FS + "0.1"},
         [](RecordingInterface& editor)
         {
             editor.Answer<LevelGetTerrainBoundsMsg>(
                 [](LevelGetTerrainBoundsMsg& m)
                 {
                     // Chosen to show rounding to one decimal: -3.24 becomes -3.2, 87.06 becomes
                     // 87.1 and 0.05 becomes 0.1. The text runs least and greatest x, then height,
                     // then z.
                     m.minX = -512.0f, m.maxX = 512.0f, m.minHeight = -3.24f, m.maxHeight = 87.06f;
                     m.minZ = -256.0f, m.maxZ = 0.05f;
                     return true;
                 });
         }},
    };
    // The texture rows show that only the name after the last slash or backslash counts and that
    // its ending becomes ".dds": "a.b/sand" gives "sand.dds". A flag field is true for "1" and
    // false for "0" or "x". The export size may be left out and is then 64, whereas a missing
    // field in "nwtx", "bres" or "timp" stops the command.
    RunCases(cases);
}

TEST_F(QuillmarkTerrainTest, ColourAndEnvironmentCommandsFillTheLevelsMessages)
{
    // "Hscl" asks for the scene's number before it sends the colours, and the 42 must turn up as
    // the first number of the message that follows.
    const auto scene42 = [](RecordingInterface& editor)
    {
        editor.Answer<LevelMsg7161>(
            [](LevelMsg7161& m)
            {
                m.sceneID = 42;
                return true;
            });
    };
    // The tab's 31 values.
    const std::string values = "255:128:0:26:0:255:0:0:77:0.50:-0.25:0.33:229:204:178:10:11:12:13:14:15:1000:"
                               "1001:1002:1003:1004:-1:env\\sky.nif:51:102:153";
    // The two lists treat bad entries differently. In "Hscl" an entry without exactly three parts
    // ends the list, but the message still goes out with the colours before it. In "senv" such an
    // entry is skipped and later ones are kept, so of the five pieces in the last list only groups
    // 1 and 7 remain. "Hddr" holds its number between 0 and 1: 2.5 and "inf" give 1, while -1, "x"
    // and "nan" give 0.
    const std::vector<Case> cases = {
        {"Hscl",
         "Hscl",
         "255" + FS + "0" + FS + "0" + US + "0" + FS + "51" + FS + "255" + US,
         {"send 8:7161", "send 8:7165 {42 255,0,0 0,51,255}"},
         scene42},
        // An entry of two parts ends the list: the entries after it are dropped.
        {"Hscl cut short",
         "Hscl",
         "1" + FS + "2" + FS + "3" + US + "4" + FS + "5" + US + "6" + FS + "7" + FS + "8",
         {"send 8:7161", "send 8:7165 {42 1,2,3}"},
         scene42},
        {"Hscl four parts",
         "Hscl",
         "1" + FS + "2" + FS + "3" + FS + "4",
         {"send 8:7161", "send 8:7165 {42}"},
         scene42},
        {"Hscl none", "Hscl", "", {"send 8:7161", "send 8:7165 {42}"}, scene42},
        {"Hgcl", "Hgcl", "", {"send 14:14059 {0}"}},
        {"genv",
         "genv",
         "",
         {"send 8:7141", "call InitEnvironmentTab " + values + ":1" + US + "12.50000" + US + "99.00000" + FS +
                             "7" + US + "0.00000" + US + "0.33333" + FS + "-2" + US + "1234.56787" + US +
                             "5.00001" + FS + ":"},
         [](RecordingInterface& editor)
         {
             // The answer is turned into 31 values with ":" between them, then the culling list.
             // Each group ends with FS, the last one too, and a closing ":" follows; the cutoffs
             // have five decimals, so 12.5 reads "12.50000".
             editor.Answer<LevelMsg7141>(
                 [](LevelMsg7141& m)
                 {
                     FullEnvironment(m);
                     return true;
                 });
         }},
        {"senv 31 fields", "senv", values, {}},
        {"senv 32 fields",
         "senv",
         values + ":false",
         {"send 8:7139 {all env\\sky.nif modified replace false}", "post 8:7004 @0.1 {env\\sky.nif true}"}},
        // The list counts only after "true"; without it, any text in its place is not read.
        {"senv list without true",
         "senv",
         values + ":True:1" + US + "2" + US + "3",
         {"send 8:7139 {all env\\sky.nif modified replace false}", "post 8:7004 @0.1 {env\\sky.nif true}"}},
        {"senv true without list",
         "senv",
         values + ":true",
         {"send 8:7139 {all env\\sky.nif modified replace true}", "post 8:7004 @0.1 {env\\sky.nif true}"}},
        // Empty entries and entries of one or two parts are left out.
        {"senv list",
         "senv",
         values + ":true:1" + US + "12.5" + US + "99" + FS + FS + "3" + FS + "4" + US + "5" + FS + "7" + US +
             "0" + US + "0.25" + FS,
         {"send 8:7139 {all env\\sky.nif modified replace true 1,12.5,99 7,0,0.25}",
          "post 8:7004 @0.1 {env\\sky.nif true}"}},
        {"Hddr 0.25", "Hddr", "0.25", {"send 8:7145 {0.25}"}},
        {"Hddr 2.5", "Hddr", "2.5", {"send 8:7145 {1}"}},
        {"Hddr -1", "Hddr", "-1", {"send 8:7145 {0}"}},
        {"Hddr x", "Hddr", "x", {"send 8:7145 {0}"}},
        {"Hddr nan", "Hddr", "nan", {"send 8:7145 {0}"}},
        {"Hddr inf", "Hddr", "inf", {"send 8:7145 {1}"}},
    };
    RunCases(cases);
}

// The environment tab's text, the culling list after the 31st ":", sent back as the movie sends it: "true"
// before the list.
TEST_F(QuillmarkTerrainTest, GenvThenSenvReproducesEveryValueAtTheTabsPrecisions)
{
    // Filled by the same function as the level's answer, so it is the yardstick for what comes
    // back.
    LevelMsg7141 original;
    FullEnvironment(original);
    level.Answer<LevelMsg7141>(
        [](LevelMsg7141& m)
        {
            FullEnvironment(m);
            return true;
        });
    // Holds copies of the fields taken while the message is being handled, so that the checks can
    // run after the command has returned.
    struct Received
    {
        NiColor ambient, lightColor, specular, upperHemi, fogColor;
        NiPoint3 lightPosition;
        std::u16string skyDomeName;
        std::array<float, 12> ranges{};
        std::vector<CullingGroupCutoff> cullGroups;
        bool setAll = false;
    } got;
    level.Answer<LevelSetLightEnvDataMsg>(
        [&got](LevelSetLightEnvDataMsg& m)
        {
            got.ambient = m.ambient, got.lightColor = m.lightColor, got.specular = m.specular;
            got.upperHemi = m.upperHemi, got.fogColor = m.fogColor, got.lightPosition = m.lightPosition;
            got.skyDomeName = m.skyDomeName;
            // The six lower limits come first and the six upper ones after, the order of the
            // literal they are compared with further down.
            got.ranges = {m.rangeMin.fogNear,
                          m.rangeMin.fogFar,
                          m.rangeMin.postFogSolid,
                          m.rangeMin.postFogFade,
                          m.rangeMin.staticObjectCutoff,
                          m.rangeMin.dynamicObjectCutoff,
                          m.rangeMax.fogNear,
                          m.rangeMax.fogFar,
                          m.rangeMax.postFogSolid,
                          m.rangeMax.postFogFade,
                          m.rangeMax.staticObjectCutoff,
                          m.rangeMax.dynamicObjectCutoff};
            got.cullGroups = m.cullGroups;
            // Joins two flags: the check on setAll below passes only if the message sets all
            // values and also replaces the culling groups.
            got.setAll = m.setAll && m.replaceCullGroups;
            return true;
        });
    Run("genv");
    Lines trace = Trace();
    // One send and one call. The call is at index 1 because Trace puts calls last.
    ASSERT_EQ(2u, trace.size());
    const std::string prefix = "call InitEnvironmentTab ";
    ASSERT_EQ(0u, trace[1].rfind(prefix, 0));
    std::string text = trace[1].substr(prefix.size());
    size_t at = 0;
    // Each round moves just past the next ":", so after 31 rounds the position is the start of the
    // culling list. This counts on the values themselves holding no ":", which is true of the sky
    // dome name used here.
    for (int i = 0; i < 31; ++i)
        at = text.find(':', at) + 1;
    // The text now reads "...:153:true:1" and so on. Without the word the front would not read the
    // list, and no group would come back.
    text.insert(at, "true:");
    Run("senv", text);
    trace = Trace();
    // The light message and the posted sky dome message, with no movie call: applying the tab does
    // not fill it again.
    ASSERT_EQ(2u, trace.size());
    EXPECT_EQ("post 8:7004 @0.1 {env\\sky.nif true}", trace[1]);

    EXPECT_TRUE(got.setAll);
    // The tolerance is far below 1 / 255, about 0.004, so a colour that is off by a single step
    // fails.
    const auto sameColour = [](const NiColor& a, const NiColor& b)
    {
        EXPECT_NEAR(a.r, b.r, 1e-6f);
        EXPECT_NEAR(a.g, b.g, 1e-6f);
        EXPECT_NEAR(a.b, b.b, 1e-6f);
    };
    sameColour(original.ambient, got.ambient);
    sameColour(original.specular, got.specular);
    sameColour(original.upperHemi, got.upperHemi);
    sameColour(original.fogColor, got.fogColor);
    sameColour(original.lightColor, got.lightColor);
    EXPECT_FLOAT_EQ(original.lightPosition.x, got.lightPosition.x);
    EXPECT_FLOAT_EQ(original.lightPosition.y, got.lightPosition.y);
    EXPECT_FLOAT_EQ(original.lightPosition.z, got.lightPosition.z);
    EXPECT_EQ(original.skyDomeName, got.skyDomeName);
    // Whole numbers of this size are exact in a float, so the arrays can be compared for equality.
    const std::array<float, 12> ranges = {10, 11, 12, 13, 14, 15, 1000, 1001, 1002, 1003, 1004, -1};
    EXPECT_EQ(ranges, got.ranges);
    // An assertion, because the loop below indexes both lists by the same number.
    ASSERT_EQ(original.cullGroups.size(), got.cullGroups.size());
    for (size_t i = 0; i < got.cullGroups.size(); ++i)
    {
        EXPECT_EQ(original.cullGroups[i].groupID, got.cullGroups[i].groupID);
        // Five decimals allow an error of 5e-6, but floats near 1234 lie about 0.00012 apart. The
        // lower cutoffs therefore get a bound scaled to about 0.006, while the small upper ones
        // keep the plain one.
        EXPECT_NEAR(original.cullGroups[i].cutoffMin, got.cullGroups[i].cutoffMin, 5e-6f * 1235);
        EXPECT_NEAR(original.cullGroups[i].cutoffMax, got.cullGroups[i].cutoffMax, 5e-6f);
    }
}

// A working folder of the case's own, with a name the host must quote.
class QuillmarkTerrainFilesTest : public QuillmarkTerrainTest
{
protected:
    // Changes the working folder of the whole process, since the brush list and the sky dome check
    // depend on it.
    QuillmarkTerrainFilesTest()
    {
        // The name has spaces and an accented letter in UTF-8, and the process number keeps test
        // processes running side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("kynui terrain res \xc3\xa9" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "textures" / "qm" / "brushes" / "soft");
        // The files lie at two depths and one is not a ".dds", so the list test covers both
        // subfolders and other endings.
        for (const char* file : {"textures/qm/brushes/hard.dds", "textures/qm/brushes/soft/round.dds",
                                 "textures/qm/brushes/soft/fuzzy.tga"})
            std::ofstream(folder / file) << "x";
        // Must be read before the change below, as the destructor returns to it.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    ~QuillmarkTerrainFilesTest() override
    {
        // The process leaves the folder before it is removed; some systems refuse to delete a
        // current folder, and later tests would otherwise start in one that is gone.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    // The chooser's answer takes effect in a scene update and not in the command, so the sky dome
    // test runs one after each "brsf".
    void NextFrame() { Record(4).SceneUpdate(manager.get(), front, 0.0f, 0.0f); }

    std::filesystem::path folder, previous;
};

TEST_F(QuillmarkTerrainFilesTest, TheBrushListHoldsEveryFileUnderTheBrushFolder)
{
    Run("bbmp");
    // The names come in sorted order, with fuzzy before round although it was created after it.
    // They use backslashes on every host, and each one ends with a line break.
    EXPECT_EQ(
        (Lines{"call SetBrushList textures\\qm\\brushes\\hard.dds\ntextures\\qm\\brushes\\soft\\fuzzy.tga\n"
               "textures\\qm\\brushes\\soft\\round.dds\n"}),
        Trace());
    // With the folder gone the movie is still called, with an empty text, so an old list does not
    // stay on show.
    std::filesystem::remove_all(folder / "textures");
    Run("bbmp");
    EXPECT_EQ((Lines{"call SetBrushList "}), Trace());
}

TEST_F(QuillmarkTerrainFilesTest, TheSkyDomeMustLieInTheWorkingFolder)
{
    const std::string cwd = folder.string();
    const std::u16string wideCwd = UTF8ToWString(cwd);
    auto chooser = std::make_unique<ScriptedFileChooser>();
    // The chooser is handed over below, so this plain pointer is kept to read its requests. It
    // stays good while that chooser is installed, which is until the fixture is destroyed.
    ScriptedFileChooser* scripted = chooser.get();
    // Letter case does not count in the comparison; the name keeps the chosen path's own.
    std::string upper = cwd;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // the bytes of the accented letter can be.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // One answer for each "brsf" in turn: a file inside the folder, a file outside it, and a
    // cancel.
    scripted->answers = {UTF8ToWString(upper + "/env/Night.nif"), std::u16string(u"/elsewhere/sky.nif"),
                         std::nullopt};
    FileChooser::Set(std::move(chooser));
    level.Answer<LevelMsg7141>(
        [](LevelMsg7141& m)
        {
            FullEnvironment(m);
            // Written with slashes to show that the chooser gets the present name with
            // backslashes.
            m.skyDomeName = u"env/old/sky.nif";
            return true;
        });
    // The handler below holds this by reference, so changing the text later changes the answer to
    // the next read.
    std::u16string folderSetting;
    config.Answer<GetCfgDataMsg>(
        [&folderSetting](GetCfgDataMsg& read)
        {
            // Fills the setting only when the read asks for it, and leaves other reads of the
            // configuration as they came.
            if (read.cfgData.GetEntries().count(u"QUILLMARK_SKYDOME_FOLDER") != 0)
                read.cfgData.SetWString(u"QUILLMARK_SKYDOME_FOLDER", folderSetting);
            return true;
        });

    Run("brsf");
    // The command itself only gathers what the chooser needs, the environment and the start
    // folder. Nothing is posted or shown yet.
    EXPECT_EQ((Lines{"send 8:7141", "send 0:" + std::to_string(GetCfgDataMsg::kID)}), Trace());
    NextFrame();
    Lines trace = Trace();
    // No send is among the two lines, so the tab is filled from the environment read when the
    // command ran, with just the sky dome name changed.
    ASSERT_EQ(2u, trace.size());
    EXPECT_EQ("post 8:7004 @0.1 {env/Night.nif true}", trace[0]);
    EXPECT_NE(std::string::npos, trace[1].find(":1004:-1:env/Night.nif:51:102:153:")) << trace[1];

    folderSetting = u"res\\skies";
    Run("brsf");
    // The requests of this run were checked the first time, so they are dropped and the next trace
    // holds only the outcome.
    Trace();
    NextFrame();
    // A file outside the folder gives the error box alone: neither the sky dome message nor a call
    // to the tab follows. Both paths appear as they are, without a change of case or slashes.
    EXPECT_EQ(
        (Lines{"post 8:7174 @1.0 {No such luck|You must choose a file within the current working directory "
               "of QV:\n" +
               WStringToString(wideCwd) + "\n\nYou picked:\n/elsewhere/sky.nif}"}),
        Trace());

    // A cancel does nothing.
    Run("brsf");
    Trace();
    NextFrame();
    EXPECT_EQ(Lines{}, Trace());

    // The cancelled run counts too, since it did open the chooser.
    ASSERT_EQ(3u, scripted->requests.size());
    const FileChooserRequest& first = scripted->requests[0];
    EXPECT_FALSE(first.save);
    EXPECT_EQ(u"Select Scene Skydome File", first.title);
    EXPECT_EQ((std::vector<std::pair<std::u16string, std::u16string>>{
                  {u"Gamebryo NIF files (*.nif)", u"*.nif"}, {u"All files (*.*)", u"*.*"}}),
              first.filters);
    EXPECT_EQ(u"env\\old\\sky.nif", first.initialName);
    // The setting empty: the working folder; else the setting's folder.
    EXPECT_EQ(cwd, first.initialFolder);
    // The setting "res\\skies" reaches the chooser with a slash.
    EXPECT_EQ("res/skies", scripted->requests[1].initialFolder);
    // Choosing files elsewhere must leave the working folder as it was, because the sky dome check
    // compares against it.
    EXPECT_EQ(folder, std::filesystem::current_path());
}

// These functions are called on the class itself, so no scene or movie is started.
TEST(QuillmarkTerrainReadingsTest, PathsInTheWorkingFolderAndTextureStems)
{
    // The comparison ignores letter case, and the separator after the folder is dropped, so the
    // rest is "env\\sky.nif" in the path's own spelling.
    EXPECT_EQ(std::optional<std::u16string>(u"env\\sky.nif"),
              QuillmarkFront::PathInFolder(u"C:\\QV\\env\\sky.nif", u"c:\\qv"));
    EXPECT_EQ(std::optional<std::u16string>(u"sky.nif"), QuillmarkFront::PathInFolder(u"/w/sky.nif", u"/w"));
    EXPECT_EQ(std::nullopt, QuillmarkFront::PathInFolder(u"/x/sky.nif", u"/w"));
    // An empty folder holds nothing; it is not taken as a start that fits any path.
    EXPECT_EQ(std::nullopt, QuillmarkFront::PathInFolder(u"/x/sky.nif", u""));
    // Only a path that begins with the folder and its separator lies in it.
    EXPECT_EQ(std::nullopt, QuillmarkFront::PathInFolder(u"/x/w/sky.nif", u"/w"));
    // "/w2" begins with the letters of "/w" but has no separator after them.
    EXPECT_EQ(std::nullopt, QuillmarkFront::PathInFolder(u"/w2/sky.nif", u"/w"));
    // The folder itself is not a file in it, so it gives no value instead of an empty name.
    EXPECT_EQ(std::nullopt, QuillmarkFront::PathInFolder(u"/w", u"/w"));
    // Either kind of slash may come last, so mixed paths work too.
    EXPECT_EQ(u"grass", QuillmarkFront::TextureStem(u"a\\b/grass.tga"));
    EXPECT_EQ(u"grass", QuillmarkFront::TextureStem(u"grass"));
    // Only the last ending is removed, so a dot inside the name stays.
    EXPECT_EQ(u"grass.old", QuillmarkFront::TextureStem(u"grass.old.dds"));
    EXPECT_EQ(u"", QuillmarkFront::TextureStem(u""));
}
} // namespace
