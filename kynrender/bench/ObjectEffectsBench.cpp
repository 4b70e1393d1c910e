// The object render effects, each against the plain work it cannot do with less: one frame of the glint
// and glow attribute passes over 200 objects of 20 geometries against a walk of the same trees with one
// hash look-up per geometry; 100 drop shadows placed on the physics stand-in against 100 bare ray casts; and
// one frame of a 1,024-section trail against a copy of its vertex bytes. Printed as ratios after the table.
#include "FunctionNeighbour.h"

#include "kynrender/EffectCheapDropShadow.h"
#include "kynrender/EffectColorGlow.h"
#include "kynrender/EffectShinyGlint.h"
#include "kynrender/EffectTrail.h"
#include "kynrender/ShaderObjectData.h"
#include "kynrender/TrailEditor.h"

#include "database/TMapMappedObjects.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiTriShape.h"
#include "platform/physics/hkBaseSystem.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kObjects = 200;
constexpr int kGeometries = 20;
constexpr int kShadows = 100;
constexpr int kTrailSections = 1024;

NiTriShapePtr MakeTriangle(float y)
{
    const NiPoint3 verts[3] = {{0, y, 0}, {0, y + 1.0f, 0}, {1, y, 0}};
    const unsigned short tris[3] = {0, 1, 2};
    return new NiTriShape(new NiTriShapeData(3, verts, nullptr, nullptr, nullptr, 0, 1, tris));
}

// An object of kGeometries geometries, half of them a level down.
NiNodePtr MakeObject()
{
    NiNodePtr root = new NiNode;
    NiNodePtr inner = new NiNode;
    // Even numbers go to the root and odd ones to the inner node, ten each. With the inner node
    // attached below, the root has eleven children.
    for (int i = 0; i < kGeometries; ++i)
        (i % 2 == 0 ? root : inner)->AttachChild(MakeTriangle(static_cast<float>(i)));
    root->AttachChild(inner);
    return root;
}

using Neighbour = FunctionNeighbour;

void BM_GlintAndGlowPass(benchmark::State& state)
{
    // The interface table is global to the process, so anything an earlier benchmark registered is
    // dropped first.
    GetKYNInterfaceTable().Reset();
    std::vector<NiNodePtr> objects;
    std::vector<std::unique_ptr<RenderEffect>> effects;
    for (int i = 0; i < kObjects; ++i)
    {
        objects.push_back(MakeObject());
        // Each object gets a glint and a glow, which makes 400 effects over 4,000 geometries. The
        // counter after the loop gives the 4,000, not the 8,000 pairs of effect and geometry.
        effects.push_back(std::make_unique<EffectShinyGlint>(objects.back(), 2.0f, 1.0f, NiColorA(1, 1, 1, 1),
                                                             4.0f, 10.0f, 30.0f));
        effects.push_back(std::make_unique<EffectColorGlow>(objects.back(), 1.0f, 0.0f, NiColorA(1, 0, 0, 1),
                                                            0.0f, 1.0f, 0.0f, 0.0f));
    }
    for (auto _ : state)
    {
        for (auto& effect : effects)
        {
            effect->Run(0.016f);
            effect->PreProcess();
        }
    }
    state.counters["geometries"] = kObjects * kGeometries;
}
BENCHMARK(BM_GlintAndGlowPass)->Unit(benchmark::kMicrosecond);

// Goes down the tree depth first and looks up each geometry once. A geometry that is not in the
// table adds 0 but still costs its look-up.
void Walk(NiNode& node, const std::unordered_map<const NiAVObject*, float>& table, float& sum)
{
    for (unsigned int ui = 0; ui < node.GetArrayCount(); ++ui)
    {
        NiAVObject* child = node.GetAt(ui);
        if (auto* geometry = NiDynamicCast<NiGeometry>(child))
        {
            auto found = table.find(geometry);
            sum += found != table.end() ? found->second : 0.0f;
        }
        else if (auto* inner = NiDynamicCast<NiNode>(child))
        {
            Walk(*inner, table, sum);
        }
    }
}

// The floor of a pass: the same trees walked, one hash look-up per geometry, twice (two effects).
void BM_WalkWithOneLookupPerGeometry(benchmark::State& state)
{
    std::vector<NiNodePtr> objects;
    std::unordered_map<const NiAVObject*, float> table;
    for (int i = 0; i < kObjects; ++i)
    {
        objects.push_back(MakeObject());
        NiNode& root = *objects.back();
        // Only the root's direct children are entered, the inner node among them, so ten look-ups
        // per object hit and the ten below the inner node miss. One iteration thus sums to 2 * 200
        // * 10 = 4,000.
        for (unsigned int ui = 0; ui < root.GetArrayCount(); ++ui)
            table[root.GetAt(ui)] = 1.0f;
    }
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int pass = 0; pass < 2; ++pass)
            for (const NiNodePtr& object : objects)
                Walk(*object, table, sum);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WalkWithOneLookupPerGeometry)->Unit(benchmark::kMicrosecond);

// A game world of one flat 65 x 65 terrain slot at height 0.
class FlatWorld
{
public:
    FlatWorld()
    {
        // The physics base system has to be up before world.init creates anything on it. The error
        // callback discards its messages.
        hkBaseSystem::init([](uint32_t, const char*) {});
        world.init(31.36f, 10000.0f);
        // 65 * 65 = 4,225 heights, all 0.
        heights.assign(size_t(kGrid) * kGrid, 0.0f);
        world.SetHeightFieldCount(1);
        world.SetHeightField(0, heights.data(), 0.0f, 0.0f, kGrid, kGrid, 1.0f);
    }
    // Unpacks the message into the world's ray cast, which takes the end point before the start
    // point. The hit fields of the message are passed along as the places for the answer, so the
    // caller reads the result from the message.
    bool Cast(PhysicsRaycastMsg& ray)
    {
        return world.Raycast(ray.to, ray.from, ray.hitPoint, ray.hitNormal, ray.hitFraction, ray.hitObject,
                             ray.hitCollisionInfo, ray.collisionInfo);
    }

    static constexpr int kGrid = 65;
    PeGameWorld world;
    std::vector<float> heights;
};

NiPoint3 ShadowPlace(int i)
{
    // A grid of ten by ten places, 6 units apart and 3 above the ground. The row comes from
    // integer division before the cast: place 37 has x = 7 * 6 + 2 = 44 and z = 3 * 6 + 2 = 20.
    // The coordinates run from 2 to 56, inside the terrain slot.
    return NiPoint3(static_cast<float>(i % 10) * 6.0f + 2.0f, 3.0f, static_cast<float>(i / 10) * 6.0f + 2.0f);
}

void BM_DropShadows(benchmark::State& state)
{
    GetKYNInterfaceTable().Reset();
    FlatWorld flat;
    // Answers ray casts from the flat world and refuses every other message. The lambda holds a
    // reference to flat, which is declared earlier and so outlives it.
    Neighbour physics(KYN_INTERFACE_PHYSICS,
                      [&flat](BaseMessage& message) {
                          return message.msgID == PhysicsRaycastMsg::kID &&
                                 flat.Cast(static_cast<PhysicsRaycastMsg&>(message));
                      });
    // These two accept every message without doing anything, so the shadows' requests to them add
    // next to nothing to the time.
    Neighbour resources(KYN_INTERFACE_RESMGR, [](BaseMessage&) { return true; });
    Neighbour render(KYN_INTERFACE_RENDER, [](BaseMessage&) { return true; });
    for (KYNMainInterface* neighbour : {&physics, &resources, &render})
        GetKYNInterfaceTable().RegisterInterface(neighbour);
    std::vector<NiNodePtr> objects;
    std::vector<std::unique_ptr<EffectCheapDropShadow>> shadows;
    for (int i = 0; i < kShadows; ++i)
    {
        objects.push_back(new NiNode);
        objects.back()->SetTranslate(ShadowPlace(i));
        objects.back()->Update(0.0f);
        objects.back()->SetRenderRecord(new ShaderObjectData);
        shadows.push_back(std::make_unique<EffectCheapDropShadow>(objects.back(), 0.0f));
        // A first pass outside the timed loop, so that work done only once per shadow is not
        // measured.
        shadows.back()->PreProcess();
    }
    for (auto _ : state)
    {
        for (auto& shadow : shadows)
            shadow->PreProcess();
    }
    // The shadows go while the neighbours are still registered. The table is reset after that and
    // before the function returns, so it keeps no pointers to these locals.
    shadows.clear();
    GetKYNInterfaceTable().Reset();
}
BENCHMARK(BM_DropShadows)->Unit(benchmark::kMicrosecond);

// The floor of the shadows: the same 100 rays cast straight at the world.
void BM_BareRayCasts(benchmark::State& state)
{
    FlatWorld flat;
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 0; i < kShadows; ++i)
        {
            PhysicsRaycastMsg ray;
            const NiPoint3 at = ShadowPlace(i);
            // Each ray starts 1 above the place and ends 20 below it, from height 4 to -17, and
            // meets the ground after 4 of its 21 units. It uses the collision mask of the shadow
            // effect, so both benchmarks filter alike.
            ray.from = at + NiPoint3(0.0f, 1.0f, 0.0f);
            ray.to = at - NiPoint3(0.0f, 20.0f, 0.0f);
            ray.collisionInfo = EffectCheapDropShadow::kCollisionMask;
            hits += flat.Cast(ray) ? 1 : 0;
        }
        // Using the hit count keeps the compiler from dropping the casts.
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BareRayCasts)->Unit(benchmark::kMicrosecond);

// A trail row of 1,024 sections between two bones, which never narrow or end.
struct TrailBench
{
    TrailBench()
    {
        GetKYNInterfaceTable().Reset();
        // The editor's state is shared as well, and two benchmarks build a TrailBench, so
        // templates left by the previous one are cleared.
        TrailEditor::GetState().ClearTemplates();
        THashColumnValues& columns = row[u"TrailEffects"];
        // This id must equal the number given to EffectTrail below, and the two bone names must
        // match the nodes attached under node.
        columns[u"trailID"].SetInt32(1);
        columns[u"max_particles"].SetInt32(kTrailSections);
        columns[u"bone1"].SetWString(u"a");
        columns[u"bone2"].SetWString(u"b");
        columns[u"textureName"].SetWString(u"t.dds");
        columns[u"colorlifetime"].SetFloat(2.0f);
        columns[u"cardlifetime"].SetFloat(-1.0f);
        columns[u"texWidth"].SetFloat(0.1f);
        for (KYNMainInterface* neighbour : {&objects, &resources, &render})
            GetKYNInterfaceTable().RegisterInterface(neighbour);
        NiNodePtr a = new NiNode;
        a->SetName("a");
        NiNodePtr b = new NiNode;
        b->SetName("b");
        b->SetTranslate(0, 2, 0);
        node->AttachChild(a);
        node->AttachChild(b);
        // Brings the world transforms of the bones up to date before the trail is made and
        // sampled.
        node->Update(0.0f);
        trail = std::make_unique<EffectTrail>(node, 1);
        // Filled to the brim: one section a frame.
        for (int i = 0; i < kTrailSections + 1; ++i)
        {
            // Run comes before PreProcess in each frame, the same order and time step as in
            // BM_TrailFrame. The loop makes 1,025 frames for 1,024 sections, so the timed frames
            // start on a full trail.
            trail->Run(0.01f);
            trail->PreProcess();
        }
    }
    ~TrailBench()
    {
        // The trail is destroyed while the neighbours and the row still exist. The table is reset
        // last, before the neighbours are destroyed as members, so that it does not point to dead
        // objects.
        trail.reset();
        TrailEditor::GetState().ClearTemplates();
        GetKYNInterfaceTable().Reset();
    }

    TMapTableColumns row;
    // Answers the row query with the address of the member row and refuses other messages. As the
    // lambda captures this, the struct has to stay where it was built; its destructor and its
    // unique_ptr leave it neither copyable nor movable.
    Neighbour objects{KYN_INTERFACE_GAMEOBJ, [this](BaseMessage& message)
                      {
                          if (message.msgID != KYNMsg5001::kID)
                              return false;
                          static_cast<KYNMsg5001&>(message).row = &row;
                          return true;
                      }};
    Neighbour resources{KYN_INTERFACE_RESMGR, [](BaseMessage&) { return true; }};
    Neighbour render{KYN_INTERFACE_RENDER, [](BaseMessage&) { return true; }};
    NiNodePtr node = new NiNode;
    std::unique_ptr<EffectTrail> trail;
};

void BM_TrailFrame(benchmark::State& state)
{
    TrailBench bench;
    for (auto _ : state)
    {
        bench.trail->Run(0.01f);
        bench.trail->PreProcess();
    }
    // Reported so that a reader can check that the trail was still full when the timing ended.
    state.counters["sections"] = bench.trail->GetSectionCount();
}
BENCHMARK(BM_TrailFrame)->Unit(benchmark::kMicrosecond);

// The floor of a trail frame: a copy of its vertex bytes (positions and colours).
void BM_CopyTrailVertexBytes(benchmark::State& state)
{
    TrailBench bench;
    // The pointer is taken once, which is enough because the trail is not run again in this
    // benchmark.
    const NiGeometryData* data = bench.trail->GetRibbon()->GetModelData();
    const size_t positions = data->GetVertexCount() * sizeof(NiPoint3);
    const size_t colours = data->GetVertexCount() * sizeof(NiColorA);
    std::vector<unsigned char> copy(positions + colours);
    for (auto _ : state)
    {
        // Positions fill the front of the buffer and colours follow directly. At 12 and 16 bytes a
        // vertex, 1,000 vertices would take 28,000 bytes.
        std::memcpy(copy.data(), data->GetVertices(), positions);
        std::memcpy(copy.data() + positions, data->GetColors(), colours);
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler assume that the buffer is read, so the copies stay in the loop.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyTrailVertexBytes)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Each pair names an effect's benchmark and then its floor. The strings must match the
    // function names given to BENCHMARK, so renaming a function means changing its string here.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_GlintAndGlowPass", "BM_WalkWithOneLookupPerGeometry"},
                                 {"BM_DropShadows", "BM_BareRayCasts"},
                                 {"BM_TrailFrame", "BM_CopyTrailVertexBytes"}});
}
