#include "kynlevel/AssetReporter.h"

#include "StandInInterface.h"

#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5025.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSkinInstance.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiSwitchNode.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"
#include "platform/engine/NiTriStrips.h"
#include "platform/engine/NiTriStripsData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector rather than an error, so a caller that
// indexes the bytes has to check the size first.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each triangle gets three vertices of its own: MakeShape(2) has 6 vertices and the indices 0 to
// 5. The tests care about the triangle count, not the positions. The vertex count must fit 16
// bits, which allows up to 21845 triangles.
NiTriShape* MakeShape(unsigned short triangles)
{
    std::vector<NiPoint3> vertices(size_t{triangles} * 3u);
    std::vector<unsigned short> indices(vertices.size());
    std::iota(indices.begin(), indices.end(), static_cast<unsigned short>(0));
    return new NiTriShape(new NiTriShapeData(static_cast<unsigned short>(vertices.size()), vertices.data(),
                                             nullptr, nullptr, nullptr, 0, triangles, indices.data()));
}

// Puts the textures into map slots 0, 1 and so on, in the order given.
NiTexturingProperty* Texturing(std::initializer_list<NiTexture*> textures)
{
    auto* texturing = new NiTexturingProperty;
    unsigned int slot = 0;
    for (NiTexture* texture : textures)
    {
        texturing->SetMap(slot++, std::make_unique<NiTexturingProperty::Map>(texture));
    }
    return texturing;
}

// The fields of one line of the report, quoted fields unquoted.
std::vector<std::string> Fields(const std::string& line)
{
    // Starts with one empty field, so an empty line gives one field and a comma at the end of a
    // line opens one more.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t at = 0; at < line.size(); ++at)
    {
        const char c = line[at];
        // Inside quotes a doubled quote stands for one quote character. This must be tested before
        // the single quote, which ends the quoted part: "a ""b""",c yields the fields a "b" and c.
        if (quoted && c == '"' && at + 1 < line.size() && line[at + 1] == '"')
        {
            fields.back() += '"';
            ++at;
        }
        else if (c == '"')
        {
            quoted = !quoted;
        }
        else if (c == ',' && !quoted)
        {
            fields.emplace_back();
        }
        else
        {
            fields.back() += c;
        }
    }
    return fields;
}

// Splits at CRLF alone, so a bare line feed inside a quoted field stays within its line. Two CRLF
// in a row give an empty line.
std::vector<std::string> Lines(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    {
        lines.push_back(text.substr(start, end - start));
    }
    // Text after the last CRLF is not returned, but it fails the test here. EXPECT is used because
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(start, text.size()) << "every line ends with CRLF";
    return lines;
}

// Finds a column by its title, so the tests do not depend on column positions. An unknown title
// gives kColumnCount, which in a row of kColumnCount + 1 fields is the empty field after the last
// comma, not an access out of range.
size_t Column(const char16_t* name)
{
    for (size_t index = 0; index < AssetReporter::kColumnCount; ++index)
    {
        if (std::u16string(AssetReporter::kColumns[index]) == name)
        {
            return index;
        }
    }
    return AssetReporter::kColumnCount;
}

// Game data of three templates in a resource folder of the test's own: a crate (a comma in its name) and a
// barrel sharing one model, the crate with a physics file, and a tree with no components at all.
class AssetReporterFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process number keeps test processes that run at the same time apart; remove_all
        // clears what an earlier run with the same number may have left.
        folder = fs::temp_directory_path() / ("asset-report-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "mesh");
        fs::create_directories(folder / "physics");
        fs::copy_file(fs::path(KYN_SOURCE_DIR) / "kynresmgr2/tests/fixtures/res/models/block.glb",
                      folder / "mesh/block.glb");
        // Ten bytes, the physics asset size expected in the report. The temporary stream closes at
        // the end of the statement, so the file is complete before a test measures it.
        std::ofstream(folder / "physics/crate.hkx") << "0123456789";
        previous = fs::current_path();
        // The assets and the report are named by relative paths, so the tests depend on this
        // folder being the current one.
        fs::current_path(folder);

        Row(u"Objects", 10)[u"name"].SetWString(u"Crate, large");
        Row(u"Objects", 11)[u"name"].SetWString(u"Barrel");
        Row(u"Objects", 12)[u"name"].SetWString(u"Tree");
        // The component names a .nif although the folder holds block.glb; the scene test expects
        // the name as written here and the size of the .glb.
        Row(u"RenderComponent", 100)[u"render_asset"].SetWString(u"mesh\\block.nif");
        Row(u"RenderComponent", 100)[u"shader_id"].SetInt32(1);
        Row(u"RenderComponent", 101)[u"render_asset"].SetWString(u"mesh\\block.nif");
        Row(u"RenderComponent", 101)[u"shader_id"].SetInt32(1);
        Row(u"PhysicsComponent", 300)[u"physics_asset"].SetWString(u"crate.hkx");
        // Each pair names a component type and the key of its row: {2, 100} belongs to
        // RenderComponent row 100, {3, 300} to PhysicsComponent row 300. Template 12 gets no
        // entry.
        components[10] = {{2, 100}, {3, 300}};
        components[11] = {{2, 101}};
        // Looks the data up at the time of the message, so rows and components that a test adds
        // after SetUp are found as well.
        gameobj.answer = [this](BaseMessage& message)
        {
            if (message.msgID == KYNMsg5025::kID)
            {
                auto& query = static_cast<KYNMsg5025&>(message);
                // The lookup creates an empty entry for an unknown template, which answers the
                // query with no components.
                query.components = components[query.templateID];
                return true;
            }
            if (message.msgID == KYNMsg5001::kID)
            {
                auto& query = static_cast<KYNMsg5001&>(message);
                const auto row = rows.find({query.tableName, query.key});
                // Points into the map instead of copying. std::map does not move its elements on
                // insertion, so the pointer stays valid when more rows are added.
                query.row = row != rows.end() ? &row->second : nullptr;
                return true;
            }
            return false;
        };
        table().RegisterInterface(&gameobj);
    }
    void TearDown() override
    {
        table().UnregisterInterface(&gameobj);
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    static KYNInterfaceTable& table() { return GetKYNInterfaceTable(); }
    // Creates the row on first use and returns the same one afterwards, so several columns can be
    // set through repeated calls. The table name appears twice: in the key of the row and as the
    // key of its column set.
    THashColumnValues& Row(const std::u16string& tableName, int32_t key)
    {
        return rows[{tableName, key}][tableName];
    }

    fs::path folder;
    fs::path previous;
    StandInInterface gameobj{KYN_INTERFACE_GAMEOBJ};
    std::map<std::pair<std::u16string, int32_t>, TMapTableColumns> rows;
    // Template number to component type to row key.
    std::map<ZIM, std::map<int32_t, int32_t>> components;
};
} // namespace

// A switch node of four children puts its geometry into levels 0 to 2 (the fourth is not counted); geometry
// outside it counts as level 0; bones count at level 0 only; named textures are gathered by the names they
// hold.
TEST(AssetReporterTest, TheModelTreeGivesLevelsStripsBonesAndTextureNames)
{
    const std::vector<uint8_t> image =
        ReadBytes(fs::path(KYN_SOURCE_DIR) / "res/textures/env/sample_dirt.bmp");
    NiNodePtr root = new NiNode;
    // Lies outside the switch node: its one triangle and the two of the switch's first child make
    // the 3 polys and 2 draw calls expected at level 0.
    root->AttachChild(MakeShape(1));
    NiSwitchNode* levels = new NiSwitchNode;
    root->AttachChild(levels);

    NiTriShape* near = MakeShape(2);
    auto* skin = new NiSkinInstance;
    for (int bone = 0; bone < 3; ++bone)
    {
        // The same node three times: the expected bone count of 3 counts the skin's entries, not
        // distinct nodes.
        skin->AddBone(root, NiSkinInstance::BindMatrix{});
    }
    near->SetSkinInstance(skin);
    near->AttachProperty(
        Texturing({NiSourceTexture::CreateFromMemory(image.data(), image.size(), "maps/b.bmp"),
                   NiSourceTexture::Create(new NiPixelData(2, 2))}));
    levels->AttachChild(near);

    NiNode* middle = new NiNode;
    // One strip of 4 vertices holds 2 triangles, which is the poly count expected at level 1.
    const unsigned short length = 4;
    const unsigned short strip[] = {0, 1, 2, 3};
    const NiPoint3 corners[4];
    middle->AttachChild(
        new NiTriStrips(new NiTriStripsData(4, corners, nullptr, nullptr, nullptr, 0, 1, &length, strip)));
    middle->AttachProperty(
        Texturing({NiSourceTexture::CreateFromMemory(image.data(), image.size(), "a.bmp")}));
    levels->AttachChild(middle);
    levels->AttachChild(MakeShape(5));
    // The fourth child. Its 7 triangles must not reach level 2, which stays at 5, while the LOD
    // count still says 4.
    levels->AttachChild(MakeShape(7));

    KynNameValue entry;
    std::set<std::string> textures;
    AssetReporter::AnalyzeNIF(*root, entry, 0, textures);
    EXPECT_EQ(entry.GetUInt32(u"LOD Count"), 4u);
    EXPECT_EQ(entry.GetUInt32(u"LOD 0 Polys"), 3u);
    EXPECT_EQ(entry.GetUInt32(u"LOD 0 Draw Calls"), 2u);
    EXPECT_EQ(entry.GetUInt32(u"LOD 1 Polys"), 2u);
    EXPECT_EQ(entry.GetUInt32(u"LOD 1 Draw Calls"), 1u);
    EXPECT_EQ(entry.GetUInt32(u"LOD 2 Polys"), 5u);
    EXPECT_EQ(entry.GetUInt32(u"LOD 2 Draw Calls"), 1u);
    EXPECT_EQ(entry.GetUInt32(u"Bone Count"), 3u);
    EXPECT_EQ(entry.GetWString(u"Tri-stripped"), u"Yes");
    EXPECT_EQ(textures, (std::set<std::string>{"a.bmp", "maps/b.bmp"}));
}

// Calls AnalyzeTextures directly with one texture that exists and one that does not. The missing
// one leaves its place empty in the size and resolution lists, so the nth entry of each list still
// belongs to the nth name.
TEST_F(AssetReporterFixture, TexturesAreListedInAscendingOrderAndAMissingOneKeepsOnlyItsName)
{
    fs::copy_file(fs::path(KYN_SOURCE_DIR) / "res/textures/env/sample_dirt.bmp", folder / "mesh/dirt.bmp");
    const auto size = std::to_string(fs::file_size(folder / "mesh/dirt.bmp"));
    // A folder standing in the texture's place is a missing texture too.
    for (const bool folderInPlace : {false, true})
    {
        SCOPED_TRACE(folderInPlace ? "a folder named zzz.dds" : "no zzz.dds");
        if (folderInPlace)
            fs::create_directory(folder / "mesh/zzz.dds");
        AssetReporter reporter(table());
        KynNameValue entry;
        reporter.AnalyzeTextures(entry, {"zzz.dds", "dirt.bmp"}, u"mesh\\");
        EXPECT_EQ(entry.GetWString(u"Texture Names"), u"dirt.bmp;zzz.dds;");
        EXPECT_EQ(entry.GetString(u"Texture Sizes"), size + ";;");
        // The missing texture adds nothing, so the total equals the size of the single file that
        // exists.
        EXPECT_EQ(std::to_string(entry.GetUInt32(u"Texture Total Sizes")), size);
        EXPECT_EQ(entry.GetWString(u"Texture Resolutions"), u"4x4;;");
    }
}

// Builds an empty scene and one with repeated templates, then checks the printed file line by
// line.
TEST_F(AssetReporterFixture, EachSceneHasItsBlockWithTemplateRowsAndTotals)
{
    AssetReporter reporter(table());
    // Scene 1 is begun before scene 0, yet the report is expected to list scene 0 first: blocks
    // follow the scene number, not the order of the calls.
    reporter.BeginScene(1, u"empty");
    // Totals are calculated for the current scene, so this comes before the next BeginScene.
    reporter.CalculateSceneTotals();
    reporter.BeginScene(0, u"main");
    // Template 10 occurs twice: 4 instances of 3 templates, and one row for the crate with an
    // instance count of 2.
    for (const ZIM templateID : {10, 11, 10, 12})
    {
        reporter.AddAsset(templateID);
    }
    reporter.CalculateSceneTotals();
    ASSERT_TRUE(reporter.PrintReport(u"report.csv"));

    const std::vector<std::string> lines = Lines(folder / "report.csv");
    // The main scene takes 8 lines (title, header, three templates, totals, two blank) and the
    // empty one 5, as it has no template rows.
    ASSERT_EQ(lines.size(), 13u);
    std::string header;
    for (const char16_t* column : AssetReporter::kColumns)
    {
        // Narrows each UTF-16 unit to one byte, which is enough for column titles in plain ASCII.
        header += std::string(column, column + std::char_traits<char16_t>::length(column)) + ",";
    }
    EXPECT_EQ(lines[0], "Scene:,main");
    EXPECT_EQ(lines[1], header);
    const std::vector<std::string> crate = Fields(lines[2]);
    const std::vector<std::string> barrel = Fields(lines[3]);
    const std::vector<std::string> tree = Fields(lines[4]);
    const std::vector<std::string> totals = Fields(lines[5]);
    // Every row ends with a comma: one empty field past the columns.
    for (const std::vector<std::string>* row : {&crate, &barrel, &tree, &totals})
    {
        // Must hold before fields are picked by column, since the row is indexed without a bounds
        // check.
        ASSERT_EQ(row->size(), AssetReporter::kColumnCount + 1);
    }
    const auto at = [](const std::vector<std::string>& row, const char16_t* column)
    { return row[Column(column)]; };
    EXPECT_EQ(at(crate, u"Template ID"), "10");
    EXPECT_EQ(at(crate, u"Object Name"), "Crate, large");
    // Fields has already removed the quotes, so the raw line is needed to see that the name was
    // written with them.
    EXPECT_NE(lines[2].find("\"Crate, large\""), std::string::npos);
    EXPECT_EQ(at(crate, u"Instances"), "2");
    EXPECT_EQ(at(crate, u"Render Asset"), "mesh\\block.nif");
    const std::string modelSize = std::to_string(fs::file_size(folder / "mesh/block.glb"));
    EXPECT_EQ(at(crate, u"Render Asset Size"), modelSize);
    EXPECT_EQ(at(crate, u"Skinned"), "No");
    EXPECT_EQ(at(crate, u"LOD Count"), "1");
    EXPECT_EQ(at(crate, u"Physics Asset"), "physics\\crate.hkx");
    EXPECT_EQ(at(crate, u"Physics Asset Size"), "10");
    const int polys = std::stoi(at(crate, u"LOD 0 Polys"));
    // The model's poly count is read from the report, not known beforehand. Without this check a
    // count of 0 would satisfy all the multiples below.
    EXPECT_GT(polys, 0);
    EXPECT_EQ(at(crate, u"LOD 0 Total Polys"), std::to_string(2 * polys));
    // The shared model gives the barrel the same render columns.
    for (const char16_t* column : {u"Render Asset", u"Render Asset Size", u"LOD Count", u"LOD 0 Polys",
                                   u"LOD 0 Draw Calls", u"Skinned", u"Tri-stripped"})
    {
        EXPECT_EQ(at(barrel, column), at(crate, column));
    }
    EXPECT_EQ(at(barrel, u"LOD 0 Total Polys"), std::to_string(polys));
    EXPECT_EQ(at(barrel, u"Physics Asset"), "");
    // No components: the render and physics columns empty, the six totals 0.
    EXPECT_EQ(at(tree, u"Object Name"), "Tree");
    EXPECT_EQ(at(tree, u"Render Asset"), "");
    EXPECT_EQ(at(tree, u"LOD 0 Polys"), "");
    EXPECT_EQ(at(tree, u"LOD 2 Total Draw Calls"), "0");

    EXPECT_EQ(at(totals, u"Template ID"), "3 unique templates");
    EXPECT_EQ(at(totals, u"Object Name"), "Totals");
    EXPECT_EQ(at(totals, u"Instances"), "4");
    // Sizes add up once per template: the crate and the barrel each count the model they share,
    // and the crate's second instance adds nothing.
    EXPECT_EQ(at(totals, u"Render Asset Size"), std::to_string(2 * std::stoi(modelSize)));
    EXPECT_EQ(at(totals, u"LOD 0 Polys"), std::to_string(2 * polys));
    // Total polys are weighted by instances: two crates and one barrel make 3 times the model's
    // count, whereas the plain poly column above adds one per template, 2 times.
    EXPECT_EQ(at(totals, u"LOD 0 Total Polys"), std::to_string(3 * polys));
    EXPECT_EQ(at(totals, u"Physics Asset Size"), "10");
    EXPECT_EQ(at(totals, u"Render Asset"), "");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "");

    // A scene without objects still has its block.
    EXPECT_EQ(lines[8], "Scene:,empty");
    EXPECT_EQ(lines[9], header);
    // Each column ends with a comma. The text already holds the first two, so kColumnCount - 2
    // remain, and the totals of an empty scene are blank rather than 0.
    EXPECT_EQ(lines[10], "0 unique templates,Totals," + std::string(AssetReporter::kColumnCount - 2, ','));
}

// An animated model's file is its model's file too in the engine: its size counts once.
TEST_F(AssetReporterFixture, AnAnimatedModelIsSkinnedWithItsBonesAndItsFileCountedOnce)
{
    fs::copy_file(fs::path(KYN_SOURCE_DIR) / "platform/engine/tests/fixtures/skinned.glb",
                  folder / "mesh/skinned.glb");
    // The row names a .kfm file that is not in the folder; the size and the bones have to come
    // from skinned.glb.
    Row(u"RenderComponent", 102)[u"render_asset"].SetWString(u"mesh\\skinned.kfm");
    components[13] = {{2, 102}};
    AssetReporter reporter(table());
    reporter.BeginScene(0, u"main");
    reporter.AddAsset(13);
    reporter.CalculateSceneTotals();
    ASSERT_TRUE(reporter.PrintReport(u"report.csv"));
    const std::vector<std::string> lines = Lines(folder / "report.csv");
    ASSERT_GE(lines.size(), 3u);
    const std::vector<std::string> row = Fields(lines[2]);
    ASSERT_EQ(row.size(), AssetReporter::kColumnCount + 1);
    // Template 13 has components but no Objects row, and its ID field is expected to stay empty.
    EXPECT_EQ(row[Column(u"Template ID")], "");
    EXPECT_EQ(row[Column(u"Skinned")], "Yes");
    EXPECT_EQ(row[Column(u"Render Asset Size")], std::to_string(fs::file_size(folder / "mesh/skinned.glb")));
    EXPECT_GT(std::stoi(row[Column(u"Bone Count")]), 0);
}

// The target folder does not exist. PrintReport has to return false and must not create the folder
// on the way.
TEST_F(AssetReporterFixture, AFileThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    AssetReporter reporter(table());
    reporter.BeginScene(0, u"main");
    reporter.AddAsset(10);
    reporter.CalculateSceneTotals();
    EXPECT_FALSE(reporter.PrintReport(u"no-such-folder\\report.csv"));
    EXPECT_FALSE(fs::exists(folder / "no-such-folder"));
}

// Quotes inside a field are doubled and the whole field is wrapped in quotes, the form that Fields
// undoes; a field without special characters stays as it is.
TEST(AssetReporterTest, FieldsWithCommasQuotesOrLineBreaksAreQuoted)
{
    EXPECT_EQ(AssetReporter::CsvField(u"plain name"), u"plain name");
    EXPECT_EQ(AssetReporter::CsvField(u"a,b"), u"\"a,b\"");
    EXPECT_EQ(AssetReporter::CsvField(u"say \"hi\""), u"\"say \"\"hi\"\"\"");
    EXPECT_EQ(AssetReporter::CsvField(u"two\nlines"), u"\"two\nlines\"");
}

// A model whose texture lies in a sub-folder of its own folder lists the name it holds, sub-folder and all,
// and the texture is measured there.
TEST_F(AssetReporterFixture, ATextureInASubFolderIsListedAndFoundByTheNameTheModelHolds)
{
    // The quad with its picture moved out to "textures/dirt.bmp" beside the model.
    std::vector<uint8_t> quad =
        ReadBytes(fs::path(KYN_SOURCE_DIR) / "platform/engine/tests/fixtures/quad.glb");
    // The length and type words at 12 and 16 and the JSON from byte 20 are read without further
    // checks.
    ASSERT_GT(quad.size(), 20u);
    const auto word = [&quad](size_t at)
    {
        // GLB numbers are little-endian. The bytes are widened before the shift so that the top
        // byte does not land in a sign bit.
        return uint32_t(quad[at]) | uint32_t(quad[at + 1]) << 8 | uint32_t(quad[at + 2]) << 16 |
               uint32_t(quad[at + 3]) << 24;
    };
    // A GLB file starts with a 12-byte header, followed by the JSON chunk: its length at byte 12,
    // its type at 16 and its text from 20.
    const uint32_t jsonLength = word(12);
    std::string json(quad.begin() + 20, quad.begin() + 20 + jsonLength);
    const std::string embedded = R"("images":[{"bufferView":4,"mimeType":"image/png"}])";
    const size_t at = json.find(embedded);
    // The replacement needs this exact text in the sample file; stopping here keeps a changed
    // sample from passing for a reporter error.
    ASSERT_NE(at, std::string::npos);
    json.replace(at, embedded.size(), R"("images":[{"uri":"textures/dirt.bmp"}])");
    // GLB chunks are aligned to 4 bytes, and JSON chunks are padded with spaces. The replacement
    // changed the length, so the padding has to be redone before the length is written.
    while (json.size() % 4 != 0)
    {
        json += ' ';
    }
    std::vector<uint8_t> model(quad.begin(), quad.begin() + 12);
    const auto put = [&model](uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            model.push_back(static_cast<uint8_t>(value >> shift));
        }
    };
    put(static_cast<uint32_t>(json.size()));
    put(word(16));
    model.insert(model.end(), json.begin(), json.end());
    // The remaining chunks are copied unchanged. The picture's bytes are still in there, but the
    // image entry no longer refers to them.
    model.insert(model.end(), quad.begin() + 20 + jsonLength, quad.end());
    const uint32_t total = static_cast<uint32_t>(model.size());
    for (int i = 0; i < 4; ++i)
    {
        // The copied header still holds the old file length at bytes 8 to 11; it can be corrected
        // only now that the new size is known.
        model[8 + i] = static_cast<uint8_t>(total >> (8 * i));
    }
    std::ofstream(folder / "mesh/quad.glb", std::ios::binary)
        .write(reinterpret_cast<const char*>(model.data()), static_cast<std::streamsize>(model.size()));
    fs::create_directories(folder / "mesh/textures");
    fs::copy_file(fs::path(KYN_SOURCE_DIR) / "res/textures/env/sample_dirt.bmp",
                  folder / "mesh/textures/dirt.bmp");
    // A file of the same name beside the model is not the one the model means.
    std::ofstream(folder / "mesh/dirt.bmp") << "not it";

    Row(u"RenderComponent", 103)[u"render_asset"].SetWString(u"mesh\\quad.nif");
    components[14] = {{2, 103}};
    AssetReporter reporter(table());
    reporter.BeginScene(0, u"main");
    reporter.AddAsset(14);
    reporter.CalculateSceneTotals();
    ASSERT_TRUE(reporter.PrintReport(u"report.csv"));
    const std::vector<std::string> lines = Lines(folder / "report.csv");
    ASSERT_GE(lines.size(), 3u);
    const std::vector<std::string> row = Fields(lines[2]);
    ASSERT_EQ(row.size(), AssetReporter::kColumnCount + 1);
    EXPECT_EQ(row[Column(u"Texture Names")], "textures/dirt.bmp;");
    // The decoy beside the model has 6 bytes, so a lookup by the bare file name would show up as a
    // wrong size.
    EXPECT_EQ(row[Column(u"Texture Sizes")],
              std::to_string(fs::file_size(folder / "mesh/textures/dirt.bmp")) + ";");
    // A lone semicolon would mean that the texture was listed but its resolution could not be
    // read.
    EXPECT_NE(row[Column(u"Texture Resolutions")], ";");
}
