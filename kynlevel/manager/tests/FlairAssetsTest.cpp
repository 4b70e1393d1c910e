/*
 * Runs the flair of a real TerrainManager against scripted neighbours, from the FlairTable rows
 * through the model requests to the vertex batches under the flair node. A case usually fills rows
 * and models, then Build hands over the chunks with their flair lists, which makes the flair ask
 * for its models. Those requests wait until Deliver completes them, so a case decides when a model
 * arrives or fails. Run then builds the batches for the chunks around the viewer, stored per chunk
 * under a batch key. The cases read these back, or look at what was posted to the render
 * interface.
 */
#include "kynlevel/FlairAssets.h"

#include "TerrainTestSupport.h"

#include "client/GetCfgDataMsg.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyngame/KYNMsg5001.h"
#include "kynlevel/LevelMsg7025.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTriStrips.h"
#include "platform/engine/NiVisibleArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// A 1 × 1 BMP, so that a texture carries the file name it was made under.
NiSourceTexturePtr NamedTexture(const std::string& name)
{
    const uint8_t bmp[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,    0,    54,   0,    0,    0,    40,
                             0,   0,   0,  1, 0, 0, 0, 1, 0,    0,    0,    1,    0,    24,   0,
                             0,   0,   0,  0, 4, 0, 0, 0, 0x13, 0x0B, 0,    0,    0x13, 0x0B, 0,
                             0,   0,   0,  0, 0, 0, 0, 0, 0,    0x20, 0x40, 0x60, 0};
    return NiSourceTexture::CreateFromMemory(bmp, sizeof(bmp), name);
}

// A model: a root node over a textured triangle list of n vertices (vertex i at (i, 0, 0), normal up, UV
// (i, 0), colour (0.5, 0.5, 0.5, 0.25) when asked) and t triangles.
NiNodePtr MakeModel(const std::string& texture, uint16_t n, uint16_t t, bool colours = false)
{
    std::vector<NiPoint3> positions;
    std::vector<NiPoint3> normals(n, NiPoint3(0.0f, 1.0f, 0.0f));
    std::vector<NiColorA> tints(n, NiColorA(0.5f, 0.5f, 0.5f, 0.25f));
    std::vector<NiPoint2> uvs;
    for (uint16_t i = 0; i < n; ++i)
    {
        positions.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
        uvs.emplace_back(static_cast<float>(i), 0.0f);
    }
    std::vector<uint16_t> indices;
    // The indices simply cycle through the vertices: 4 vertices and 2 triangles give 0, 1, 2 and
    // 3, 0, 1. So n must not be 0 when t is not. The counter has 32 bits because 3 × t passes
    // 65535 once t exceeds 21845, and a 16-bit counter would then never reach the end.
    for (uint32_t i = 0; i < 3u * t; ++i)
    {
        indices.push_back(static_cast<uint16_t>(i % n));
    }
    NiTriShapePtr shape = new NiTriShape(new NiTriShapeData(n, positions.data(), normals.data(),
                                                            colours ? tints.data() : nullptr, uvs.data(), 1,
                                                            t, indices.data()));
    shape->AttachProperty(new NiTexturingProperty(NamedTexture(texture)));
    NiNodePtr root = new NiNode;
    // The shape hangs two levels below the root, so a template is found only by a search that goes
    // deeper than the root's own children. ShapeOf walks these same two steps.
    root->AttachChild(new NiNode);
    NiNode* inner = static_cast<NiNode*>(root->GetAt(0));
    inner->AttachChild(shape);
    return root;
}

// The triangle list of a model made above.
NiAVObject* ShapeOf(const NiNodePtr& model)
{
    // Works only on the layout MakeModel builds: the first cast is unchecked, so a model whose
    // shape hangs directly under the root must not be passed in.
    return static_cast<NiNode*>(model->GetAt(0))->GetAt(0);
}

// Lines logged since the capture was last cleared that contain the part.
size_t Logged(const std::u16string& part)
{
    size_t n = 0;
    for (const auto& line : KynLogCapture::Get().lines)
    {
        // Counts lines, not occurrences: a line that contains the part twice still adds 1.
        n += line.second.find(part) != std::u16string::npos ? 1 : 0;
    }
    return n;
}

// Fields not set here keep the defaults of FlairInstance; cases that need a height, scale, turn or
// tint set them on the result.
FlairInstance At(uint32_t flairId, float x, float z)
{
    FlairInstance instance;
    instance.flairId = flairId;
    instance.x = x;
    instance.z = z;
    return instance;
}

// A terrain manager with its real flair between recording neighbours: render (15), configuration (0), game
// objects (5, which answers the FlairTable rows), the resource manager (1, which keeps the model requests
// until a case delivers them), physics (4, ground height x + z) and the level interface (8, shadow value
// 128).
class FlairAssetsTest : public ::testing::Test
{
protected:
    FlairAssetsTest()
    {
        // The neighbours are registered and scripted before the manager is made, so whatever it
        // asks from its constructor on already meets an answer.
        for (RecordingInterface* peer : {&render, &config, &objects, &resources, &physics, &level})
        {
            table.RegisterInterface(peer);
        }
        objects.Answer<KYNMsg5001>(
            [this](KYNMsg5001& m)
            {
                const auto found = rows.find(m.key);
                // An unknown key is still answered, with a null row, so a missing row looks like
                // an empty result and not like an unhandled message. The pointer is borrowed from
                // rows, which must keep the entry while the row is in use.
                m.row = m.tableName == u"FlairTable" && found != rows.end() ? found->second.get() : nullptr;
                return true;
            });
        objects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            // The wrapper can carry different game messages, so the inner one is tested by type;
            // anything but a query for the whole FlairTable is reported as not handled.
            auto* all = dynamic_cast<GetDataCacheObjects*>(
                &static_cast<GameMsgWrapperBase&>(message).GetGameMessage());
            if (all == nullptr || all->type != u"FlairTable")
            {
                return false;
            }
            for (const auto& [id, row] : rows)
            {
                all->objects.emplace(KynNamedValue(), row);
            }
            return true;
        };
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& m)
            {
                // Keeps a copy and accepts the request without calling its completion, which makes
                // loading asynchronous: the flair has to cope with models that are still on their
                // way.
                requests.push_back(m);
                return true;
            });
        physics.Answer<PhysicsGetHeightMsg>(
            [](PhysicsGetHeightMsg& m)
            {
                m.y = m.x + m.z;
                return true;
            });
        level.Answer<LevelMsg7025>(
            [](LevelMsg7025& m)
            {
                m.shadowValue = 128;
                return true;
            });
        terrain = std::make_unique<TerrainManager>(table);
    }
    ~FlairAssetsTest() override
    {
        // The manager goes first, while its neighbours are still registered, so that messages it
        // sends while shutting down still find them. Left to the member destructors, it would go
        // only after the loop below had unregistered them.
        terrain.reset();
        for (RecordingInterface* peer : {&render, &config, &objects, &resources, &physics, &level})
        {
            table.UnregisterInterface(peer);
        }
    }

    FlairAssets& Flair() { return terrain->GetFlair(); }

    // Adds the row of a type or replaces the one it had. Call it before the flair asks for the
    // type, as the answers are looked up in rows at that moment.
    void Row(int32_t id, const std::u16string& asset)
    {
        auto row = std::make_shared<TMapTableColumns>();
        (*row)[u"FlairTable"][u"id"].SetInt32(id);
        (*row)[u"FlairTable"][u"asset"].SetWString(asset);
        rows[id] = row;
    }

    // across × down chunks of 3 × 3 samples 10 apart (20 units a chunk), each with its flair list.
    void Build(uint32_t across, uint32_t down, const std::map<uint32_t, std::vector<FlairInstance>>& flair)
    {
        LevelInitTerrainChunksMsg init = InitMessage(across * down, across, down);
        terrain->InitTerrainChunks(init);
        // Chunk indices run along a row first: with 10 across, index 55 is row 5, column 5.
        for (uint32_t index = 0; index < across * down; ++index)
        {
            LevelSetHeightFieldChunkMsg field =
                GridField(index, across, 3, 10.0f, [](float, float) { return 0.0f; });
            // A chunk that the map leaves out still gets a height field, with an empty flair list.
            const auto found = flair.find(index);
            field.flairList =
                FlairInstance::MakeList(found == flair.end() ? std::vector<FlairInstance>{} : found->second);
            terrain->SetHeightField_Chunk(field);
        }
    }

    // Completes every request so far with the model of its file (none for a file without one).
    void Deliver()
    {
        std::vector<ResMgrRequestResourceMsg> pending;
        // The requests are moved out before the loop because a completion may ask for another
        // model, and appending to the vector being walked could invalidate the iteration. A
        // request made that way waits for the next Deliver.
        pending.swap(requests);
        for (ResMgrRequestResourceMsg& request : pending)
        {
            const auto found = models.find(request.fileName);
            // A null model is how a failed load is reported. The pointer handed over is borrowed
            // from models, which holds its own reference to the node.
            request.model = found == models.end() ? nullptr : static_cast<NiAVObject*>(found->second.data());
            request.completion(&request);
        }
    }

    const FlairRenderBuffer& Buffer(uint32_t chunk, uint32_t key, size_t i)
    {
        // An absent key or batch index throws from at(), which fails the case instead of reading
        // past the end. The chunk itself is not checked for null. Fetch the buffer again after a
        // Run that may rebuild it.
        return Flair().GetChunk(chunk)->buffers.at(key).at(i);
    }

    size_t Count(uint32_t id) const
    {
        size_t n = 0;
        for (const RecordingInterface::Post& post : render.posts)
        {
            n += post.message->msgID == id ? 1 : 0;
        }
        return n;
    }

    KYNInterfaceTable table;
    RecordingInterface render{KYN_INTERFACE_RENDER};
    RecordingInterface config{KYN_INTERFACE_CONFIG};
    RecordingInterface objects{KYN_INTERFACE_GAMEOBJ};
    RecordingInterface resources{KYN_INTERFACE_RESMGR};
    RecordingInterface physics{KYN_INTERFACE_PHYSICS};
    RecordingInterface level{KYN_INTERFACE_LEVEL};
    std::map<int32_t, std::shared_ptr<TMapTableColumns>> rows;
    std::vector<ResMgrRequestResourceMsg> requests;
    std::map<std::string, NiNodePtr> models;
    // Declared last, so it would also be destroyed before the interfaces and the table it was
    // built on.
    std::unique_ptr<TerrainManager> terrain;
};
} // namespace

TEST_F(FlairAssetsTest, TwoThousandInstancesFillBatchesBelowTheSixteenBitLimit)
{
    Row(4, u"flair\\grass.nif");
    models["flair\\grass.nif"] = MakeModel("grass.dds", 40, 30);
    std::vector<FlairInstance> many;
    for (int i = 0; i < 2000; ++i)
    {
        many.push_back(At(4, 5.0f, 5.0f));
    }
    Build(1, 1, {{0, many}});
    // 2000 instances of one type lead to a single model request, whose caller value carries the
    // type's id.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].callerValue, 4);
    Deliver();
    ASSERT_TRUE(Flair().AreAssetsLoaded());
    Flair().Run(0.0f);
    const auto& buffers = Flair().GetChunk(0)->buffers.at(4);
    ASSERT_EQ(buffers.size(), 2u);
    // 1638 instances of 40 vertices make 65520; one more would make 65560, too many for 16-bit
    // indices. The other 362 go into the second batch with 362 × 40 = 14480 vertices.
    EXPECT_EQ(buffers[0].maxVertices, 65520);
    EXPECT_EQ(buffers[0].maxTriangles, 1638 * 30);
    EXPECT_EQ(buffers[1].maxVertices, 14480);
    for (const FlairRenderBuffer& buffer : buffers)
    {
        EXPECT_EQ(buffer.usedVertices, buffer.maxVertices);
        EXPECT_EQ(buffer.usedTriangles, buffer.maxTriangles);
    }
    EXPECT_EQ(buffers[0].shape->GetName(), "Flair_ID0_Buff4");
    // The second batch's first triangle is the template's, numbered from its own first vertex.
    unsigned short a = 9;
    unsigned short b = 9;
    unsigned short c = 9;
    // Triangle 30 is the first one after the 30 triangles of instance 0, so it belongs to instance
    // 1. The template's 0, 1, 2 must have been raised by the 40 vertices placed before it; without
    // that offset the triangles of later instances would draw instance 0 again.
    ASSERT_TRUE(buffers[1].shape->GetData()->GetTriangleIndices(30, a, b, c));
    EXPECT_EQ((std::array<int, 3>{a, b, c}), (std::array<int, 3>{40, 41, 42}));
    EXPECT_EQ(Flair().GetFlairNode()->GetChildCount(), 2u);
}

TEST_F(FlairAssetsTest, TypesOfOneBaseTextureShareBatchesAndTheFirstTypesTexturing)
{
    Row(1, u"flair/a.nif");
    Row(2, u"flair/b.nif");
    Row(3, u"flair/c.nif");
    models["flair/a.nif"] = MakeModel("leaf.dds", 4, 2);
    models["flair/b.nif"] = MakeModel("leaf.dds", 6, 3);
    models["flair/c.nif"] = MakeModel("stone.dds", 3, 1);
    // The instance order 2, 1, 3, 2 is deliberate: it separates the first type seen from the
    // lowest id, and puts a type with another texture between two that share one.
    Build(1, 1, {{0, {At(2, 1, 1), At(1, 2, 2), At(3, 3, 3), At(2, 4, 4)}}});
    Deliver();
    // Type 2 arrived first (its instance comes first), so its id keys the leaf batches.
    EXPECT_EQ(Flair().GetBatchKey(1), 2u);
    EXPECT_EQ(Flair().GetBatchKey(2), 2u);
    EXPECT_EQ(Flair().GetBatchKey(3), 3u);
    Flair().Run(0.0f);
    const FlairRenderBuffer& leaves = Buffer(0, 2, 0);
    // The leaf batch holds two instances of type 2 and one of type 1: 6 + 4 + 6 = 16 vertices and
    // 3 + 2 + 3 = 8 triangles.
    EXPECT_EQ(leaves.maxVertices, 16);
    EXPECT_EQ(leaves.usedTriangles, 8);
    EXPECT_EQ(Buffer(0, 3, 0).maxVertices, 3);
    // The batch is drawn with the first type's texturing.
    const NiAVObject* firstShape = ShapeOf(models["flair/b.nif"]);
    // Compares pointers: the batch must hold the very property object of the first type's shape,
    // not an equal one.
    EXPECT_EQ(leaves.shape->GetProperty(NiProperty::TEXTURING),
              firstShape->GetProperty(NiProperty::TEXTURING));
}

TEST_F(FlairAssetsTest, TheGameShowsThreeByThreeChunksAndTheEditorSevenBySeven)
{
    Row(1, u"a.nif");
    models["a.nif"] = MakeModel("a.dds", 3, 1);
    std::map<uint32_t, std::vector<FlairInstance>> everywhere;
    for (uint32_t index = 0; index < 100; ++index)
    {
        everywhere[index] = {At(1, 1, 1)};
    }
    Build(10, 10, everywhere);
    Deliver();
    Flair().Run(0.0f);
    // The viewer starts in chunk 0, so the 3 × 3 block around it is cut at the grid's edge to 2 ×
    // 2.
    EXPECT_EQ(Flair().GetCurrentChunks(), (std::vector<uint32_t>{0, 1, 10, 11}));
    // 100 units on into row 5, column 5.
    terrain->SetViewerPosition(NiPoint3(110.0f, 0.0f, 110.0f));
    Flair().Run(0.0f);
    EXPECT_EQ(Flair().GetCurrentChunks(), (std::vector<uint32_t>{44, 45, 46, 54, 55, 56, 64, 65, 66}));
    // Nine children and not thirteen: the batches of the four chunks shown before must have left
    // the node.
    EXPECT_EQ(Flair().GetFlairNode()->GetChildCount(), 9u);

    terrain->SetEditorActive(true);
    Flair().Run(0.0f);
    // Three chunks to each side of row 5, column 5 give rows and columns 2 to 8, so the list runs
    // from 22 to 88.
    EXPECT_EQ(Flair().GetCurrentChunks().size(), 49u);
    EXPECT_EQ(Flair().GetCurrentChunks().front(), 22u);
    EXPECT_EQ(Flair().GetCurrentChunks().back(), 88u);
}

TEST_F(FlairAssetsTest, AppendingPlacesScalesTurnsAndTintsEachInstance)
{
    Row(1, u"a.nif");
    Row(2, u"b.nif");
    models["a.nif"] = MakeModel("a.dds", 3, 1);
    models["b.nif"] = MakeModel("b.dds", 3, 1, true);
    FlairInstance turned = At(1, 10.0f, 20.0f);
    turned.y = 5.0f;
    turned.scale = 2.0f;
    turned.rotY = std::numbers::pi_v<float> / 2.0f;
    FlairInstance tinted = At(2, 0.0f, 0.0f);
    tinted.red = 255;
    tinted.green = 0;
    tinted.blue = 51;
    Build(1, 1, {{0, {turned, tinted}}});
    Deliver();
    Flair().Run(0.0f);
    const NiTriShapeData& placed = *Buffer(0, 1, 0).shape->GetData();
    // Ry(90°) = [[0, 0, -1], [0, 1, 0], [1, 0, 0]] turns vertex (1, 0, 0) to (0, 0, 1); doubled and moved.
    const NiPoint3 expected[3] = {{10.0f, 5.0f, 20.0f}, {10.0f, 5.0f, 22.0f}, {10.0f, 5.0f, 24.0f}};
    for (int v = 0; v < 3; ++v)
    {
        // Compared with a tolerance because the cosine of a quarter turn is not exactly 0 in
        // floating point.
        EXPECT_NEAR(placed.GetVertices()[v].x, expected[v].x, 1e-5f) << v;
        EXPECT_NEAR(placed.GetVertices()[v].y, expected[v].y, 1e-5f) << v;
        EXPECT_NEAR(placed.GetVertices()[v].z, expected[v].z, 1e-5f) << v;
        // The inverse transpose of 2 × R is R / 2: the up normal keeps its direction at half length.
        EXPECT_NEAR(placed.GetNormals()[v].y, 0.5f, 1e-6f) << v;
        EXPECT_NEAR(placed.GetNormals()[v].x, 0.0f, 1e-6f) << v;
        // White tint and no template colours: (1, 1, 1, 1).
        EXPECT_EQ(placed.GetColors()[v], NiColorA(1.0f, 1.0f, 1.0f, 1.0f)) << v;
        EXPECT_EQ(placed.GetTextures()[v], NiPoint2(static_cast<float>(v), 0.0f)) << v;
    }
    const NiTriShapeData& coloured = *Buffer(0, 2, 0).shape->GetData();
    // Template colour times tint: 0.5 × 255/255 = 0.5, 0.5 × 0 = 0 and 0.5 × 51/255 = 0.1. The
    // tint has no alpha, so the template's 0.25 stays.
    EXPECT_EQ(coloured.GetColors()[0], NiColorA(0.5f, 0.0f, 0.1f, 0.25f));
}

TEST_F(FlairAssetsTest, TheFlairNodeGoesToShaderNineAndTogglingOffTakesItOut)
{
    Row(1, u"a.nif");
    models["a.nif"] = MakeModel("a.dds", 3, 1);
    Build(1, 1, {{0, {At(1, 1, 1)}}});
    Deliver();
    Flair().Run(0.0f);
    const std::vector<RenderAddObjectMsg*> adds = render.Posted<RenderAddObjectMsg>();
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0]->shaderType, 9);
    EXPECT_EQ(adds[0]->mode, 1);
    EXPECT_EQ(adds[0]->node, Flair().GetFlairNode());
    EXPECT_EQ(adds[0]->node->GetName(), "Flair");
    const ShaderObjectData* record = ShaderObjectData::Get(adds[0]->node);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_ucFlags2 & ShaderObjectData::kFlags2Initial, 0);
    EXPECT_TRUE(record->GetExcludedInRestrictedMode());

    // Emptied so that the checks below count only what the toggle posts.
    render.posts.clear();
    terrain->ToggleFlairRendering();
    EXPECT_FALSE(Flair().IsVisible());
    ASSERT_EQ(render.Posted<RenderRemoveObjectMsg>().size(), 1u);
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>()[0]->node, Flair().GetFlairNode());
    render.posts.clear();
    // A distant viewer and a dirty chunk are both reasons to rebuild, yet hidden flair must post
    // nothing. Showing it again then adds the node exactly once.
    terrain->SetViewerPosition(NiPoint3(30.0f, 0.0f, 200.0f));
    Flair().SetDirty(0);
    Flair().Run(0.0f);
    EXPECT_TRUE(render.posts.empty());
    terrain->ToggleFlairRendering();
    EXPECT_EQ(Count(RenderAddObjectMsg::kID), 1u);
}

TEST_F(FlairAssetsTest, EditorEditsTakeTheGroundHeightAndTheShadowTintDarkensEachTime)
{
    Row(1, u"a.nif");
    models["a.nif"] = MakeModel("a.dds", 3, 1);
    // Has to come before Build, because the editor takes its types from the whole table and not
    // just from the instances placed.
    terrain->SetEditorActive(true);
    FlairInstance grey = At(1, 3.0f, 4.0f);
    grey.red = 200;
    grey.green = 100;
    grey.blue = 255;
    Build(1, 1, {{0, {grey}}});
    // The editor asks for every type of the table at once.
    ASSERT_EQ(requests.size(), 1u);
    Deliver();
    Flair().Run(0.0f);
    TerrainChunk& record = *terrain->GetChunk(0);
    terrain->GetFlair().SetDirty(0);
    // The ground height 3 + 4 = 7 is written back into the record's own list, not only into the
    // drawn batch.
    EXPECT_FLOAT_EQ(FlairInstance::Read(record.flairList, 0).y, 7.0f);
    terrain->RefreshAllShadowMaps();
    FlairInstance once = FlairInstance::Read(record.flairList, 0);
    // Each channel is scaled by 128/255: 200 gives 100, 100 gives 50 and 255 gives 128. The result
    // replaces the stored tint, so a second refresh starts from the darkened values and halves
    // them again.
    EXPECT_EQ((std::array<int, 3>{once.red, once.green, once.blue}), (std::array<int, 3>{100, 50, 128}));
    terrain->RefreshAllShadowMaps();
    FlairInstance twice = FlairInstance::Read(record.flairList, 0);
    EXPECT_EQ((std::array<int, 3>{twice.red, twice.green, twice.blue}), (std::array<int, 3>{50, 25, 64}));
    // The refresh changes the record; the vertex colours checked next come from the batch as it
    // stands after this Run.
    Flair().Run(0.0f);
    EXPECT_EQ(Buffer(0, 1, 0).shape->GetData()->GetColors()[0],
              NiColorA(50.0f / 255.0f, 25.0f / 255.0f, 64.0f / 255.0f, 1.0f));
    EXPECT_FLOAT_EQ(Buffer(0, 1, 0).shape->GetData()->GetVertices()[0].y, 7.0f);
}

TEST_F(FlairAssetsTest, AMissingRowOrAFailedModelNoLongerHidesTheOtherTypes)
{
    struct Case
    {
        const char* name;
        bool row;
        bool model;
        const char16_t* logged;
    };
    for (const Case& c :
         {Case{"no FlairTable row", false, true, u"Flair: type 8 has no FlairTable row"},
          Case{"model did not load", true, false, u"Flair: the model of type 8 did not load"}})
    {
        // Both passes share one fixture and terrain, so the rows and models of the first must not
        // leak into the second.
        rows.clear();
        models.clear();
        Row(1, u"a.nif");
        if (c.row)
        {
            Row(8, u"gone.nif");
        }
        models["a.nif"] = MakeModel("a.dds", 3, 1);
        KynLogCapture::Get().Clear();
        // Type 8 comes before and after the good type: a failure must not stop the walk through
        // the list, and two instances of it must still log just one line.
        Build(1, 1, {{0, {At(8, 1, 1), At(1, 2, 2), At(8, 3, 3)}}});
        Deliver();
        // A type that cannot load counts as settled. If it stayed pending, the flair would wait
        // forever and type 1 would never be drawn.
        EXPECT_TRUE(Flair().AreAssetsLoaded()) << c.name;
        Flair().Run(0.0f);
        EXPECT_EQ(Buffer(0, 1, 0).usedVertices, 3) << c.name;
        EXPECT_EQ(Flair().GetChunk(0)->buffers.count(8), 0u) << c.name;
        EXPECT_EQ(Logged(c.logged), 1u) << c.name;
    }
}

TEST_F(FlairAssetsTest, AModelWithoutATexturedTriangleListGivesNoTemplate)
{
    Row(1, u"strips.nif");
    Row(2, u"bare.nif");
    Row(3, u"blank.nif");
    NiNodePtr strips = new NiNode;
    const NiPoint3 points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const unsigned short lengths[1] = {3};
    const unsigned short strip[3] = {0, 1, 2};
    NiTriStripsPtr stripped =
        new NiTriStrips(new NiTriStripsData(3, points, nullptr, nullptr, nullptr, 0, 1, lengths, strip));
    // The strips do have a texture, so their geometry kind is the only thing that rules them out.
    stripped->AttachProperty(new NiTexturingProperty(NamedTexture("s.dds")));
    strips->AttachChild(stripped);
    models["strips.nif"] = strips;
    // Untextured, then textured but without a texture file.
    NiNodePtr bare = MakeModel("x.dds", 3, 1);
    ShapeOf(bare)->RemoveAllProperties();
    models["bare.nif"] = bare;
    NiNodePtr blank = MakeModel("x.dds", 3, 1);
    ShapeOf(blank)->AttachProperty(new NiTexturingProperty);
    models["blank.nif"] = blank;
    KynLogCapture::Get().Clear();
    Build(1, 1, {{0, {At(1, 1, 1), At(2, 1, 1), At(3, 1, 1)}}});
    Deliver();
    EXPECT_TRUE(Flair().AreAssetsLoaded());
    for (uint32_t id : {1u, 2u, 3u})
    {
        EXPECT_EQ(Flair().GetTemplate(id), nullptr) << id;
    }
    EXPECT_EQ(Logged(u"Flair: the model of type 3 has no base texture"), 1u);
    Flair().Run(0.0f);
    // No batch key may appear at all, not even one with an empty list.
    EXPECT_TRUE(Flair().GetChunk(0)->buffers.empty());
}

TEST_F(FlairAssetsTest, ATwoByTwoTerrainWithFlairIsDrawnOnTheRecordingBackend)
{
    Row(1, u"a.nif");
    models["a.nif"] = MakeModel("a.dds", 4, 2);
    // Set up by hand instead of through Build, since the chunks here have 5 × 5 samples on sloping
    // ground and need paint maps: a chunk without a shader is never handed to the renderer.
    LevelInitTerrainChunksMsg init = InitMessage(4, 2, 2);
    terrain->InitTerrainChunks(init);
    for (uint32_t index = 0; index < 4; ++index)
    {
        LevelSetHeightFieldChunkMsg field =
            GridField(index, 2, 5, 1.0f, [](float x, float z) { return 0.1f * x + 0.05f * z; });
        // index % 3 == 0 picks chunks 0 and 3, which leaves 1 and 2 without flair.
        field.flairList =
            FlairInstance::MakeList(index % 3 == 0 ? std::vector<FlairInstance>{At(1, 1, 1), At(1, 2, 2)}
                                                   : std::vector<FlairInstance>{});
        terrain->SetHeightField_Chunk(field);
        LevelSetTerrainChunkInfoMsg info = PaintedInfo(index);
        terrain->SetTerrainChunkInfo(info);
    }
    Deliver();
    terrain->Run();

    // What the render interface was handed, drawn as the engine draws a frame.
    auto backend = std::make_unique<NiRecordingBackend>(320, 240);
    // Taken before the move, which leaves backend empty; the recorder may be used only while the
    // renderer lives.
    NiRecordingBackend* recorder = backend.get();
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    NiNodePtr scene = new NiNode;
    std::vector<int32_t> shaders;
    for (RenderAddObjectMsg* add : render.Posted<RenderAddObjectMsg>())
    {
        shaders.push_back(add->shaderType);
        scene->AttachChild(add->node);
    }
    // The four chunk meshes are posted before the flair node, so the order of the posts is checked
    // along with the shader numbers.
    EXPECT_EQ(shaders, (std::vector<int32_t>{7, 7, 7, 7, 9}));
    // World transforms and bounds have to be current before culling, and the properties must have
    // been passed down to the shapes before drawing.
    scene->Update(0.0f);
    scene->UpdateProperties();
    NiCameraPtr camera = new NiCamera;
    camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f));
    // From x = -20 the camera looks along +x. The frustum is 1 wide to each side at distance 1, so
    // at distance 20 it spans 40 units, and the 8 × 8 ground lies well inside with nothing culled.
    camera->SetTranslate(-20.0f, 4.0f, 4.0f);
    camera->Update(0.0f);
    NiVisibleArray visible;
    NiCullingProcess culler(&visible);
    culler.Process(camera, scene, nullptr);
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    ASSERT_TRUE(NiDrawVisibleArray(camera, visible));
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();
    const std::vector<const NiRecordingBackend::Call*> draws = recorder->GetDraws();
    // Four chunk meshes of 25 samples and 32 triangles, and one flair batch for each of chunks 0 and 3.
    ASSERT_EQ(draws.size(), 6u);
    unsigned int vertices = 0;
    unsigned int triangles = 0;
    for (const NiRecordingBackend::Call* draw : draws)
    {
        vertices += draw->m_uiVertices;
        triangles += draw->m_uiTriangles;
    }
    // Two instances of a model with 4 vertices and 2 triangles make 8 vertices and 4 triangles per
    // flair batch, so the frame has 116 vertices and 136 triangles.
    EXPECT_EQ(vertices, 4u * 25u + 2u * 8u);
    EXPECT_EQ(triangles, 4u * 32u + 2u * 4u);
}

TEST_F(FlairAssetsTest, BatchesOfMixedTemplatesFillExactlyAndAChunksModelsCanBeCheckedForOneFolder)
{
    Row(1, u"flair\\meadow\\small.nif");
    Row(2, u"flair\\meadow\\big.nif");
    Row(3, u"flair/rocks/big.nif");
    models["flair\\meadow\\small.nif"] = MakeModel("meadow.dds", 40, 30);
    models["flair\\meadow\\big.nif"] = MakeModel("meadow.dds", 30000, 20000);
    std::vector<FlairInstance> mixed;
    // Type 2 comes first, so its id keys the batches the two types share. Alternating big and
    // small shows that a batch is sized from the actual mix and not from one template's count.
    for (uint32_t id : {2u, 1u, 2u, 1u, 2u, 1u})
    {
        mixed.push_back(At(id, 1, 1));
    }
    Build(2, 1, {{0, mixed}, {1, {At(1, 1, 30), At(3, 1, 30)}}});
    Deliver();
    Flair().Run(0.0f);
    // 30000 + 40 + 30000 + 40 fit in the first batch, the third big one starts the second.
    const auto& buffers = Flair().GetChunk(0)->buffers.at(2);
    ASSERT_EQ(buffers.size(), 2u);
    // The third big model would bring 60080 to 90080 vertices, past the 16-bit limit, so it opens
    // a new batch, which ends at 30000 + 40 = 30040.
    EXPECT_EQ(buffers[0].maxVertices, 60080);
    EXPECT_EQ(buffers[1].maxVertices, 30040);
    for (const FlairRenderBuffer& buffer : buffers)
    {
        EXPECT_EQ(buffer.usedVertices, buffer.maxVertices);
        EXPECT_EQ(buffer.usedTriangles, buffer.maxTriangles);
    }
    EXPECT_TRUE(Flair().CheckFlairInProperSet(0, u"flair\\meadow"));
    EXPECT_TRUE(Flair().CheckFlairInProperSet(0, u""));
    EXPECT_FALSE(Flair().CheckFlairInProperSet(0, u"flair/rocks"));
    // Chunk 1 mixes the folders flair\meadow and flair/rocks, so no single folder can fit both of
    // its types.
    EXPECT_FALSE(Flair().CheckFlairInProperSet(1, u""));
}

// With no folder given, the lowest type's folder is the reference even when it is empty: a later type's
// folder never takes its place.
TEST_F(FlairAssetsTest, TheLowestTypesFolderIsTheReferenceEvenWhenEmpty)
{
    struct Case
    {
        const char16_t* lowest;
        const char16_t* next;
        bool inOneFolder;
    };
    for (const Case& c : {Case{u"x.nif", u"a\\b.nif", false}, Case{u"x.nif", u"y.nif", true},
                          Case{u"a\\x.nif", u"a/y.nif", true}, Case{u"a\\x.nif", u"b\\y.nif", false}})
    {
        rows.clear();
        Row(4, c.lowest);
        Row(5, c.next);
        // Type 5 is placed first, so a check that took the first instance's folder as reference,
        // and not the lowest id's, would be found out.
        Build(1, 1, {{0, {At(5, 1, 1), At(4, 2, 2)}}});
        // Nothing was delivered or run here: the answer depends on the asset paths in the rows and
        // not on loaded models. The third case also shows that both kinds of slash separate
        // folders alike.
        EXPECT_EQ(Flair().CheckFlairInProperSet(0, u""), c.inOneFolder)
            << std::string(c.lowest, c.lowest + std::char_traits<char16_t>::length(c.lowest));
    }
}

// A type first asked for once every other model has arrived does not hold the flair back, and the chunk
// built meanwhile without it shows it once its model arrives.
TEST_F(FlairAssetsTest, ALateTypeKeepsTheFlairGoingAndShowsOnceItArrives)
{
    Row(1, u"a.nif");
    Row(2, u"b.nif");
    models["a.nif"] = MakeModel("a.dds", 3, 1);
    models["b.nif"] = MakeModel("b.dds", 4, 2);
    Build(1, 1, {{0, {At(1, 1, 1)}}});
    Deliver();
    Flair().Run(0.0f);
    ASSERT_TRUE(Flair().AreAssetsLoaded());
    ASSERT_EQ(Flair().GetChunk(0)->buffers.count(1), 1u);

    TerrainChunk* record = terrain->GetChunk(0);
    ASSERT_NE(record, nullptr);
    record->flairList = FlairInstance::MakeList({At(1, 1, 1), At(2, 2, 2)});
    Flair().SetChunk(0, *record);
    // Type 1 is already loaded and is not asked for again; the single open request is for type 2,
    // whose row existed all along but which no chunk used until now.
    ASSERT_EQ(requests.size(), 1u);
    // Must stay true with a request open, or the flair already on screen would stop being updated
    // until the late model came in.
    EXPECT_TRUE(Flair().AreAssetsLoaded());
    Flair().Run(0.0f);
    EXPECT_EQ(Buffer(0, 1, 0).usedVertices, 3);
    EXPECT_EQ(Flair().GetChunk(0)->buffers.count(2), 0u);

    Deliver();
    // The chunk is neither set again nor marked dirty by the case, so the arrival of the model
    // itself has to cause the rebuild.
    Flair().Run(0.0f);
    ASSERT_EQ(Flair().GetChunk(0)->buffers.count(2), 1u);
    EXPECT_EQ(Buffer(0, 2, 0).usedVertices, 4);
    EXPECT_EQ(Buffer(0, 1, 0).usedVertices, 3);
}
