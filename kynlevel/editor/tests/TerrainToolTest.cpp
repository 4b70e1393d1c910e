// The terrain tool: its functions and panels, switching on and off, held keys, the unsaved flag with its
// read-only warning, the texture table, the terrain messages and the chunk answers the terrain saver reads.
#include "BrushTestSupport.h"

#include "database/TMapMappedObjects.h"
#include "kyngame/KYNMsg5001.h"
#include "kynlevel/ApplyBrushAttribsQMMsg.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelMsg7118.h"
#include "kynlevel/LevelMsg7135.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/LevelSetTerrainEditingMsg.h"
#include "kynlevel/QMApplyBakedShadowsMsg.h"
#include "kynlevel/QMBakeTerrainMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMGetTerrainChunkInfoMsg.h"
#include "kynlevel/QMGetTerrainInfoMsg.h"
#include "kynlevel/QMSetBlendMapResolutionMsg.h"
#include "kynlevel/QMSetChunkShadowMsg.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/SetBrushAttribsQMMsg.h"
#include "kynlevel/SetBrushModeQMMsg.h"
#include "kynlevel/SetChunkTextureQMMsg.h"
#include "kynlevel/SetTerrainFunctionQMMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynlevel/editor/QMTerrainSaver.h"
#include "kynlevelloaders/TerrainLoader2.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using ::testing::ElementsAre;

namespace
{
// The editor's neighbours and a terrain tool with recording brushes noting into one journal.
struct ToolWorld
{
    // Order matters here: the describer comes first so it is there for whatever gets noted, the
    // factory must be set before CreateBrushes so that recording brushes are made, and the journal
    // is emptied last so that each test starts with no lines from the set-up.
    ToolWorld()
    {
        // Supplies the tail of a journal line, after the words and numbers the journal writes
        // itself. The text of a 14124 message turns "send 14 14124" into "send 14 14124 Flair
        // Editing Mode"; a message with no case here adds nothing.
        world.describe = [](const BaseMessage& message) -> std::string
        {
            switch (message.msgID)
            {
            case UISendMessage::kID:
                return WStringToUTF8(
                    static_cast<const UISendMessage&>(message).args.GetMember("chatVal").GetStringW());
            case QMSetEditorModeMsg::kID:
            {
                const auto& mode = static_cast<const QMSetEditorModeMsg&>(message);
                // The space is added only with a text, so a bare mode 2 reads "2" and one with a
                // panel reads "2 terrain:texture". The expected lines in the tests depend on this
                // exact spacing.
                return std::to_string(mode.mode) + (mode.text.empty() ? "" : " " + mode.text);
            }
            case LevelSetTerrainEditingMsg::kID:
                return static_cast<const LevelSetTerrainEditingMsg&>(message).terrainToolActive ? "on"
                                                                                                : "off";
            case UIQueueSceneLoadMsg::kID:
                return static_cast<const UIQueueSceneLoadMsg&>(message).sceneName;
            default:
                return {};
            }
        };
        // The tool owns each brush through the returned unique_ptr, while the map keeps a plain
        // pointer under the function number so that tests can reach it. That pointer is good only
        // while the tool keeps the brush.
        tool.SetBrushFactory(
            [this](int32_t function, QMSceneManager*)
            {
                auto brush = std::make_unique<QMRecordingBrush>(function);
                // Brushes write into the same journal as the messages, which is what lets a test
                // check the order of brush calls and messages against each other.
                brush->journal = &world.journal;
                brushes[function] = brush.get();
                return brush;
            });
        tool.SetTerrain(&terrain);
        tool.CreateBrushes();
        // Drops whatever creating the brushes noted; SetFunctionHandsOverTheBrushWithItsLine
        // expects an empty journal straight after construction.
        world.journal.clear();
    }

    // A loaded 2 x 1 grid of 5 x 5 chunks, with level-of-detail masks on chunk 1.
    void LoadTerrain()
    {
        // The grid is set up first, because the height field and chunk info messages below address
        // chunks by index. The count has to agree with the sides: 2 across times 1 down is 2.
        LevelInitTerrainChunksMsg init;
        init.chunkCount = 2;
        init.chunksAcross = 2;
        init.chunksDown = 1;
        terrain.InitTerrainChunks(init);
        for (int32_t index = 0; index < 2; ++index)
        {
            LevelSetHeightFieldChunkMsg field;
            field.chunkIndex = index;
            // Five samples in each of five rows make the 25 heights pushed below.
            field.samplesPerRow = field.rows = 5;
            field.spacing = 2.0f;
            // Five samples 2.0 apart span 4 x 2.0 = 8.0, so chunk 1 starts at z = 8.0, exactly
            // where chunk 0 ends.
            field.originZ = 8.0f * static_cast<float>(index);
            // Chunk 0 gets heights 0 to 24 and chunk 1 gets 100 to 124. No value is shared, so a
            // mix-up of chunks shows in a comparison. The scene map differs in the same way, with
            // 1s and 2s.
            for (int sample = 0; sample < 25; ++sample)
                field.heights.push_back(static_cast<float>(100 * index + sample));
            field.colourMapSize = 4;
            field.sceneMap.assign(16, static_cast<uint8_t>(index + 1));
            field.flairList = {0, 0, 0, 0};
            terrain.SetHeightField_Chunk(field);
            LevelSetTerrainChunkInfoMsg info;
            info.chunkIndex = index;
            info.textureIDs = {1, 2, 3, 4};
            info.colourMapSize = 4;
            // Sixteen texels of four bytes fill the 4 x 4 map, 64 bytes in all.
            for (int t = 0; t < 16; ++t)
                info.colourMap.insert(info.colourMap.end(), {10, 20, 30, 255});
            // Side 4 is below what a resize accepts, so a chunk still at 4 shows that the resize
            // was refused. The fourth byte of each texel starts at 255, the value the chunk light
            // test sees lowered.
            info.blendMapSize = 4;
            for (int t = 0; t < 16; ++t)
                info.blendMap.insert(info.blendMap.end(), {0, 0, 0, 255});
            info.shadowMap.assign(16, 255);
            info.textureIndexMap.assign(4, 0);
            terrain.SetTerrainChunkInfo(info);
        }
        // Written straight into the chunk, one mask for each of its 25 samples, so this must
        // follow the loop that fills the chunks. Chunk 0 stays without masks and serves as the
        // case where there are none.
        terrain.GetChunk(1)->lod.vertexMasks.assign(25, 3);
    }

    // Picks out the lines that start with the prefix, for tests that care about one kind of
    // message and not about what was noted in between.
    std::vector<std::string> Lines(const std::string& prefix) const { return world.Lines(prefix); }

    // Members are destroyed in reverse order, so the journal and the terrain, to which the brushes
    // and the tool hold pointers, outlive the tool. Keep both declared ahead of it.
    EditorWorld world;
    TerrainManager terrain{GetKYNInterfaceTable()};
    QMTerrainManager tool;
    std::map<int32_t, QMRecordingBrush*> brushes;
};
} // namespace

// Selecting a function hands over the brush, says its line (none for the shadow brush) and refreshes its
// panel; the current function changes nothing, and an inactive tool first asks for terrain mode.
TEST(QMTerrainManager, SetFunctionHandsOverTheBrushWithItsLine)
{
    ToolWorld w;
    // Function 0 is already current in a new tool, so not even the request for terrain mode goes
    // out.
    w.tool.SetFunction(0);
    EXPECT_TRUE(w.world.journal.empty());

    // The tool was never switched on, hence the 7147 line with mode 2 ahead of the handover. The
    // old brush is deactivated before the new one is activated, and the panel is refreshed last.
    w.tool.SetFunction(3);
    EXPECT_THAT(w.world.journal, ElementsAre("send 8 7147 2", "0 OnDeactivate", "3 OnActivate",
                                             "send 14 14124 Flair Editing Mode", "3 UpdateUI"));
    EXPECT_EQ(w.tool.GetCurrentBrush(), w.brushes[3]);

    w.world.journal.clear();
    // Function 5 is the shadow brush: the same sequence without a 14124 line.
    w.tool.SetFunction(5);
    EXPECT_THAT(w.world.journal,
                ElementsAre("send 8 7147 2", "3 OnDeactivate", "5 OnActivate", "5 UpdateUI"));

    w.world.journal.clear();
    // Function 6 has no brush. The call is dropped before anything is sent or deactivated, and 5
    // stays current.
    w.tool.SetFunction(6);
    EXPECT_TRUE(w.world.journal.empty());
    EXPECT_EQ(w.tool.GetFunction(), 5);
}

// The panel text is "terrain", the panel's word and the brush mode's word; panel 6 is the current function's
// and panel 7 the texture panel, which also opens the chunk selector. F3 steps through the panels.
TEST(QMTerrainManager, PanelsAndTheF3Cycle)
{
    ToolWorld w;
    // A mode of -1 stands for the mode of the panel's own brush, which is how brush 2 yields
    // "Plateau" below. An explicit mode wins over it: kSmooth on panel 1 gives "Blend" without
    // touching the brush.
    w.tool.UpdateGUIMode(0, -1);
    w.brushes[2]->SetMode(QMBrush::kPlateau);
    w.tool.UpdateGUIMode(2, -1);
    w.tool.UpdateGUIMode(1, QMBrush::kSmooth);
    w.tool.UpdateGUIMode(6, -1);
    // The texture panel has no mode word, so the 3 passed here leaves no trace in
    // "terrain:texture".
    w.tool.UpdateGUIMode(7, 3);
    EXPECT_THAT(w.Lines("send 14 7147"),
                ElementsAre("send 14 7147 2 terrain:heightfield:Lift", "send 14 7147 2 terrain:alpha:Plateau",
                            "send 14 7147 2 terrain:tint:Blend", "send 14 7147 2 terrain:heightfield:Lift",
                            "send 14 7147 2 terrain:texture"));
    EXPECT_THAT(w.Lines("post 8"), ElementsAre("post 8 7147 1.0 6"));

    // The function selected before F3 is pressed, and the panel lines that the key press must then
    // produce.
    struct Case
    {
        int32_t function;
        std::vector<std::string> panel;
    };
    // The steps run tint, alpha, flair, shadow, texture, starting from function 0. Function 4
    // leads nowhere and sends no panel. "Plateau" still appears for alpha because all rows share
    // one tool, whose brush 2 was given that mode above.
    const Case cases[] = {
        {0, {"send 14 7147 2 terrain:tint:Lift"}},
        {1, {"send 14 7147 2 terrain:alpha:Plateau"}},
        {2, {"send 14 7147 2 terrain:flair:Lift"}},
        {3, {"send 14 7147 2 terrain:shadow:Lift"}},
        {4, {}},
        {5, {"send 14 7147 2 terrain:texture", "post 8 7147 1.0 6"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        w.tool.SetFunction(c.function);
        // Cleared after SetFunction, whose own panel refresh and handover lines would otherwise
        // mix with those of the key.
        w.world.journal.clear();
        w.tool.HandleInput(QMTerrainManager::kKeyF3, QMTerrainManager::kNoButton, false, false, false, false);
        // The current brush sees the key as well, before any panel is sent: 61 is F3 and 255 is
        // kNoButton.
        std::vector<std::string> expected = {std::to_string(c.function) + " HandleInput 61 255"};
        expected.insert(expected.end(), c.panel.begin(), c.panel.end());
        std::vector<std::string> seen;
        // Status texts are left out of the comparison, so this test does not pin whether the key
        // causes one.
        for (const std::string& line : w.world.journal)
            if (line.rfind("send 14 14124", 0) != 0)
                seen.push_back(line);
        EXPECT_EQ(seen, expected);
    }
}

// Switching on says so to the paths, goes back to function 0, activates its brush, takes input, loads the
// brush palette and says "Terrain Mode ACTIVE"; switching off undoes it. A release of the left button closes
// the brush's stroke.
TEST(QMTerrainManager, TheActivationSequence)
{
    ToolWorld w;
    // Function 2 is chosen first so that the "0 OnDeactivate" below proves that switching on went
    // back to function 0.
    w.tool.SetFunction(2);
    w.tool.IsActive(true);
    w.world.journal.clear();
    // The paths hear of the change first and the status text comes last. The "send 2" line is
    // matched by its start only, so the rest of it is not fixed here.
    w.tool.IsActive(false);
    EXPECT_THAT(w.world.journal,
                ElementsAre("send 8 7211 off", "0 OnDeactivate", ::testing::StartsWith("send 2 "),
                            "send 14 14124 Terrain Mode OFF"));

    ToolWorld fresh;
    fresh.tool.IsActive(true);
    EXPECT_THAT(fresh.world.journal,
                ElementsAre("send 8 7211 on", "0 OnActivate", ::testing::StartsWith("send 2 "),
                            "post 14 14002 1.0 QMTerrainBrush.gsa", "send 14 14124 Terrain Mode ACTIVE"));
    fresh.world.journal.clear();
    // Switching on a tool that is already on is a no-op; the brush is not activated twice.
    fresh.tool.IsActive(true);
    EXPECT_TRUE(fresh.world.journal.empty());

    // The third argument marks a release. This first call therefore ends the stroke and reaches
    // the brush with 255, no button, while the next one is a press and arrives as 223, the left
    // button. The fourth argument is ctrl and the sixth is shift.
    fresh.tool.HandleInput(0, QMTerrainManager::kLeftButton, true, true, false, false);
    fresh.tool.HandleInput(0, QMTerrainManager::kLeftButton, false, false, false, true);
    EXPECT_THAT(fresh.world.journal,
                ElementsAre("0 EndOperationSet", "0 HandleInput 0 255 ctrl", "0 HandleInput 0 223 shift"));
}

// Held size and strength keys repeat with the current modifiers; other held keys do nothing.
TEST(QMTerrainManager, HeldAdjustmentKeysRepeat)
{
    ToolWorld w;
    // KeyHeld takes only a key, so the tool has to look the modifiers up here; the "alt" in each
    // expected line shows that it does.
    QMModifierKeys::alt = true;
    // The first four keys repeat. The others must not, among them 61: a held F3 would otherwise
    // run through the panels.
    for (uint8_t key :
         {uint8_t{13}, uint8_t{12}, uint8_t{26}, uint8_t{27}, uint8_t{14}, uint8_t{61}, uint8_t{0}})
        w.tool.KeyHeld(key);
    EXPECT_THAT(w.world.journal, ElementsAre("0 HandleInput 13 255 alt", "0 HandleInput 12 255 alt",
                                             "0 HandleInput 26 255 alt", "0 HandleInput 27 255 alt"));
}

// The unsaved flag checks the terrain file once per change to true: a relative name below the current
// folder, a missing file silently, a read-only one with the warning naming it.
TEST(QMTerrainManager, SetModifiedWarnsOnceAboutAReadOnlyTerrainFile)
{
    ToolWorld w;
    // Static, so that the file checks below can use them without capturing anything.
    static std::vector<std::u16string> asked;
    static bool exists = true;
    asked.clear();
    // The first check tells whether the file exists and notes each path it is asked about; the
    // second says that it is read-only, here for every path.
    w.tool.SetFileChecks({[](const std::u16string& path)
                          {
                              asked.push_back(path);
                              return exists;
                          },
                          [](const std::u16string&) { return true; }});
    w.world.level.Answer<LevelGetZoneFileNamesMsg>(
        [](LevelGetZoneFileNamesMsg& names)
        {
            // The level names the file with forward slashes and relative to the current folder;
            // the tool must ask about the absolute path with backslashes.
            names.terrainFileName = u"zones/east/east.raw";
            return true;
        });
    const std::u16string expected = MakeLevelPathAbsolute(u"zones\\east\\east.raw");
    // Guards the comparison below: if making the path absolute changed nothing, a tool that
    // skipped that step would pass too.
    EXPECT_NE(expected, u"zones\\east\\east.raw");

    // The second call finds the flag already true, so one path is asked about and one warning is
    // posted.
    w.tool.SetModified(true);
    w.tool.SetModified(true);
    ASSERT_EQ(asked, std::vector<std::u16string>{expected});
    const auto warnings = w.world.level.Posted<QMDisplayErrorsMsg>();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0]->title, u"Read-Only Terrain");
    EXPECT_EQ(warnings[0]->text,
              u"The file that contains the terrain you are modifying is read-only.  You should "
              u"check it out from Perforce before continuing.  The file in question is:\n\n" +
                  expected);

    // Clearing the flag arms the check again, so the next change to true asks a second time. The
    // file is now missing, which adds no warning, yet the flag is still set.
    w.tool.SetModified(false);
    exists = false;
    w.tool.SetModified(true);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(w.world.level.Posted<QMDisplayErrorsMsg>().size(), 1u);
    EXPECT_TRUE(w.tool.IsModified());
}

// Only ids 1 to 499 are asked for; those with a row take its "texturepath".
TEST(QMTerrainManager, TheTextureTableListsIds1To499)
{
    ToolWorld w;
    std::map<int32_t, TMapTableColumns> rows;
    // Ids 0 and 500 have rows as well but lie just outside the range, so their absence from the
    // result proves both bounds. Ids within it that have no row, such as 2, get no entry.
    for (int32_t id : {0, 1, 7, 499, 500})
        rows[id][u"mapTextureResource"][u"texturepath"].SetWString(
            (u"tex" + UTF8ToWString(std::to_string(id))).c_str());
    AnswerTextureRows(w.world, rows);
    w.tool.PopulateTextureMap();
    EXPECT_EQ(w.tool.GetTextureMap(),
              (std::map<int32_t, std::u16string>{{1, u"tex1"}, {7, u"tex7"}, {499, u"tex499"}}));
    // One request per id from 1 to 499, whether or not a row exists.
    EXPECT_EQ(w.Lines("send 5 5001").size(), 499u);
}

// Each terrain message reaches its brush or terrain operation, those that change the terrain mark it
// modified, the answer is always false and other ids are ignored.
TEST(QMTerrainManager, TheMessageSwitch)
{
    // The message is built by a function so that each row gets a fresh one. brushCalls holds the
    // journal lines from brushes only, and modifies is the unsaved flag expected afterwards.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<BaseMessage>()> make;
        std::vector<std::string> brushCalls;
        bool modifies;
    };
    const Case cases[] = {
        {"7014",
         []
         {
             auto m = std::make_unique<ApplyBrushAttribsQMMsg>();
             m->attributes = "size=4";
             return m;
         },
         {"0 SetAttributes size=4"},
         false},
        {"7016",
         []
         {
             auto m = std::make_unique<SetBrushModeQMMsg>();
             // Setting a mode leaves no journal line, so this row only shows that the terrain
             // stays unmodified; the mode itself is checked after the loop.
             m->value = 3;
             return m;
         },
         {},
         false},
        {"7058", [] { return std::make_unique<SetChunkTextureQMMsg>(); }, {}, true},
        {"7065",
         []
         {
             auto m = std::make_unique<SetTerrainFunctionQMMsg>();
             m->value = 1;
             return m;
         },
         {"0 OnDeactivate", "1 OnActivate", "1 UpdateUI"},
         false},
        {"7118",
         []
         {
             auto m = std::make_unique<LevelMsg7118>();
             std::strcpy(m->text.data(), "stencil.tga");
             return m;
         },
         {"0 SetBrushImage stencil.tga"},
         false},
        {"7132",
         []
         {
             auto m = std::make_unique<QMSetChunkShadowMsg>();
             m->chunkIndex = 1;
             m->lightValue = 0.5f;
             return m;
         },
         {},
         true},
        {"7131 of a valid size",
         []
         {
             auto m = std::make_unique<QMSetBlendMapResolutionMsg>();
             m->chunkIndex = 1;
             m->blendMapSize = 16;
             return m;
         },
         {},
         true},
        {"7131 of a refused size",
         []
         {
             auto m = std::make_unique<QMSetBlendMapResolutionMsg>();
             m->chunkIndex = 1;
             // Eight is a power of two but below the minimum of 16. A refused resize must not mark
             // the terrain as unsaved.
             m->blendMapSize = 8;
             return m;
         },
         {},
         false},
        {"7133",
         []
         {
             auto m = std::make_unique<QMApplyBakedShadowsMsg>();
             m->chunkIndex = 1;
             return m;
         },
         {},
         true},
        {"7134",
         []
         {
             auto m = std::make_unique<QMBakeTerrainMsg>();
             m->chunkIndex = 1;
             m->shadowBake = true;
             return m;
         },
         {},
         true},
        {"7135", [] { return std::make_unique<LevelMsg7135>(); }, {}, false},
        {"unknown 7999", [] { return std::make_unique<BaseMessage>(7999); }, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new world for each row, since the unsaved flag and the current function would carry
        // over to the next one.
        ToolWorld w;
        w.LoadTerrain();
        w.world.journal.clear();
        std::unique_ptr<BaseMessage> message = c.make();
        EXPECT_FALSE(w.tool.iSendMessage(*message));
        std::vector<std::string> brushCalls;
        // Brush lines start with the function number, the others with "send" or "post", so a
        // leading digit tells them apart. The cast matters because isdigit is undefined for
        // negative char values.
        for (const std::string& line : w.world.journal)
            if (std::isdigit(static_cast<unsigned char>(line[0])))
                brushCalls.push_back(line);
        EXPECT_EQ(brushCalls, c.brushCalls);
        EXPECT_EQ(w.tool.IsModified(), c.modifies);
    }

    // What the table cannot show, namely the values left in the brush, the message and the
    // terrain, is checked here on one shared world.
    ToolWorld w;
    w.LoadTerrain();
    SetBrushModeQMMsg mode;
    mode.value = 3;
    w.tool.iSendMessage(mode);
    EXPECT_EQ(w.brushes[0]->GetMode(), 3);
    // This message is a question: the tool writes the current brush's attributes into the caller's
    // own object.
    SetBrushAttribsQMMsg attributes;
    w.tool.iSendMessage(attributes);
    EXPECT_EQ(attributes.attributes, "brush0");
    QMSetChunkShadowMsg light;
    light.chunkIndex = 1;
    light.lightValue = 0.5f;
    w.tool.iSendMessage(light);
    // Index 3 is the fourth byte of the first texel, loaded as 255. A light of 0.5 gives 127.5,
    // and the fraction is dropped.
    EXPECT_EQ(w.terrain.GetChunk(1)->blendMap[3], 127);
    LevelMsg7135 stop;
    w.tool.iSendMessage(stop);
    EXPECT_TRUE(w.terrain.IsBakeStopRequested());
}

// Before the terrain is loaded 7056 answers 0, 0, 0; then the grid, and 7057 lends the chunk's own arrays.
TEST(QMTerrainManager, TerrainAndChunkAnswers)
{
    ToolWorld w;
    QMGetTerrainInfoMsg info;
    // Filled with 9 beforehand, so the zeros below must have been written by the tool and are not
    // the message's defaults.
    info.chunkCount = info.chunksAcross = info.chunksDown = 9;
    w.tool.iSendMessage(info);
    EXPECT_EQ(info.chunkCount, 0);
    EXPECT_EQ(info.chunksAcross, 0);
    EXPECT_EQ(info.chunksDown, 0);

    w.LoadTerrain();
    w.tool.iSendMessage(info);
    EXPECT_EQ(info.chunkCount, 2);
    EXPECT_EQ(info.chunksAcross, 2);
    EXPECT_EQ(info.chunksDown, 1);

    QMGetTerrainChunkInfoMsg chunk;
    chunk.chunkIndex = 1;
    w.tool.iSendMessage(chunk);
    const TerrainChunk& record = *w.terrain.GetChunk(1);
    EXPECT_EQ(chunk.samplesPerRow, 5u);
    EXPECT_EQ(chunk.originZ, 8.0f);
    // Addresses are compared, not contents: the answer points into the chunk, so it may be used
    // only as long as that chunk and its arrays exist.
    EXPECT_EQ(chunk.heights, &record.heights);
    EXPECT_EQ(chunk.blendMap, &record.blendMap);
    EXPECT_EQ(chunk.colourMap, &record.colourMap);
    EXPECT_EQ(chunk.sceneMap, &record.sceneMap);
    EXPECT_EQ(chunk.lodVertexMasks, &record.lod.vertexMasks);
    QMGetTerrainChunkInfoMsg first;
    w.tool.iSendMessage(first);
    // Without masks the pointer is null instead of leading to an empty array, so a reader has to
    // test it first.
    EXPECT_EQ(first.lodVertexMasks, nullptr);
}

// A resize names any size a typed command gave; only the terrain's own sizes reach the chunk, so that 100000
// cannot ask for 40 GB.
TEST(QMTerrainManager, ABlendMapResizeTakesOnlyPowersOfTwoFrom16To1024)
{
    // A kept size of 4 is the loaded one, meaning refusal. 300 lies in the range but is no power
    // of two; 8 and 2048 are powers of two just outside it. 100000 x 100000 texels of 4 bytes
    // would be the 40 GB.
    const struct
    {
        uint32_t size;
        uint32_t kept;
    } cases[] = {{32, 32}, {16, 16}, {1024, 1024}, {100000, 4}, {300, 4}, {8, 4}, {2048, 4}, {0, 4}};
    for (const auto& c : cases)
    {
        ToolWorld w;
        w.LoadTerrain();
        QMSetBlendMapResolutionMsg resize;
        resize.chunkIndex = 1;
        resize.blendMapSize = c.size;
        w.tool.iSendMessage(resize);
        EXPECT_EQ(w.terrain.GetChunk(1)->blendMapSize, c.kept) << c.size;
        // Size and array must change together: 32 gives 32 x 32 x 4 = 4096 bytes, and a refused
        // size leaves the 64 bytes loaded.
        EXPECT_EQ(w.terrain.GetChunk(1)->blendMap.size(), size_t{c.kept} * c.kept * 4) << c.size;
    }
}

// The saver reads the tool's answers through the level interface: the saved file reads back as the terrain.
TEST(QMTerrainManager, TheTerrainSaverWritesTheToolsTerrain)
{
    ToolWorld w;
    w.LoadTerrain();
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kyn terrain tool " + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    w.world.level.Answer<LevelGetZoneFilePathMsg>(
        [&folder](LevelGetZoneFilePathMsg& path)
        {
            path.zoneFilePath = UTF8ToWString(folder.string() + "/");
            return true;
        });
    // The tool always answers false, so the comma drops that result and returns true, which tells
    // the level interface that the question was answered.
    for (uint32_t id : {QMGetTerrainInfoMsg::kID, QMGetTerrainChunkInfoMsg::kID})
        w.world.level.answers[id] = [&w](BaseMessage& message) { return w.tool.iSendMessage(message), true; };
    QMTerrainSaver saver;
    // The saver is given the .qvz name, but the terrain is read back from east.raw beside it.
    ASSERT_TRUE(saver.SaveDevelopment(u"east.qvz", true, 0));
    std::ifstream in(folder / "east.raw", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The bytes are in memory by now, so the folder can go before the checks below, which may end
    // the test early.
    std::filesystem::remove_all(folder);
    TerrainLoader2::Setup setup;
    const TerrainLoader2::Terrain terrain =
        TerrainLoader2::ReadTerrainFile(bytes.data(), bytes.size(), setup);
    // Must hold before the loop, which indexes the height fields without a further check.
    ASSERT_EQ(terrain.heightFields.size(), 2u);
    for (uint32_t index = 0; index < 2; ++index)
    {
        EXPECT_EQ(terrain.heightFields[index]->heights, w.terrain.GetChunk(index)->heights);
        EXPECT_EQ(terrain.heightFields[index]->sceneMap, w.terrain.GetChunk(index)->sceneMap);
        EXPECT_EQ(terrain.paints[index].colourTexels, w.terrain.GetChunk(index)->colourMap);
    }
    // The masks set by hand in LoadTerrain reach the file through the pointer lent by 7057.
    EXPECT_EQ(terrain.heightFields[1]->lod.vertexMasks, std::vector<uint16_t>(25, 3));
}
