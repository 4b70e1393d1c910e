/*
 * Proves that a model survives being loaded and saved, for each fixture version. A file is read
 * straight into a tree as the reference, then passed through the scene twice, and the trees are
 * compared pairwise by walking bricks, parts, bones and groups in order. Metas are left out of the
 * comparison, because a save writes its own stamps. The trees must stay alive during a comparison,
 * which works on references and part addresses.
 */
#include "ModelFileTestSupport.h"

#include "bricklib/QVSceneImplementation.h"

#include <map>

namespace BRIK::ApiTest
{
namespace
{

// Compares two model trees as a round trip must keep them: bricks, parts, materials, decorations, bones
// within 0.00001, groups (their parts by position in the model) and behaviours on every level.
class TreeComparison
{
public:
    TreeComparison(const StorageScene2& a_, const StorageScene2& b_) : a(a_), b(b_)
    {
        // Part addresses differ between two trees, so both are numbered before any groups are
        // compared.
        Number(a, numbersA);
        Number(b, numbersB);
    }

    void Compare()
    {
        EXPECT_EQ(a.behaviors, b.behaviors);
        // Sizes are asserted before indexing. ASSERT leaves only the function it stands in, so a
        // mismatch inside one part does not stop the comparison of the next.
        ASSERT_EQ(a.bricks.size(), b.bricks.size());
        for (size_t i = 0; i < a.bricks.size(); ++i)
        {
            SCOPED_TRACE("brick " + std::to_string(i));
            const StorageScene2::Brick& x = *a.bricks[i];
            const StorageScene2::Brick& y = *b.bricks[i];
            EXPECT_EQ(x.designID, y.designID);
            EXPECT_EQ(x.behaviors, y.behaviors);
            ASSERT_EQ(x.parts.size(), y.parts.size());
            for (size_t j = 0; j < x.parts.size(); ++j)
                ComparePart(*x.parts[j], *y.parts[j]);
        }
        // A saved scene has one group system, empty when it has no groups.
        CompareGroups(TopLevelGroups(a), TopLevelGroups(b));
    }

private:
    using Numbers = std::map<const StorageScene2::Part*, size_t>;

    static void Number(const StorageScene2& model, Numbers& out)
    {
        // The size before insertion is the number, counted across bricks: a brick with one part
        // followed by one with two gives 0, then 1 and 2.
        for (const auto& brick : model.bricks)
            for (const auto& part : brick->parts)
                out.emplace(part.Get(), out.size());
    }
    static BasicArray<RefPointer<StorageScene2::Group>> TopLevelGroups(const StorageScene2& model)
    {
        BasicArray<RefPointer<StorageScene2::Group>> out;
        // Joining the systems makes a model without any equal to one with a single empty system.
        for (const auto& system : model.groupSystems)
            out.insert(out.end(), system.groups.begin(), system.groups.end());
        return out;
    }
    static void ComparePart(const StorageScene2::Part& x, const StorageScene2::Part& y)
    {
        EXPECT_EQ(x.designID, y.designID);
        EXPECT_EQ(x.materials, y.materials);
        EXPECT_EQ(x.decoration, y.decoration);
        EXPECT_EQ(x.behaviors, y.behaviors);
        ASSERT_EQ(x.bones.size(), y.bones.size());
        for (size_t k = 0; k < x.bones.size(); ++k)
        {
            EXPECT_FALSE(x.bones[k]->transformation.IsDifferent(y.bones[k]->transformation)) << "bone " << k;
            EXPECT_EQ(x.bones[k]->behaviors, y.bones[k]->behaviors);
        }
    }
    void CompareGroups(const BasicArray<RefPointer<StorageScene2::Group>>& x,
                       const BasicArray<RefPointer<StorageScene2::Group>>& y)
    {
        ASSERT_EQ(x.size(), y.size());
        for (size_t i = 0; i < x.size(); ++i)
        {
            SCOPED_TRACE("group " + std::to_string(i));
            EXPECT_EQ(x[i]->name, y[i]->name);
            EXPECT_FALSE(x[i]->transformation.IsDifferent(y[i]->transformation));
            EXPECT_EQ(x[i]->behaviors, y[i]->behaviors);
            BasicArray<size_t> partsX, partsY;
            // A group that names a part outside the model's bricks makes at() throw instead of
            // comparing a made-up number.
            for (const auto& part : x[i]->parts)
                partsX.push_back(numbersA.at(part.Get()));
            for (const auto& part : y[i]->parts)
                partsY.push_back(numbersB.at(part.Get()));
            EXPECT_EQ(partsX, partsY);
            // Child groups are compared the same way, by position, down to groups without
            // children.
            CompareGroups(x[i]->groups, y[i]->groups);
        }
    }

    const StorageScene2& a;
    const StorageScene2& b;
    Numbers numbersA;
    Numbers numbersB;
};

// The fixture already has the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
struct ModelRoundTrips : ModelFileFixture, ::testing::WithParamInterface<const char*>
{
};

// Load, save, load the saved bytes into a new scene and save again: the file's tree, the first save's and
// the second's agree.
TEST_P(ModelRoundTrips, LoadSaveAndLoadAgainKeepTheModel)
{
    const std::string original = FixtureBytes(GetParam());
    // Stops here when the fixture file could not be opened, which otherwise gives empty bytes.
    ASSERT_FALSE(original.empty());
    RefPointer<StorageScene2> read = Read(original);
    ASSERT_TRUE(Load(original));
    // A refused or invalid brick would be absent from the save and show up later as a misleading
    // difference.
    ASSERT_EQ(rejected->GetNumberOfBricks() + invalid->GetNumberOfBricks(), 0u);
    const std::string first = Saved();
    RefPointer<StorageScene2> saved = Read(first);

    // A new scene ensures that nothing left from the first load can help the second. The saved
    // bytes are a copy, so they survive the old scene.
    qv = new QVSceneImplementation(&dbs.Facade());
    ASSERT_TRUE(qv->Initialize(nullptr));
    ASSERT_TRUE(Load(first));
    RefPointer<StorageScene2> again = Read(Saved());
    {
        SCOPED_TRACE("file and first save");
        TreeComparison(*read, *saved).Compare();
    }
    {
        SCOPED_TRACE("first and second save");
        TreeComparison(*saved, *again).Compare();
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ModelRoundTrips, ::testing::Values("small_v4.qbxml", "small_v5.qbxml"));

} // namespace
} // namespace BRIK::ApiTest
