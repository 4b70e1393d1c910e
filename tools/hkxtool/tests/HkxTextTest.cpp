/*
 * Drives HkxText in both directions: Make turns a text description into the bytes of a physics
 * file, Dump turns such bytes back into text, and Check sums a file up or says why it is refused.
 * The first test chains Make, Dump, Make and Dump, the second edits a loaded file through the
 * physics classes before dumping it, and the rest cover model import and error messages. Fixture
 * paths are relative, so the working directory decides whether they are found.
 */
#include "hkxtool/HkxText.h"
#include "platform/physics/hkBinaryPackfileReader.h"
#include "platform/physics/hkBinaryPackfileWriter.h"
#include "platform/physics/hkRootLevelContainer.h"
#include "platform/physics/hkStreamWriter.h"
#include "platform/physics/hkpBallAndSocketConstraintData.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// A file that cannot be opened gives an empty string, not an error, so a wrong working directory
// shows up later, in Make or in the checks on its result.
std::string Read(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the caller still gets whatever file holds.
std::vector<uint8_t> Make(const std::string& text, const std::string& folder = "fixtures")
{
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(HkxText::Make(text, folder, file, error)) << error;
    return file;
}
} // namespace

TEST(HkxText, MakeDumpMakeGivesTheSameFile)
{
    const std::vector<uint8_t> first = Make(Read("fixtures/every.txt"));
    ASSERT_FALSE(first.empty());
    std::string text;
    std::string error;
    ASSERT_TRUE(HkxText::Dump(first, text, error)) << error;
    const std::vector<uint8_t> second = Make(text);
    // The fixture and its dump may be worded differently, so the bytes are compared here, and
    // below only one dump with another.
    EXPECT_EQ(first, second) << text;
    std::string again;
    ASSERT_TRUE(HkxText::Dump(second, again, error));
    EXPECT_EQ(text, again);
    std::string summary;
    ASSERT_TRUE(HkxText::Check(first, summary));
    EXPECT_EQ(summary, "ok: version 1.4, 2 systems, 14 bodies, 2 phantoms, 14 shapes");
    // The description's own fields come back as written.
    EXPECT_NE(text.find("shape s5 list 2 s0 0 s1 9\n"), std::string::npos) << text;
    EXPECT_NE(text.find("property 2000 12"), std::string::npos);
    EXPECT_NE(text.find("body -\n  position 1 1 1"), std::string::npos);
    // 1073741829 is 2^30 + 5. A single-precision float would round it to 1073741824, so this also
    // shows that the filter keeps all its bits.
    EXPECT_NE(text.find("phantom box -1 -2 -3 4 5 6\n  filter 1073741829\n"), std::string::npos) << text;
    EXPECT_NE(text.find("phantom caching s13\n  position 0 1 0\n"), std::string::npos) << text;
}

// The text form cannot say what a constraint is: a file holding one is refused rather than dumped without it.
TEST(HkxText, AFileWithConstraintsIsNotDumped)
{
    const std::vector<uint8_t> plain = Make(Read("fixtures/every.txt"));
    hkBinaryPackfileReader reader;
    ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(plain.data(), plain.size())));
    auto* root = static_cast<hkRootLevelContainer*>(reader.getContents(hkRootLevelContainer::kClassName));
    ASSERT_NE(root, nullptr);
    auto* data = static_cast<hkpPhysicsData*>(root->findObjectByType(hkpPhysicsData::kClassName));
    ASSERT_NE(data, nullptr);
    // A joint needs two bodies, so this looks for the first system with at least two. If there is
    // none, index ends at the size and the assertion stops the test before the lookup. The error
    // expected below names the same index.
    size_t index = 0;
    while (index < data->getPhysicsSystems().size() &&
           data->getPhysicsSystems()[index]->getRigidBodies().size() < 2)
        ++index;
    ASSERT_LT(index, data->getPhysicsSystems().size());
    hkpPhysicsSystem* system = data->getPhysicsSystems()[index];
    auto* ball = new hkpBallAndSocketConstraintData();
    ball->setInBodySpace(hkVector4(1, 0, 0), hkVector4(-1, 0, 0));
    auto* joint = new hkpConstraintInstance(system->getRigidBodies()[0], system->getRigidBodies()[1], ball);
    // The test gives up its own reference only after the joint has taken the data, and likewise
    // the joint's after the system has it.
    ball->removeReference();
    system->addConstraint(joint);
    joint->removeReference();

    hkBinaryPackfileWriter writer;
    writer.setContents(root, hkRootLevelContainer::kClassName);
    std::vector<uint8_t> joined;
    hkArrayStreamWriter stream(joined);
    ASSERT_TRUE(writer.save(stream, hkBinaryPackfileWriter::Options()));

    std::string text;
    std::string error;
    EXPECT_FALSE(HkxText::Dump(joined, text, error));
    EXPECT_EQ(error,
              "system " + std::to_string(index) + " holds 1 constraints, which the text form cannot carry");
    EXPECT_TRUE(text.empty());
    std::string summary;
    // Check accepts the same bytes, so the refusal concerns the text form and not the file.
    EXPECT_TRUE(HkxText::Check(joined, summary)) << summary;
}

TEST(HkxText, MeshesFromAModel)
{
    // The dump renames shapes, so quad comes back as s0. The 0.01 comes back as 0.00999999978, the
    // nearest float in nine digits.
    const std::vector<uint8_t> file =
        Make("shape quad gltf quad.glb 0.01\nshape tree mopp quad\nbody tree motion 5\n",
             "../../../platform/engine/tests/fixtures");
    std::string text;
    std::string error;
    ASSERT_TRUE(HkxText::Dump(file, text, error)) << error;
    // The square of side 2 in the plane x = 0: four corners, two triangles.
    EXPECT_NE(text.find("shape s0 mesh 0.00999999978 4 "), std::string::npos) << text;
    // Corners (0,-1,-1), (0,1,-1), (0,1,1) and (0,-1,1), then the count 2 and the triangles 0 2 1
    // and 0 3 2, which share the edge between corners 0 and 2.
    EXPECT_NE(text.find(" 0 -1 -1 0 1 -1 0 1 1 0 -1 1 2 0 2 1 0 3 2 welding 6 0\n"), std::string::npos)
        << text;
}

TEST(HkxText, MistakesNameTheirLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"shape a box 1 1 1\n", "line 1: a field is missing"},
        {"shape a box 1 1 1 0\nshape a sphere 1\n", "line 2: shape \"a\" is defined twice"},
        {"body b\n", "line 1: no shape \"b\" is defined before this line"},
        {"shape a sphere one\n", "line 1: \"one\" is not a number"},
        {"shape a sphere nan\n", "line 1: \"nan\" is not a number"},
        {"shape a sphere 1 2\n", "line 1: \"2\" is one field too many"},
        {"shape a cone 1\n", "line 1: \"cone\" is no shape kind"},
        {"shape a list 1 a 0\n", "line 1: no shape \"a\" is defined before this line"},
        {"shape a box 1 1 1 0\nshape l list 1 a 0\nshape t translate l 0 0 0\n",
         "line 3: the child of a convex wrapper must be a sphere, cylinder, capsule, box or hull"},
        {"shape m mesh 0 3 0 0 0 1 0 0 0 1 0 1 0 1 3\n", "line 1: \"3\" is not a count or number in range"},
        {"shape a sphere 1\nbody a\n  motion 9\n", "line 2: motion types are 1 to 5"},
        {"shape a sphere 1\nbody a colour 3\n", "line 2: \"colour\" is no body field"},
        {"shape q gltf missing.glb 0\n", "line 1: \"missing.glb\" is not a model that loads"},
        {"shape a sphere -1\nbody a\n", "refused: sphere radius is negative"},
        {"frobnicate\n", "line 1: \"frobnicate\" is not shape, system, body or phantom"},
        {"phantom cone 1\n", "line 1: \"cone\" is no phantom kind"},
        {"phantom box 0 0 0 1 1 1 position 1 1 1\n", "line 1: \"position\" is no field of a box phantom"},
        {"phantom simple - colour 3\n", "line 1: \"colour\" is no phantom field"},
        {"phantom caching ball\n", "line 1: no shape \"ball\" is defined before this line"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file;
        std::string error;
        EXPECT_FALSE(HkxText::Make(c.text, "fixtures", file, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(file.empty());
    }
    std::string summary;
    EXPECT_FALSE(HkxText::Check({'n', 'o'}, summary));
    EXPECT_EQ(summary, "refused: header runs past the bytes it sits in");
    // Sixteen bytes get past the length check that stopped the two above, so this refusal rests on
    // their content.
    EXPECT_FALSE(HkxText::Check(std::vector<uint8_t>(16, 'n'), summary));
    EXPECT_EQ(summary, "refused: not a physics file");
}
