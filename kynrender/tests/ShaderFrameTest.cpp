/*
 * Submits small trees of named squares to shader kinds, draws frames through the fixture's
 * recording backend and checks the recorded calls: which geometry was drawn, in what order, with
 * which technique and render state. A typical test builds nodes, hands them to a kind with Add,
 * sets cull modes or fades, refreshes the roots and then lets DrawKind run the listed environments
 * and passes. DrawCounts and DrawOrder turn the recorded calls back into names. A test that checks
 * a further frame clears the trace first, so that earlier draws do not count. Fades are set after
 * Add, because it is the submission that gives the geometry its fade attribute.
 */
#include "RenderTestNeighbours.h"

#include "kynrender/ShaderObjectData.h"

#include "kynutil/PerfProfiler.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiScreenElements.h"
#include "platform/engine/NiSkinInstance.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using ShaderFrame = ShaderFixture;

namespace
{
// The kind most of these tests submit to. kPlain + 1 is used as "some other kind", and the fade
// test fetches it from the manager, so a new value here needs a neighbour that exists too.
constexpr int32_t kPlain = 38;

// How often each geometry was drawn, by name.
std::map<std::string, int> DrawCounts(const NiRecordingBackend& recorder)
{
    // Geometries that share a name share one count, so tests that count give each piece its own
    // name. The map also walks its names alphabetically, which is why lists compared with it are
    // written in that order and say nothing of the draw order.
    std::map<std::string, int> counts;
    for (const NiRecordingBackend::Call* call : recorder.GetDraws())
        ++counts[static_cast<const NiGeometry*>(call->m_pkGeometry)->GetName()];
    // Looking up a name that was not drawn with operator[] yields 0, so callers can compare with 0
    // without searching first.
    return counts;
}

// Names in the order the draws were recorded, with repeats kept: a piece drawn in two passes would
// appear twice and fail a comparison with a list that has it once.
std::vector<std::string> DrawOrder(const NiRecordingBackend& recorder)
{
    std::vector<std::string> order;
    for (const NiRecordingBackend::Call* call : recorder.GetDraws())
        order.push_back(call->m_pkGeometry->GetName());
    return order;
}

// The attribute that decides between the opaque and the translucent pass: 1 is opaque, the lower
// values used here are translucent.
constexpr const char* kFade = "attr_fadeEffectAlphaValue";

// The cast is unchecked and the result is used at once, so the geometry must already carry the
// attribute, and it must be a float. Calling this before the piece was submitted, or after the
// attribute was taken off, would go through a null pointer.
void SetFade(NiGeometry& geometry, float fade)
{
    static_cast<NiFloatExtraData*>(geometry.GetExtraData(kFade))->SetValue(fade);
}
} // namespace

// One root for each outcome, all in the same kind and frame, so that a wrong answer for one shows
// beside right ones for the others.
TEST_F(ShaderFrame, CullModesRestrictedModeAndTheCulledBit)
{
    NiCameraPtr camera = MakeCamera();
    struct Root
    {
        const char* name;
        ShaderObjectData::CullMode mode;
        float x;
        // The expected result, used both for the draw count and for the bit on the root's record.
        bool drawn;
    };
    // Behind the camera, only the mode that skips the frustum test takes the geometry.
    const Root roots[] = {{"none", ShaderObjectData::CULL_NOT_DRAWN, 5, false},
                          {"all", ShaderObjectData::CULL_ALL, -5, true},
                          {"frustum", ShaderObjectData::CULL_FRUSTUM, 6, true},
                          {"behind", ShaderObjectData::CULL_FRUSTUM, -6, false}};
    std::vector<NiNodePtr> nodes;
    for (const Root& r : roots)
    {
        NiNodePtr node = new NiNode;
        node->AttachChild(MakeSquare(r.name, r.x));
        Refresh(node);
        Add(node, kPlain);
        ShaderObjectData::Get(node)->SetCullMode(r.mode);
        ShaderObjectData::Get(node)->SetExcludedInRestrictedMode(false);
        nodes.push_back(node);
    }
    DrawKind(kPlain, {1}, {1}, camera);
    std::map<std::string, int> counts = DrawCounts(*recorder);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        EXPECT_EQ(counts[roots[i].name], roots[i].drawn ? 1 : 0) << roots[i].name;
        // The bit is set on the roots the cull took and clear on those it left out, so it has to
        // agree with what was drawn.
        EXPECT_EQ(ShaderObjectData::Get(nodes[i])->GetCulledThisFrame(), roots[i].drawn) << roots[i].name;
    }
    // Only "all" and "frustum" got through, hence 2.
    EXPECT_EQ(manager->GetVisibleRoots(kPlain)->size(), 2u);
    // The visible array is shared working space: nothing of this kind may be left in it after the
    // frame for the next kind to draw.
    EXPECT_EQ(visible.GetCount(), 0u);

    // Restricted mode leaves out the roots marked for it.
    ShaderObjectData::Get(nodes[2])->SetExcludedInRestrictedMode(true);
    recorder->ClearTrace();
    // The mark on a root has no effect by itself; this switch on the kind makes it count. "all" is
    // unmarked and goes on being drawn.
    manager->GetKind(kPlain)->restrictedMode = true;
    DrawKind(kPlain, {1}, {1}, camera);
    counts = DrawCounts(*recorder);
    EXPECT_EQ(counts["frustum"], 0);
    EXPECT_EQ(counts["all"], 1);
}

// The cull keeps each root's record beside its entry: a record replaced, taken off or put back between
// frames, and a kind or cull mode changed on the record, each show in the next frame, whose culled bit goes
// to the record the root has then.
TEST_F(ShaderFrame, TheCullFollowsEachRootsRecordAsItIsReplacedOrChanged)
{
    NiCameraPtr camera = MakeCamera();
    NiNodePtr node = new NiNode;
    node->AttachChild(MakeSquare("piece"));
    Refresh(node);
    Add(node, kPlain);
    // Sets the requested and the current kind alike, so the record looks like that of a root
    // already settled in the kind. The node it is given to takes ownership.
    auto MakeRecord = [](ShaderObjectData::CullMode mode, int32_t kind)
    {
        auto* record = new ShaderObjectData;
        record->m_iRequestedKind = record->m_iCurrentKind = kind;
        record->SetCullMode(mode);
        record->SetExcludedInRestrictedMode(false);
        return record;
    };
    // Draws one frame and returns how often the piece was in it. Clearing the trace first keeps
    // the result at 0 or 1 however many frames came before.
    auto Drawn = [&]
    {
        recorder->ClearTrace();
        DrawKind(kPlain, {1}, {1}, camera);
        return DrawCounts(*recorder)["piece"];
    };
    ShaderObjectData::Get(node)->SetCullMode(ShaderObjectData::CULL_ALL);
    EXPECT_EQ(Drawn(), 1);

    // This reference keeps the first record alive while others take its place on the node; it is
    // put back further down.
    NiPointer<ShaderObjectData> first = ShaderObjectData::Get(node);
    node->SetRenderRecord(MakeRecord(ShaderObjectData::CULL_NOT_DRAWN, kPlain));
    EXPECT_EQ(Drawn(), 0);
    EXPECT_FALSE(ShaderObjectData::Get(node)->GetCulledThisFrame());
    first->SetCulledThisFrame(true);
    node->SetRenderRecord(MakeRecord(ShaderObjectData::CULL_ALL, kPlain));
    EXPECT_EQ(Drawn(), 1);
    // The bit shows on the new record, so the cull wrote to the record the node has now and not to
    // one it remembered from an earlier frame.
    EXPECT_TRUE(ShaderObjectData::Get(node)->GetCulledThisFrame());
    // Another kind's record: this kind leaves the root.
    node->SetRenderRecord(MakeRecord(ShaderObjectData::CULL_ALL, kPlain + 1));
    EXPECT_EQ(Drawn(), 0);
    // A root without a record is passed over, although it was never removed from the kind.
    node->SetRenderRecord(nullptr);
    EXPECT_EQ(Drawn(), 0);
    // The first record put back, then changed in place.
    first->SetCulledThisFrame(false);
    node->SetRenderRecord(first);
    EXPECT_EQ(Drawn(), 1);
    // The bit was cleared just before the record went back on the node, so a set bit can only come
    // from the frame just drawn.
    EXPECT_TRUE(first->GetCulledThisFrame());
    // Only the current kind changes, the requested one stays kPlain: the current kind is what
    // decides whether this kind draws the root.
    first->m_iCurrentKind = kPlain + 1;
    EXPECT_EQ(Drawn(), 0);
    first->m_iCurrentKind = kPlain;
    first->SetCullMode(ShaderObjectData::CULL_NOT_DRAWN);
    EXPECT_EQ(Drawn(), 0);
    first->SetCullMode(ShaderObjectData::CULL_ALL);
    EXPECT_EQ(Drawn(), 1);
}

// The pass follows the fade attribute as it changes and as it is taken off, put back, replaced and moved.
// The cull keeps each root's geometry and its answer against the camera between frames: a piece detached, put
// back or hidden below a root, the root moved across the frustum's edge and out, and the camera turned and
// moved each show in the next frame, for a root culled against the frustum and for one culled not at all.
TEST_F(ShaderFrame, TheCullFollowsEachEditOfARootsTreeAndEachMoveOfTheRootOrCamera)
{
    NiCameraPtr camera = MakeCamera();
    NiNodePtr framed = new NiNode, inner = new NiNode, always = new NiNode;
    NiTriShapePtr a = MakeSquare("a", 0), b = MakeSquare("b", 0), c = MakeSquare("c", 0);
    NiTriShapePtr x = MakeSquare("x", 0), y = MakeSquare("y", 0);
    // The pieces are spread along z so that the edge of the frustum can pass between them: a, b
    // and c lie at 0, 2 and 4 from their root.
    b->SetTranslate(0, 0, 2);
    c->SetTranslate(0, 0, 4);
    y->SetTranslate(0, 0, 2);
    framed->SetTranslate(20, 0, 0);
    framed->AttachChild(a);
    inner->AttachChild(b);
    framed->AttachChild(inner);
    framed->AttachChild(c);
    // Behind the camera: drawn only because its tree is not culled.
    always->SetTranslate(-20, 0, 0);
    always->AttachChild(x);
    always->AttachChild(y);
    for (NiNode* root : {framed.data(), always.data()})
    {
        Refresh(root);
        Add(root, kPlain);
        ShaderObjectData::Get(root)->SetExcludedInRestrictedMode(false);
    }
    ShaderObjectData::Get(framed)->SetCullMode(ShaderObjectData::CULL_FRUSTUM);
    ShaderObjectData::Get(always)->SetCullMode(ShaderObjectData::CULL_ALL);
    // Turns the camera about the y axis. The root moved out stands at x 20 and z 40, and atan(40 /
    // 20) is about 1.107, so the angle of -1.1 used below points almost straight at it.
    auto Turn = [&](float angle)
    {
        NiMatrix3 turn;
        turn.FromEulerAnglesXYZ(0.0f, angle, 0.0f);
        camera->SetRotate(turn);
    };
    // The steps build on each other: each change starts from the tree and camera the one before
    // left behind, so a step cannot be moved or dropped without working out the later lists again.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        // Names in alphabetical order, as DrawCounts yields them.
        std::vector<std::string> drawn;
    };
    // The move to z 17.5 puts a, b and c at 17.5, 19.5 and 21.5, and only c falls outside the
    // view. "It given back" attaches x to its old root without detaching it from the other, so
    // attaching must also take it from its former parent.
    const Step steps[] = {
        {"as submitted", [] {}, {"a", "b", "c", "x", "y"}},
        {"a piece detached", [&] { inner->DetachChild(b); }, {"a", "c", "x", "y"}},
        {"the piece put back", [&] { inner->AttachChild(b); }, {"a", "b", "c", "x", "y"}},
        {"a piece hidden", [&] { c->SetAppCulled(true); }, {"a", "b", "x", "y"}},
        {"a piece of the other root hidden", [&] { y->SetAppCulled(true); }, {"a", "b", "x"}},
        {"both shown", [&] { c->SetAppCulled(false), y->SetAppCulled(false); }, {"a", "b", "c", "x", "y"}},
        {"a piece of the other root detached", [&] { always->DetachChild(x); }, {"a", "b", "c", "y"}},
        {"it moved to the first root", [&] { inner->AttachChild(x); }, {"a", "b", "c", "x", "y"}},
        {"it given back", [&] { always->AttachChild(x); }, {"a", "b", "c", "x", "y"}},
        {"the root moved across the frustum's edge",
         [&] { framed->SetTranslate(20, 0, 17.5f); },
         {"a", "b", "x", "y"}},
        {"the root moved out", [&] { framed->SetTranslate(20, 0, 40); }, {"x", "y"}},
        {"the camera turned towards it", [&] { Turn(-1.1f); }, {"a", "b", "c", "x", "y"}},
        {"the camera turned back", [&] { Turn(0.0f); }, {"x", "y"}},
        {"the camera moved beside it",
         [&] { camera->SetTranslate(NiPoint3(0, 0, 40)); },
         {"a", "b", "c", "x", "y"}},
    };
    for (const Step& step : steps)
    {
        // The change comes first, then the camera and both roots are brought up to date, and only
        // then is a frame drawn; drawing earlier would test the cull against old positions.
        step.change();
        camera->Update(0.0f);
        Refresh(framed);
        Refresh(always);
        // Twice: the frame after a change, and the next one with nothing changed.
        for (int frame = 0; frame < 2; ++frame)
        {
            recorder->ClearTrace();
            DrawKind(kPlain, {1}, {1}, camera);
            std::vector<std::string> drawn;
            for (const auto& [name, count] : DrawCounts(*recorder))
            {
                // A piece that changed roots must not be drawn from both, so every name has to
                // have a count of exactly 1.
                EXPECT_EQ(count, 1) << step.what << " " << name;
                drawn.push_back(name);
            }
            EXPECT_EQ(drawn, step.drawn) << step.what << " frame " << frame;
        }
    }
}

// Asks for the pass again after every edit of one geometry's extra data, so an answer remembered
// from before the edit would show up as a wrong pass.
TEST_F(ShaderFrame, ThePassFollowsTheFadeAttributeAsItChanges)
{
    ShaderCommon& kind = *manager->GetKind(kPlain);
    NiNodePtr root = new NiNode;
    NiTriShapePtr piece = MakeSquare("piece");
    root->AttachChild(piece);
    Add(root, kPlain);
    Refresh(root);
    const std::string name = "attr_fadeEffectAlphaValue";
    ASSERT_NE(piece->GetExtraData(name), nullptr);
    EXPECT_EQ(kind.GetRenderPass(*piece), ShaderCommon::PASS_OPAQUE);
    SetFade(*piece, 0.5f);
    EXPECT_EQ(kind.GetRenderPass(*piece), ShaderCommon::PASS_TRANSLUCENT);
    ASSERT_TRUE(piece->RemoveExtraData(name));
    // No fade attribute means not faded, the same answer as a fade of 1.
    EXPECT_EQ(kind.GetRenderPass(*piece), ShaderCommon::PASS_OPAQUE);
    piece->AddExtraData(name, new NiFloatExtraData(0.25f));
    EXPECT_EQ(kind.GetRenderPass(*piece), ShaderCommon::PASS_TRANSLUCENT);
    // Another of the same name that holds no number counts as none.
    ASSERT_TRUE(piece->RemoveExtraData(name));
    piece->AddExtraData(name, new NiColorExtraData(NiColorA(0.5f, 0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(kind.GetRenderPass(*piece), ShaderCommon::PASS_OPAQUE);
    // A fade put before another attribute moves it: the new one is found where it now lies.
    ASSERT_TRUE(piece->RemoveExtraData(name));
    piece->AddExtraData("attr_other", new NiFloatExtraData(1.0f));
    piece->AddExtraData(name, new NiFloatExtraData(0.75f));
    EXPECT_EQ(kind.GetRenderPass(*piece), ShaderCommon::PASS_TRANSLUCENT);
    SetFade(*piece, 1.0f);
    EXPECT_EQ(kind.GetRenderPass(*piece), ShaderCommon::PASS_OPAQUE);
    // A copy answers from its own extra data as they change, and the original from its own; another kind
    // asking of the same geometry gets the same answer.
    NiObjectPtr copy = piece->Clone();
    auto* pkCopy = NiDynamicCast<NiTriShape>(copy.data());
    ASSERT_NE(pkCopy, nullptr);
    // The copy was made while the fade stood at 1, so it starts out opaque; the two are changed
    // separately from here on.
    EXPECT_EQ(kind.GetRenderPass(*pkCopy), ShaderCommon::PASS_OPAQUE);
    ASSERT_TRUE(pkCopy->RemoveExtraData(name));
    pkCopy->AddExtraData(name, new NiFloatExtraData(0.5f));
    EXPECT_EQ(kind.GetRenderPass(*pkCopy), ShaderCommon::PASS_TRANSLUCENT);
    EXPECT_EQ(kind.GetRenderPass(*piece), ShaderCommon::PASS_OPAQUE);
    SetFade(*piece, 0.5f);
    EXPECT_EQ(manager->GetKind(kPlain + 1)->GetRenderPass(*piece), ShaderCommon::PASS_TRANSLUCENT);
}

// GetRenderPass gives the pass a geometry asks for by its own properties; ChoosePass then fits
// that to the kind's two masks and gives 0 when the geometry is not to be drawn.
TEST_F(ShaderFrame, PassChoiceAndForcedMasks)
{
    ShaderCommon& kind = *manager->GetKind(kPlain);
    NiNodePtr root = new NiNode;
    NiTriShapePtr plain = MakeSquare("plain"), tested = MakeSquare("tested"), faded = MakeSquare("faded"),
                  glassy = MakeSquare("glassy");
    for (NiTriShape* s : {plain.data(), tested.data(), faded.data(), glassy.data()})
        root->AttachChild(s);
    // One property shared by two pieces: it alone puts "tested" in pass 2, while the fade of 0.5
    // on "faded" outweighs it and gives 16.
    auto* alphaTest = new NiAlphaProperty;
    alphaTest->SetAlphaTesting(true);
    tested->AttachProperty(alphaTest);
    faded->AttachProperty(alphaTest);
    auto* material = new NiMaterialProperty;
    // A material alpha below 1 makes a piece translucent just as a fade does.
    material->SetAlpha(0.8f);
    glassy->AttachProperty(material);
    Add(root, kPlain);
    SetFade(*faded, 0.5f);
    Refresh(root);

    EXPECT_EQ(kind.GetRenderPass(*plain), 1);
    EXPECT_EQ(kind.GetRenderPass(*tested), 2);
    EXPECT_EQ(kind.GetRenderPass(*faded), 16);
    EXPECT_EQ(kind.GetRenderPass(*glassy), 16);

    struct Case
    {
        uint32_t supported;
        uint32_t enabled;
        int32_t plain, tested, glassy;
    };
    // Without the top bit a piece keeps its own pass if both masks hold it: 190 lacks bit 1, so
    // plain gets 0 while tested still gets 2. With the top bit in the supported mask, all three
    // pieces get the same answer: the pass in its low bits, or 1 if there are none, and 0 where
    // the enabled mask lacks that pass.
    const Case cases[] = {
        {63, 191, 1, 2, 16},
        {0x80000008u, 0x80000008u, 8, 8, 8},
        {0x80000000u, 191, 1, 1, 1},
        {0x80000000u, 0x80000000u, 0, 0, 0},
        {16, 16, 0, 0, 16},
        {63, 190, 0, 2, 16},
        {0x80000010u, 0x80000000u, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        kind.supportedPasses = static_cast<int32_t>(c.supported);
        kind.enabledPasses = static_cast<int32_t>(c.enabled);
        EXPECT_EQ(kind.ChoosePass(*plain), c.plain) << std::hex << c.supported;
        EXPECT_EQ(kind.ChoosePass(*tested), c.tested) << std::hex << c.supported;
        EXPECT_EQ(kind.ChoosePass(*glassy), c.glassy) << std::hex << c.supported;
    }
}

// The pieces are attached as near, far, middle, so neither the order of the children nor its
// reverse passes for a sorted one.
TEST_F(ShaderFrame, AForcedKindDrawsOnlyInItsPassSortedFarthestFirst)
{
    // Kind 90 is forced to pass 8.
    NiCameraPtr camera = MakeCamera();
    NiNodePtr root = new NiNode;
    root->AttachChild(MakeSquare("near", 5));
    root->AttachChild(MakeSquare("far", 20));
    root->AttachChild(MakeSquare("middle", 10));
    Refresh(root);
    Add(root, 90);
    // All four passes are run, yet three names are expected in total: the forced kind must add
    // nothing in passes 1, 2 and 16.
    DrawKind(90, {1}, {1, 2, 16, 8}, camera);
    EXPECT_EQ(DrawOrder(*recorder), (std::vector<std::string>{"far", "middle", "near"}));
    for (const NiRecordingBackend::Call* call : recorder->GetDraws())
    {
        EXPECT_EQ(std::string(call->m_pcTechnique), "Technique_Ocean_Distort_FX_3Layers");
        // The pass-8 list: blended, depth written no more.
        EXPECT_TRUE(call->m_kState.m_bAlphaBlend);
        EXPECT_FALSE(call->m_kState.m_bZWrite);
    }
}

TEST_F(ShaderFrame, SortOrderByPassAndLevelsOfDetailByDistance)
{
    NiCameraPtr camera = MakeCamera();
    NiNodePtr root = new NiNode;
    // The letter gives the pass and the number the rough distance. The translucent pieces lie one
    // unit behind their opaque partners, so no two distances are equal.
    NiTriShapePtr pieces[6] = {MakeSquare("o10", 10), MakeSquare("o5", 5), MakeSquare("o20", 20),
                               MakeSquare("t10", 11), MakeSquare("t5", 6), MakeSquare("t20", 21)};
    for (NiTriShape* piece : pieces)
        root->AttachChild(piece);
    Add(root, kPlain);
    for (int i = 3; i < 6; ++i)
        SetFade(*pieces[i], 0.5f);
    Refresh(root);
    DrawKind(kPlain, {1}, {1, 16}, camera);
    // Opaque pieces come nearest first and translucent ones farthest first. All opaque ones
    // precede the others because pass 1 is run before pass 16.
    EXPECT_EQ(DrawOrder(*recorder), (std::vector<std::string>{"o5", "o10", "o20", "t20", "t10", "t5"}));
    for (const NiRecordingBackend::Call* call : recorder->GetDraws())
        EXPECT_EQ(call->m_kState.m_bZWrite, call->m_pkGeometry->GetName()[0] == 'o');

    // At 200 units from its bound the level-1 material draws where the kind has one, level 0 elsewhere.
    for (int32_t kind : {2, 3})
    {
        NiNodePtr distant = new NiNode;
        // The extra 0.7072 makes up for the radius of the bound, so that the distance less the
        // radius still reaches 200.
        NiTriShapePtr piece = MakeSquare("distant", 200.0f + 0.7072f);
        distant->AttachChild(piece);
        Refresh(distant);
        Add(distant, kind);
        recorder->ClearTrace();
        DrawKind(kind, {1}, {1}, camera);
        ASSERT_EQ(recorder->GetDraws().size(), 1u) << kind;
        EXPECT_EQ(std::string(recorder->GetDraws()[0]->m_pcTechnique),
                  kind == 2 ? "Technique_TerrainMeshLighting_nospec" : "Technique_TerrainMeshLighting_Rim");
    }
}

// The draw order follows every change of what is sorted: a piece moved, the camera moved and turned, pieces
// hidden and shown, a root added, a fade set and taken off, and pieces at equal distances, which keep the
// order they came in. Each frame's order is checked against one worked out afresh from the pieces as they
// stand; a frame like the last draws in the same order.
TEST_F(ShaderFrame, TheDrawOrderFollowsEveryChangeOfTheSortedPieces)
{
    // Wide enough to see every piece from every place the camera takes.
    NiCameraPtr camera = MakeCamera();
    camera->SetViewFrustum(NiFrustum(-4.0f, 4.0f, 4.0f, -4.0f, 0.5f, 1000.0f));
    camera->Update(0.0f);
    std::vector<NiNodePtr> roots;
    std::vector<NiTriShapePtr> pieces;
    // Names each piece after its index in pieces, which makes the index the order of arrival that
    // breaks ties. ASSERT_TRUE returns from this lambda only, so it must return void, and a
    // failure here does not stop the test itself.
    auto AddRoot = [&](const std::vector<NiPoint3>& places)
    {
        NiNodePtr root = new NiNode;
        for (const NiPoint3& place : places)
        {
            const std::string name = "p" + std::to_string(pieces.size());
            NiTriShapePtr piece = MakeSquare(name.c_str());
            piece->SetTranslate(place);
            root->AttachChild(piece);
            pieces.push_back(piece);
        }
        Refresh(root);
        ASSERT_TRUE(Add(root, kPlain));
        // Only the pieces just added are set to 1; fades already given to older pieces stay as
        // they are.
        for (size_t i = pieces.size() - places.size(); i < pieces.size(); ++i)
            SetFade(*pieces[i], 1.0f);
        roots.push_back(root);
    };
    // Opaque pieces nearest first, then translucent ones farthest first, equal distances in the order the
    // pieces came (the order of their roots, then of the children).
    auto Expected = [&]
    {
        std::vector<std::pair<float, size_t>> opaque, translucent;
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            const NiTriShape& piece = *pieces[i];
            if (piece.GetAppCulled())
                continue;
            // Distance to the near side of the bound, not to the piece's centre.
            const float distance = (piece.GetWorldTranslate() - camera->GetWorldTranslate()).Length() -
                                   piece.GetWorldBound().GetRadius();
            const auto* fade = static_cast<const NiFloatExtraData*>(piece.GetExtraData(kFade));
            (fade->GetValue() == 1.0f ? opaque : translucent).push_back({distance, i});
        }
        // Both sorts compare the distance alone and are stable, so ties stay in order of arrival.
        // Comparing whole pairs with > would put tied translucent pieces in reverse.
        std::stable_sort(opaque.begin(), opaque.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::stable_sort(translucent.begin(), translucent.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> order;
        for (const auto* list : {&opaque, &translucent})
            for (const auto& [distance, i] : *list)
                order.push_back(pieces[i]->GetName());
        return order;
    };
    // Draws twice for each change: the first frame must pick up the change, the second must keep
    // the order when nothing has changed.
    auto Check = [&](const char* step)
    {
        for (int frame = 0; frame < 2; ++frame)
        {
            recorder->ClearTrace();
            DrawKind(kPlain, {1}, {1, 16}, camera);
            EXPECT_EQ(DrawOrder(*recorder), Expected()) << step << ", frame " << frame;
        }
    };
    // Pieces 1 and 6 share one place and tie wherever the camera stands. Piece 2 mirrors them in
    // y: seen from the origin all three are at about 8.54, but once the camera is at y 3, piece 2
    // is at 10 and the others at 8.
    AddRoot({{12, 0, 0}, {8, 3, 0}, {8, -3, 0}, {20, 1, 0}, {6, 0, 0}, {15, -4, 0}, {8, 3, 0}, {25, 0, 2}});
    Check("first");

    pieces[3]->SetTranslate(7, 1, 0);
    Refresh(roots[0]);
    Check("a piece moved nearer");
    pieces[4]->SetTranslate(30, 0, 0);
    Refresh(roots[0]);
    Check("the nearest piece moved farthest");

    camera->SetTranslate(0, 3, 0);
    camera->Update(0.0f);
    Check("the camera moved sideways");
    NiMatrix3 turn;
    // Turning on the spot changes no distance, so the order must stay as it was.
    turn.MakeZRotation(0.2f);
    camera->SetRotate(turn);
    camera->Update(0.0f);
    Check("the camera turned");
    camera->SetTranslate(-4, -2, 1);
    camera->SetRotate(NiMatrix3::IDENTITY);
    camera->Update(0.0f);
    Check("the camera moved back");

    pieces[1]->SetAppCulled(true);
    pieces[5]->SetAppCulled(true);
    Check("two pieces hidden");
    pieces[1]->SetAppCulled(false);
    Check("one shown again");
    pieces[5]->SetAppCulled(false);
    pieces[0]->SetAppCulled(true);
    Check("one shown, another hidden");
    pieces[0]->SetAppCulled(false);

    // These become pieces 8 to 10, and the forty added later are 11 to 50.
    AddRoot({{9, 0, 0}, {5, 1, 0}, {40, 0, 0}});
    Check("a root added");

    SetFade(*pieces[2], 0.5f);
    SetFade(*pieces[7], 0.5f);
    Check("two pieces fading");
    SetFade(*pieces[2], 1.0f);
    Check("one fade ended");

    // More pieces at one distance than a sort of a few places keeps in order by itself.
    AddRoot(std::vector<NiPoint3>(40, NiPoint3(14, 0, 0)));
    Check("forty pieces at one place");
    // Every third piece from 11 to 50 makes 14 fading ones. The tied run is split between the two
    // passes, and each part must keep its order of arrival.
    for (size_t i = pieces.size() - 40; i < pieces.size(); i += 3)
        SetFade(*pieces[i], 0.5f);
    Check("a third of them fading");
    // Piece 31, one of the opaque ones. From the camera at (-4, -2, 1) its distance drops from
    // about 18.14 to 18.12, just enough to bring it ahead of the pieces it was tied with.
    pieces[pieces.size() - 20]->SetTranslate(14, 0, 0.5f);
    Refresh(roots.back());
    Check("one of them moved");
    const NiPoint3 place = pieces[3]->GetTranslate();
    pieces[3]->SetTranslate(pieces[9]->GetTranslate());
    pieces[9]->SetTranslate(place);
    // Piece 50 is among the fading ones, so being nearest puts it last of all in the draw order.
    pieces[pieces.size() - 1]->SetTranslate(3, 0, 0);
    // The three moved pieces belong to three different roots, so all of the roots are refreshed.
    for (NiNode* root : roots)
        Refresh(root);
    Check("two pieces swapped, a third moved nearest");
}

TEST_F(ShaderFrame, TwoEnvironmentsDrawEachTranslucentGeometryOnce)
{
    NiCameraPtr camera = MakeCamera();
    NiNodePtr world = new NiNode, front = new NiNode;
    NiTriShapePtr worldPiece = MakeSquare("world", 5), frontPiece = MakeSquare("front", 8);
    world->AttachChild(worldPiece);
    front->AttachChild(frontPiece);
    Add(world, kPlain, 1);
    Add(front, kPlain, 3);
    SetFade(*worldPiece, 0.5f);
    SetFade(*frontPiece, 0.5f);
    Refresh(world);
    Refresh(front);
    DrawKind(kPlain, {1, 3}, {1, 16}, camera);
    // Sorting is done within one environment. Sorted together, the farther "front" would come
    // first; here environment 1 is drawn whole before environment 3.
    EXPECT_EQ(DrawOrder(*recorder), (std::vector<std::string>{"world", "front"}));
}

// Draws one kind's geometry with kind 44's technique, an extra attribute and another texture, then
// checks that each of these is gone from the geometry afterwards.
TEST_F(ShaderFrame, DrawingWithAnotherKindsTechniqueRestoresTheGeometry)
{
    NiCameraPtr camera = MakeCamera();
    NiNodePtr root = new NiNode;
    NiTriShapePtr plain = MakeSquare("plain", 5), skinned = MakeSquare("skinned", 7);
    skinned->SetSkinInstance(new NiSkinInstance);
    // A texture of its own on one piece only, so that both cases are covered: a property to put
    // back, and none to put back.
    auto* ownTexturing = new NiTexturingProperty(NiSourceTexture::Create(new NiPixelData(1, 1)));
    plain->AttachProperty(ownTexturing);
    root->AttachChild(plain);
    root->AttachChild(skinned);
    Refresh(root);
    Add(root, kPlain);
    NiMaterial* before = plain->GetActiveMaterial();
    ASSERT_NE(before, nullptr);

    NiTexturingPropertyPtr given = new NiTexturingProperty(NiSourceTexture::Create(new NiPixelData(2, 2)));
    std::vector<NiExtraDataPtr> attributes{new NiFloatExtraData(0.25f, "attr_depthBias")};
    // The frame is opened and closed by hand because the manager is called directly and not
    // through DrawKind.
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    manager->RenderKindWithTechnique(kPlain, 1, ShaderCommon::PASS_TECHNIQUE, camera, 44, &attributes, given);
    renderer->EndFrame();
    renderer->DisplayFrame();

    std::map<std::string, std::string> techniques;
    for (const NiRecordingBackend::Call* call : recorder->GetDraws())
    {
        techniques[call->m_pkGeometry->GetName()] = call->m_pcTechnique;
        EXPECT_EQ(call->m_kState.m_pkBaseTexture, given->GetBaseTexture());
    }
    EXPECT_EQ(techniques["plain"], "Technique_ShadowMapping_Depth");
    // The skinned piece gets a technique of its own, chosen for each geometry although one kind
    // was asked for.
    EXPECT_EQ(techniques["skinned"], "Technique_ShadowMapping_Depth_Skinned");
    EXPECT_EQ(plain->GetActiveMaterial(), before);
    // A count of 1 shows that the borrowed material was taken off again and not merely made
    // inactive.
    EXPECT_EQ(plain->GetMaterialCount(), 1u);
    EXPECT_EQ(skinned->GetMaterialCount(), 1u);
    EXPECT_EQ(plain->GetExtraData("attr_depthBias"), nullptr);
    EXPECT_EQ(plain->GetProperty(NiProperty::TEXTURING), ownTexturing);
    EXPECT_EQ(skinned->GetProperty(NiProperty::TEXTURING), nullptr);
    // The property state is checked besides the property list, since drawing could leave the list
    // right and the state still pointing to the given texture.
    EXPECT_EQ(plain->GetPropertyState()->GetTexturing(), ownTexturing);

    // Drawn with its own kind's technique, a geometry keeps the material it already carried.
    NiVisibleArray own;
    // The array is filled by hand, so this call goes without any cull. The null arguments mean no
    // extra attributes and no other texture.
    own.Add(*plain);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    manager->GetKind(kPlain)->RenderObjectsWithTechnique(camera, own, nullptr, nullptr);
    renderer->EndFrame();
    renderer->DisplayFrame();
    EXPECT_EQ(plain->GetActiveMaterial(), before);
    EXPECT_EQ(plain->GetMaterialCount(), 1u);
}

TEST_F(ShaderFrame, WireframeAndOverdrawReachTheDrawnState)
{
    NiCameraPtr camera = MakeCamera();
    NiNodePtr root = new NiNode;
    root->AttachChild(MakeSquare("piece", 5));
    Refresh(root);
    Add(root, kPlain);
    manager->SetWireframe(true);
    manager->SetOverdrawCounting(true);
    DrawKind(kPlain, {1}, {1}, camera);
    ASSERT_EQ(recorder->GetDraws().size(), 1u);
    EXPECT_TRUE(recorder->GetDraws()[0]->m_kState.m_bWireframe);
    // Overdraw counting shows in the recorded state as an enabled stencil.
    EXPECT_TRUE(recorder->GetDraws()[0]->m_kState.m_bStencil);
    manager->SetWireframe(false);
    manager->SetOverdrawCounting(false);
}

TEST_F(ShaderFrame, ADisabledKindLeavesTheVisibleArrayAlone)
{
    NiCameraPtr camera = MakeCamera();
    NiNodePtr root = new NiNode;
    root->AttachChild(MakeSquare("piece", 5));
    Refresh(root);
    Add(root, kPlain);
    manager->SetKindEnabled(kPlain, false);
    visible.Add(*MakeSquare("other"));
    DrawKind(kPlain, {1}, {1}, camera);
    // Neither the kind's own piece nor the one already waiting in the array may be drawn.
    EXPECT_TRUE(recorder->GetDraws().empty());
    // The per-frame reset still empties the shared array.
    EXPECT_EQ(visible.GetCount(), 0u);
}

TEST_F(ShaderFrame, TheCullerTakesNothingWithoutCameraOrRoot)
{
    NiCameraPtr camera = MakeCamera();
    NiNodePtr root = new NiNode;
    root->AttachChild(MakeSquare("piece", 5));
    Refresh(root);
    culler.Process(nullptr, root, &visible);
    culler.Process(camera, nullptr, &visible);
    EXPECT_EQ(visible.GetCount(), 0u);
    // The same piece with both arguments given is taken, so the count of 0 above was not due to
    // the piece being out of view.
    culler.Process(camera, root, &visible);
    EXPECT_EQ(visible.GetCount(), 1u);
    visible.RemoveAll();
}

// The time adds up over the calls: 0.25 and then 0.5 make 0.75, so the first update counts
// although no effect could receive it yet.
TEST_F(ShaderFrame, UpdatePublishesTheShaderTime)
{
    NiShaderLibrary& library = manager->GetLibrary();
    // The build's effects declare no g_time: the name stays unset until an effect declares it.
    manager->Update(0.25f);
    unsigned int count = 0;
    EXPECT_EQ(library.GetGlobalConstant("g_time", count), nullptr);
    ASSERT_TRUE(library.LoadEffectText("global g_time float\nprogram V vertex\nend\nprogram F fragment\nend\n"
                                       "technique Technique_Clock\npass vertex=V fragment=F\nend\n",
                                       "clock"));
    manager->Update(0.5f);
    EXPECT_FLOAT_EQ(manager->GetShaderTime(), 0.75f);
    ASSERT_NE(library.GetGlobalConstant("g_time", count), nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_FLOAT_EQ(library.GetGlobalConstant("g_time", count)[0], 0.75f);
}

TEST_F(ShaderFrame, ScreenElementKindsDrawOnlyTheirScreenElements)
{
    // Kind 15 is forced to the screen-element pass.
    NiCameraPtr camera = MakeCamera();
    NiNodePtr overlay = new NiNode, hidden = new NiNode;
    NiScreenElementsPtr quad = new NiScreenElements(new NiScreenElementsData);
    quad->SetName("quad");
    // Insert adds a polygon of four corners, and its result tells SetRectangle which polygon to
    // place.
    quad->SetRectangle(quad->Insert(4), 0.1f, 0.1f, 0.2f, 0.2f);
    overlay->AttachChild(quad);
    overlay->AttachChild(MakeSquare("square", 5));
    NiScreenElementsPtr other = new NiScreenElements(new NiScreenElementsData);
    other->SetName("hiddenQuad");
    other->SetRectangle(other->Insert(4), 0.5f, 0.5f, 0.2f, 0.2f);
    hidden->AttachChild(other);
    // Hides the second root, so its quad must be missing from the draws although it is a screen
    // element of the right kind.
    hidden->SetAppCulled(true);
    Refresh(overlay);
    Refresh(hidden);
    Add(overlay, 15);
    Add(hidden, 15);
    // The ordinary passes are run as well, to give the square every chance to be drawn if the kind
    // did not hold it back.
    DrawKind(15, {1}, {1, 2, 16, ShaderCommon::PASS_SCREEN_ELEMENTS}, camera);
    EXPECT_EQ(DrawOrder(*recorder), std::vector<std::string>{"quad"});
}

// The kinds' frustum cull of their roots is the culler's main use: it is timed under the culler's scope.
TEST_F(ShaderFrame, TheCullerTimesItselfUnderItsOwnScope)
{
    NiCameraPtr camera = MakeCamera();
    NiNodePtr root = new NiNode;
    root->AttachChild(MakeSquare("piece", 5));
    Refresh(root);
    ASSERT_TRUE(Add(root, kPlain));
    // Add alone has to leave the root in this mode: with CULL_ALL the frustum test is skipped, and
    // the check for the scope would rest on something else.
    ASSERT_EQ(ShaderObjectData::Get(root)->GetCullMode(), ShaderObjectData::CULL_FRUSTUM);
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.SetEnabled(true);
    // Opens the profiler's frame before the drawing, so that the scopes entered by DrawKind are
    // recorded in it.
    profiler.BeginFrame();
    DrawKind(kPlain, {1}, {1}, camera);
    EXPECT_NE(FindPerfNode(profiler.GetRoot(), "KVCuller::Process", false), nullptr);
    EXPECT_EQ(DrawOrder(*recorder), std::vector<std::string>{"piece"});
    // The profiler does not belong to the fixture, so the test switches it off itself instead of
    // leaving it running for later tests.
    profiler.SetEnabled(false);
    profiler.BeginFrame();
}
