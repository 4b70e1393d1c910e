/*
 * Checks how an EffectTrail turns a "TrailEffects" row into a ribbon between two bones, and how
 * TrailEditor answers and overrides such rows. A test adjusts the default row, Make enters it in
 * the EffectWorld and builds the trail from its id, and Frame moves time on. Results are read from
 * the ribbon, the trail's fields, the captured log and what the world recorded. The row must be
 * entered first, because capacity and activity are settled during construction.
 */
#include "EffectWorld.h"

#include "kynrender/EffectTrail.h"
#include "kynrender/RenderUpdateTrailMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynrender/TrailEditor.h"

#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiStencilProperty.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// The columns of one "TrailEffects" row; numbers as the table keeps them.
struct TrailRow
{
    std::map<std::u16string, float> reals;
    std::map<std::u16string, int32_t> ints;
    std::map<std::u16string, std::string> texts;
};

NiColorA Channel(float r, float g, float b, float a)
{
    return NiColorA(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// The tolerance of 1e-4 is far below one colour step (1/255, about 0.0039), so a channel off by
// one step fails.
void ExpectColour(const NiColorA& got, const NiColorA& want)
{
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
}
} // namespace

// An object of two bones, 2 units apart up its y axis, and trail rows the cases fill.
class TrailEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Templates are kept by trail id in state that outlives a test. Two tests use id 3 with
        // different rows, so a leftover could hide the row just entered.
        TrailEditor::GetState().ClearTemplates();
        bone1->SetName("hand");
        bone2->SetName("tip");
        bone2->SetTranslate(0, 2, 0);
        // The extra node puts bone2 one level deeper than bone1, so finding both takes more than a
        // look at the direct children.
        NiNodePtr arm = new NiNode;
        arm->AttachChild(bone2);
        object->AttachChild(bone1);
        object->AttachChild(arm);
        // Works out the world transforms from the local ones set above.
        object->Update(0.0f);
        auto* record = new ShaderObjectData;
        record->m_iEnvironmentId = 3;
        object->SetRenderRecord(record);
        KynLogCapture::Get().Clear();
    }
    void TearDown() override { TrailEditor::GetState().ClearTemplates(); }

    // A row with the bones, texture, colours, 50 sections, one section per 0.1 s and no fading.
    TrailRow Row()
    {
        TrailRow row;
        row.ints = {{u"trailID", 0},       {u"blendmode", 0},      {u"max_particles", 50},
                    {u"startColorR", 255}, {u"startColorG", 0},    {u"startColorB", 0},
                    {u"startColorA", 255}, {u"middleColorR", 0},   {u"middleColorG", 255},
                    {u"middleColorB", 0},  {u"middleColorA", 128}, {u"endColorR", 0},
                    {u"endColorG", 0},     {u"endColorB", 255},    {u"endColorA", 0}};
        row.reals = {{u"colorlifetime", 2.0f}, {u"cardlifetime", -1.0f}, {u"minTailFade", 0.0f},
                     {u"tailFade", 0.0f},      {u"texWidth", 0.25f},     {u"texLength", 0.1f},
                     {u"birthDelay", 0.0f},    {u"deathDelay", 0.0f}};
        row.texts = {{u"textureName", "sword.dds"}, {u"bone1", "hand"}, {u"bone2", "tip"}};
        return row;
    }
    // Takes the row by value, so the caller can reuse its own under another id. Texts are widened
    // character by character, which suits ASCII names.
    void Enter(int32_t id, TrailRow row)
    {
        row.ints[u"trailID"] = id;
        THashColumnValues& columns = world.AddRow(u"TrailEffects", id)[u"TrailEffects"];
        for (const auto& [name, value] : row.ints)
            columns[name].SetInt32(value);
        for (const auto& [name, value] : row.reals)
            columns[name].SetFloat(value);
        for (const auto& [name, value] : row.texts)
            columns[name].SetWString(std::u16string(value.begin(), value.end()));
    }
    std::unique_ptr<EffectTrail> Make(int32_t id, TrailRow row)
    {
        Enter(id, std::move(row));
        return std::make_unique<EffectTrail>(object, id);
    }
    // Run takes the elapsed time and PreProcess takes none; ribbon contents are read after both.
    static void Frame(EffectTrail& trail, float frameTime)
    {
        trail.Run(frameTime);
        trail.PreProcess();
    }
    // A section owns two neighbouring vertices, so section 3 starts at colour 6; the first of the
    // pair is the one read.
    static NiColorA ColourOf(EffectTrail& trail, int32_t section)
    {
        return trail.GetRibbon()->GetModelData()->GetColors()[2 * section];
    }

    EffectWorld world;
    NiNodePtr object = new NiNode;
    NiNodePtr bone1 = new NiNode;
    NiNodePtr bone2 = new NiNode;
};

// Capacity counts vertices: two for each of max_particles + 1 sections, with a ceiling of 2048. So
// 50 gives 2 * 51 = 102, 1 gives 4, and 5000 would give 10002 but stops at 2048. Blend modes 0 and
// 7 end in the same destination factor.
TEST_F(TrailEffectTest, TheRowSetsTheTextureBlendingAndCapacity)
{
    struct Case
    {
        int32_t maxParticles;
        int32_t blendmode;
        int32_t capacity;
        NiAlphaProperty::AlphaFunction destination;
    };
    for (const Case& c : {Case{50, 1, 102, NiAlphaProperty::ALPHA_ONE},
                          Case{5000, 0, 2048, NiAlphaProperty::ALPHA_INVSRCALPHA},
                          Case{1, 7, 4, NiAlphaProperty::ALPHA_INVSRCALPHA}})
    {
        SCOPED_TRACE(c.maxParticles);
        TrailRow row = Row();
        row.ints[u"max_particles"] = c.maxParticles;
        row.ints[u"blendmode"] = c.blendmode;
        // The particle count doubles as the trail id, which gives the three cases separate rows.
        auto trail = Make(c.maxParticles, row);
        ASSERT_TRUE(trail->IsActive());
        EXPECT_EQ(trail->GetCapacity(), c.capacity);
        NiTriShape* ribbon = trail->GetRibbon();
        EXPECT_EQ(ribbon->GetVertexCount(), c.capacity);
        EXPECT_EQ(static_cast<NiTriShapeData*>(ribbon->GetModelData())->GetTriangleCount(), c.capacity - 2);
        EXPECT_EQ(ribbon->GetModelData()->GetBound().GetRadius(), 50000.0f);
        // Texture coordinates repeat once per section slot.
        EXPECT_EQ(ribbon->GetTextures()[3], NiPoint2(1, 1));
        auto* alpha = NiDynamicCast<NiAlphaProperty>(trail->trailNode->GetProperty(NiProperty::ALPHA));
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->GetDestBlendMode(), c.destination);
        EXPECT_EQ(alpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
        auto* stencil = NiDynamicCast<NiStencilProperty>(trail->trailNode->GetProperty(NiProperty::STENCIL));
        ASSERT_NE(stencil, nullptr);
        EXPECT_EQ(stencil->GetDrawMode(), NiStencilProperty::DRAW_BOTH);
        ASSERT_FALSE(world.textureRequests.empty());
        EXPECT_EQ(world.textureRequests.back().fileName, "textures/trails/sword.dds");
        EXPECT_TRUE(trail->texturePending);
    }
    // The colours come from 0-255 columns, the colour lifetime halved for the two halves.
    auto trail = Make(8, Row());
    ExpectColour(trail->trailTemplate.middleColor, Channel(0, 255, 0, 128));
    EXPECT_FLOAT_EQ(trail->trailTemplate.colorlifetime, 1.0f);
}

// The log is not cleared between cases. The id in each message, counting up from 20, keeps a case
// from passing on an earlier one's text.
TEST_F(TrailEffectTest, ATrailThatCannotStartSaysWhyAndEndsAtOnce)
{
    struct Case
    {
        const char* what;
        int32_t maxParticles;
        const char* bone1;
        const char* bone2;
        std::u16string logged;
    };
    const Case cases[] = {
        {"no sections", 0, "hand", "tip",
         u"Trail ID 20 has invalid 'max_particles' count (0).  Should be at least 1."},
        {"both bones missing", 5, "wrist", "nail", u"Trail ID 21 has invalid 'bone1' (wrist)."},
        {"second bone missing", 5, "hand", "nail", u"Trail ID 22 has invalid 'bone2' (nail)."},
    };
    int32_t id = 20;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TrailRow row = Row();
        row.ints[u"max_particles"] = c.maxParticles;
        row.texts[u"bone1"] = c.bone1;
        row.texts[u"bone2"] = c.bone2;
        auto trail = Make(id++, row);
        EXPECT_FALSE(trail->IsActive());
        EXPECT_TRUE(KynLogCapture::Get().Contains(c.logged, 3));
        EXPECT_TRUE(world.textureRequests.empty());
        EXPECT_TRUE(world.render.posted.empty());
    }
    // No row at all: the bone check fails on empty names.
    EffectTrail missing(object, 99);
    EXPECT_FALSE(missing.IsActive());
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Trail ID 99 has invalid 'bone1' ().", 3));
}

// A frame adds at most one section and takes one texLength off the clock. At 0.05 s per section
// the first frame leaves 0.1 - 0.05 = 0.05, the second 0.05 + 0.1 - 0.05 = 0.1; the surplus is not
// caught up at once.
TEST_F(TrailEffectTest, SectionsFollowTheirClockAndSpanTheMovingBones)
{
    TrailRow row = Row();
    row.reals[u"texLength"] = 0.05f;
    auto trail = Make(1, row);
    EXPECT_EQ(trail->GetSectionCount(), 0) << "a section time above 0 adds none at the start";
    // Frames of 0.1 s: one section a frame, the clock keeps what is left over.
    Frame(*trail, 0.1f);
    EXPECT_EQ(trail->GetSectionCount(), 1);
    EXPECT_NEAR(trail->sinceLastSection, 0.05f, 1e-6f);
    // Moving the bones between frames shows that the first section stays where it was emitted.
    bone1->SetTranslate(4, 0, 0);
    bone2->SetTranslate(4, 2, 0);
    object->Update(0.0f);
    Frame(*trail, 0.1f);
    EXPECT_EQ(trail->GetSectionCount(), 2);
    EXPECT_NEAR(trail->sinceLastSection, 0.1f, 1e-6f);
    // Each section lies between the bones, inset by the width.
    const NiPoint3* vertices = trail->GetRibbon()->GetVertices();
    // The bones stand at y 0 and 2; texWidth 0.25 comes off both ends, leaving 0.25 to 1.75.
    EXPECT_EQ(vertices[0], NiPoint3(0, 0.25f, 0));
    EXPECT_EQ(vertices[1], NiPoint3(0, 1.75f, 0));
    EXPECT_EQ(vertices[2], NiPoint3(4, 0.25f, 0));
    EXPECT_EQ(vertices[3], NiPoint3(4, 1.75f, 0));
    EXPECT_EQ(trail->GetRibbon()->GetModelData()->GetActiveVertexCount(), 4);
    EXPECT_EQ(static_cast<NiTriShapeData*>(trail->GetRibbon()->GetModelData())->GetActiveTriangleCount(), 2);
}

// Steps of 0.125 s add up exactly in binary, so the limits fall on whole frames. Frame 4 ends at
// 0.5 s, not yet past the birth delay, so frame 5 emits first. Frame 16 ends at 2.0 s and still
// emits. Frame 24 ends at 3.0 s, card life plus death delay, and the trail is over one frame
// later.
TEST_F(TrailEffectTest, ATrailWithACardLifeEmitsUntilItThenAgesUntilItsDeathDelay)
{
    TrailRow row = Row();
    row.reals[u"cardlifetime"] = 2.0f;
    row.reals[u"deathDelay"] = 1.0f;
    row.reals[u"birthDelay"] = 0.5f;
    auto trail = Make(2, row);
    int frames = 0;
    int firstSectionFrame = -1;
    int lastSectionFrame = -1;
    int previous = 0;
    while (trail->IsActive() && frames < 100)
    {
        Frame(*trail, 0.125f);
        ++frames;
        // A rising count marks a frame that emitted. This works because no section is lost
        // meanwhile: nothing fades, and the few emitted fit in the 50 allowed.
        if (trail->GetSectionCount() > previous)
        {
            lastSectionFrame = frames;
            if (firstSectionFrame < 0)
                firstSectionFrame = frames;
        }
        previous = trail->GetSectionCount();
    }
    // Frames end at 0.125 s steps: sections from the birth delay to the card life, the end past 3 s.
    EXPECT_EQ(firstSectionFrame, 5);
    EXPECT_EQ(lastSectionFrame, 16);
    EXPECT_EQ(frames, 25);
}

// With texLength 0 a section exists from the start and another is due every frame. The 2 s colour
// lifetime is split in two, so section 0 reaches the middle colour after 1 s (four frames) and the
// end colour after 2 s.
TEST_F(TrailEffectTest, SectionsGoFromTheStartToTheMiddleToTheEndColour)
{
    TrailRow row = Row();
    row.reals[u"texLength"] = 0.0f;
    auto trail = Make(3, row);
    ASSERT_EQ(trail->GetSectionCount(), 1) << "no section time adds one at the start";
    trail->PreProcess();
    ExpectColour(ColourOf(*trail, 0), Channel(255, 0, 0, 255));
    for (int i = 0; i < 4; ++i)
        Frame(*trail, 0.25f);
    // The check after this one takes a section of age 0.5 s: red and green are 255 / 2 = 127.5,
    // alpha is (255 + 128) / 2 = 191.5.
    ExpectColour(ColourOf(*trail, 0), Channel(0, 255, 0, 128));
    // Born half a second in: half way from the start to the middle colour.
    ExpectColour(ColourOf(*trail, 3), Channel(127.5f, 127.5f, 0, 191.5f));
    for (int i = 0; i < 4; ++i)
        Frame(*trail, 0.25f);
    ExpectColour(ColourOf(*trail, 0), Channel(0, 0, 255, 0));
    // Past its lifetime a section holds the end colour.
    Frame(*trail, 0.25f);
    ExpectColour(ColourOf(*trail, 0), Channel(0, 0, 255, 0));
}

// An object with render data is drawn whole while it trails: its own material's alpha goes back to 1.
TEST_F(TrailEffectTest, ColouringPutsTheObjectsOwnMaterialBackToWhole)
{
    object->SetRenderRecord(new ShaderObjectData);
    NiMaterialPropertyPtr material = new NiMaterialProperty;
    material->SetAlpha(0.3f);
    object->AttachProperty(material);
    auto trail = Make(3, Row());
    // Read after the trail is built, so a higher stamp comes from the frame and not from the
    // setup.
    const uint64_t before = material->GetStamp();
    Frame(*trail, 0.25f);
    EXPECT_FLOAT_EQ(material->GetAlpha(), 1.0f);
    EXPECT_GT(material->GetStamp(), before) << "counted as a change";
}

// Six frames give births at 0.1 to 0.6 s. With room for three, those at 0.4, 0.5 and 0.6 remain,
// moved down to slots 0 to 2.
TEST_F(TrailEffectTest, AFullRibbonLetsItsOldestSectionGoAndDeadSectionsGoTogether)
{
    TrailRow row = Row();
    row.ints[u"max_particles"] = 3;
    row.reals[u"texLength"] = 0.1f;
    auto trail = Make(4, row);
    for (int i = 0; i < 6; ++i)
        Frame(*trail, 0.1f);
    EXPECT_EQ(trail->GetSectionCount(), 3);
    EXPECT_NEAR(trail->sectionBirth[0], 0.4f, 1e-5f) << "the three newest are kept";
    EXPECT_NEAR(trail->sectionBirth[2], 0.6f, 1e-5f);
    EXPECT_EQ(trail->GetRibbon()->GetTextures()[0], NiPoint2(0, 0))
        << "texture coordinates stay on their slots";

    // Sections that narrow to nothing go, the live ones move to the front.
    row.ints[u"max_particles"] = 10;
    row.reals[u"tailFade"] = 0.0625f;
    row.reals[u"texWidth"] = 0.5f;
    row.reals[u"minTailFade"] = -1.0f;
    auto fading = Make(5, row);
    for (int i = 0; i < 3; ++i)
        Frame(*fading, 0.1f);
    // The section born at 0.1 s is alive at age 0.2 and gone at 0.3, so the fourth frame adds one
    // and loses one.
    EXPECT_EQ(fading->GetSectionCount(), 3);
    Frame(*fading, 0.1f);
    EXPECT_EQ(fading->GetSectionCount(), 3) << "the oldest went as the newest came";
    EXPECT_NEAR(fading->sectionBirth[0], 0.2f, 1e-5f);
    // The ribbon stops moving: once every section is dead they all go at once.
    row.reals[u"texLength"] = 100.0f;
    auto still = Make(6, row);
    // Filling the clock by hand makes one section due in a frame of no length. The next would need
    // another 100 s, so this one ages alone and is dead after the third frame of 0.1 s.
    still->sinceLastSection = 100.0f;
    Frame(*still, 0.0f);
    EXPECT_EQ(still->GetSectionCount(), 1);
    for (int i = 0; i < 2; ++i)
        Frame(*still, 0.1f);
    EXPECT_EQ(still->GetSectionCount(), 1);
    Frame(*still, 0.1f);
    EXPECT_EQ(still->GetSectionCount(), 0);
}

TEST_F(TrailEffectTest, TheRibbonIsDrawnWhenItsTextureCameAndAPendingOneIsWithdrawn)
{
    {
        auto trail = Make(7, Row());
        world.CompleteNextTexture();
        EXPECT_FALSE(trail->texturePending);
        auto added = world.render.Posted<RenderAddObjectMsg>();
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0]->node, trail->trailNode);
        EXPECT_EQ(added[0]->shaderType, 10);
        EXPECT_EQ(added[0]->renderEnvironment, 3);
        EXPECT_EQ(trail->textureProperty->GetApplyMode(), NiTexturingProperty::APPLY_REPLACE);
    }
    EXPECT_TRUE(world.cancelledRequests.empty());
    EXPECT_EQ(world.render.Posted<RenderRemoveObjectMsg>().size(), 1u);
    {
        auto trail = Make(8, Row());
        EXPECT_EQ(TrailEditor::GetState().GetLiveTrailCount(8), 1u);
    }
    // The withdrawn request is the second trail's alone. That trail posts a removal too, although
    // its texture never came, which brings the total to 2.
    EXPECT_EQ(world.cancelledRequests, std::vector<int32_t>{101}) << "withdrawn before it came";
    EXPECT_EQ(TrailEditor::GetState().GetLiveTrailCount(8), 0u);
    EXPECT_EQ(world.render.Posted<RenderRemoveObjectMsg>().size(), 2u);
}

TEST_F(TrailEffectTest, TheEditorAnswersTheRowAndItsEditsReachOnlyLaterTrails)
{
    Enter(11, Row());
    RenderUpdateTrailMsg query;
    query.trailID = 11;
    // A new message asks for the template; an edit has to switch templateRequest off. The answer
    // keeps the table's scale, so alpha is 128 and not a fraction of 1.
    TrailEditor::UpdateTrail(TrailEditor::GetState(), query);
    ASSERT_EQ(world.uiMessages.size(), 1u);
    const UISendMessage& vars = world.uiMessages[0];
    EXPECT_EQ(std::string(vars.name.GetString()), "SetVars");
    EXPECT_EQ(vars.args.FindMember("MaxParticles")->GetNumber(), 50.0);
    EXPECT_EQ(vars.args.FindMember("ColorLife")->GetNumber(), 2.0) << "not halved";
    EXPECT_NEAR(vars.args.FindMember("cm_a")->GetNumber(), 128.0, 1e-3);
    EXPECT_NEAR(vars.args.FindMember("TexWidth")->GetNumber(), 0.25, 1e-6);

    auto running = std::make_unique<EffectTrail>(object, 11);
    RenderUpdateTrailMsg edit;
    edit.templateRequest = false;
    edit.trailID = 11;
    // The fraction is dropped: 9.7 becomes 9 sections, and a later trail gets 2 * (9 + 1) = 20
    // vertices.
    edit.maxParticles = 9.7f;
    edit.texLength = 0.5f;
    edit.colorLife = 4.0f;
    edit.startColor = NiColorA(0, 0, 1, 1);
    TrailEditor::UpdateTrail(TrailEditor::GetState(), edit);
    EXPECT_EQ(world.uiMessages.size(), 1u) << "an edit is not answered";
    // A trail keeps its own copy of the template from construction, so an edit changes what the
    // next construction reads.
    EXPECT_EQ(running->GetCapacity(), 102) << "live trails keep their values";
    EXPECT_FLOAT_EQ(running->trailTemplate.texLength, 0.1f);
    EffectTrail later(object, 11);
    EXPECT_EQ(later.GetCapacity(), 20);
    EXPECT_FLOAT_EQ(later.trailTemplate.texLength, 0.5f);
    EXPECT_FLOAT_EQ(later.trailTemplate.colorlifetime, 2.0f);
    EXPECT_EQ(later.trailTemplate.startColor, NiColorA(0, 0, 1, 1));

    // An id the table does not have answers nothing; one beyond the rows' range names none.
    RenderUpdateTrailMsg unknown;
    unknown.trailID = 12;
    TrailEditor::UpdateTrail(TrailEditor::GetState(), unknown);
    // Cut to 32 bits this id would be 11 again, a row that exists, so the count below shows that
    // it is refused and not shortened.
    unknown.trailID = 11 + (int64_t{1} << 32);
    TrailEditor::UpdateTrail(TrailEditor::GetState(), unknown);
    EXPECT_EQ(world.uiMessages.size(), 2u) << "the unknown id is loaded with defaults and answered once";
}
