/*
 * Checks how materials and decorations set on a part spread over its surfaces and reach the
 * connection field of its element. The field records the tables handed to it, so the tests can
 * count the hand-ons and read the last change mask.
 */
#include "SceneTestSupport.h"
#include "ScriptedField.h"

#include "bricklib/BRIKBrickDatabase.h"
#include "bricklib/TestBrickDatabase.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

// Material 40 of the built-in table is transparent, 1, 5 and 7 are opaque.
constexpr uint32_t kTransparent = 40;

struct RedirectPart
{
    RedirectPart()
    {
        SyntheticPrimitive shape = SyntheticPrimitive::Plate(7001, 1, 1);
        shape.faces = 3;
        // Surface 0 uses entry 0, surfaces 1 and 2 share entry 1. Setting surface 2 to 5 therefore
        // writes both and gives {0, 5, 5}.
        shape.subMaterialRedirect = {0, 1, 1};
        loaded = database.Load({shape});
        // Part and field stay null here, so a test must assert loaded before it uses them.
        if (!loaded)
            return;
        part = fixture.NewPart(database->GetPrimitive(7001));
        field = new ScriptedField(ConnectionFieldFamily::Planar);
        part->primitiveElements[0]->connectionFields = {RefPointer<ConnectionField>(field)};
    }

    // The change mask the last hand-on gave the field, as (apply, value) pairs.
    std::vector<std::pair<int, int>> LastMask() const
    {
        // Needs at least one hand-on, as back() on an empty list is undefined.
        std::vector<std::pair<int, int>> mask;
        for (const KnobStateEntry& entry : field->tables.back())
            mask.emplace_back(entry.apply, entry.value);
        return mask;
    }

    // Declared first and so destroyed last, after the part built on its primitive.
    Testing::TestBrickDatabase database;
    SceneFixture fixture;
    bool loaded = false;
    RefPointer<Part> part;
    ScriptedField* field = nullptr;
};

TEST(PartMaterials, RedirectTableSetsTheSurfacesOfOneEntry)
{
    struct Case
    {
        uint32_t index, material;
        BasicArray<uint32_t> expected;
        size_t handOns;
    };
    // Setting the material a surface already has hands nothing to the field, hence the count 0.
    const Case cases[] = {
        {2, 5, {0, 5, 5}, 1},
        {0, 0, {0, 0, 0}, 0},
        {0, 7, {7, 0, 0}, 1},
    };
    for (const Case& c : cases)
    {
        RedirectPart p;
        ASSERT_TRUE(p.loaded);
        p.part->SetMaterial(c.index, c.material);
        EXPECT_EQ(p.part->materials, c.expected) << c.index << " " << c.material;
        EXPECT_EQ(p.field->tables.size(), c.handOns);
    }
}

TEST(PartMaterials, TransparencyChangesMarkTheMask)
{
    RedirectPart p;
    ASSERT_TRUE(p.loaded);
    p.part->SetMaterial(0, 1);
    ASSERT_EQ(p.field->tables.size(), 1u);
    // Opaque to opaque still hands on a table, but with no entry marked.
    EXPECT_EQ(p.LastMask(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 0}}));
    p.part->SetMaterial(0, kTransparent);
    ASSERT_EQ(p.field->tables.size(), 2u);
    EXPECT_EQ(p.LastMask(), (std::vector<std::pair<int, int>>{{1, 0}, {0, 0}, {0, 0}}));
    // An id the table does not know keeps the white default: opaque.
    p.part->SetMaterial(0, 999999);
    // Going back to opaque is marked like going transparent: the mark tells of a change, not its
    // direction.
    EXPECT_EQ(p.LastMask(), (std::vector<std::pair<int, int>>{{1, 0}, {0, 0}, {0, 0}}));
    p.part->SetMaterials({5, 7, 7});
    EXPECT_EQ(p.part->materials, (BasicArray<uint32_t>{5, 7, 7}));
    // Setting the whole list costs one hand-on, not one per surface.
    EXPECT_EQ(p.field->tables.size(), 4u);
}

TEST(PartMaterials, SetDecorationGrowsToTheSurfaceCount)
{
    RedirectPart p;
    ASSERT_TRUE(p.loaded);
    p.part->SetDecoration(1, 12);
    EXPECT_EQ(p.part->decorations, (BasicArray<uint32_t>{0, 12, 0}));
    EXPECT_EQ(p.part->GetDecoration(1), 12u);
    p.part->SetDecorations({3});
    // Surface 2 lies beyond the given list and reads 0; decorations do not fall back to surface 0.
    EXPECT_EQ(p.part->GetDecoration(2), 0u);
}

} // namespace
} // namespace BRIK::SceneTest
