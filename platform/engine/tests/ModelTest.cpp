/*
 * Loads fixture files through NiModelLoader and NiActorManager and checks the scene graph,
 * skinning and animation events that come out. The loading tests separate two outcomes: a file
 * broken as a whole gives null, while a file with one bad part loads without that part. The
 * animation tests share a pattern: create an actor, register a Recorder for chosen events, set a
 * target sequence, call Update with rising times, then compare the recorded list with
 * ExpectEvents. Only registered event kinds reach the Recorder, so the expected lists depend on
 * the registrations as much as on the times.
 */
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiTriShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Records the events an actor sends.
class Recorder : public NiActorManager::CallbackObject
{
public:
    // m_fCurrent is the time of the update that sent the event. m_fEvent is the time a text key
    // fell on, which can be earlier; the other events have no such time and repeat the update
    // time.
    struct Event
    {
        std::string m_kWhat;
        float m_fCurrent;
        float m_fEvent;
    };
    // The unnamed last float is dropped, as in the other two handlers without text, so no test
    // depends on it.
    void AnimActivated(NiActorManager*, NiActorManager::SequenceID, float fNow, float) override
    {
        m_kEvents.push_back({"activated", fNow, fNow});
    }
    void AnimDeactivated(NiActorManager*, NiActorManager::SequenceID, float fNow, float) override
    {
        m_kEvents.push_back({"deactivated", fNow, fNow});
    }
    // The one handler that stores two different times, which lets a test see that a key passed
    // between two updates keeps its own time.
    void TextKeyEvent(NiActorManager*, NiActorManager::SequenceID, const std::string& kText, float fNow,
                      float fAt) override
    {
        m_kEvents.push_back({kText, fNow, fAt});
    }
    void EndOfSequence(NiActorManager*, NiActorManager::SequenceID, float fNow, float) override
    {
        m_kEvents.push_back({"end of sequence", fNow, fNow});
    }
    std::vector<Event> m_kEvents;
};

// Compares in order, so a right set of events in the wrong order fails too. Times get a tolerance
// because they come from float arithmetic.
void ExpectEvents(const std::vector<Recorder::Event>& kGot, const std::vector<Recorder::Event>& kWant)
{
    // A size mismatch returns from here before the loop could index past the end of kGot. It
    // leaves only this helper; the calling test runs on.
    ASSERT_EQ(kGot.size(), kWant.size());
    for (size_t i = 0; i < kWant.size(); ++i)
    {
        EXPECT_EQ(kGot[i].m_kWhat, kWant[i].m_kWhat) << i;
        EXPECT_NEAR(kGot[i].m_fCurrent, kWant[i].m_fCurrent, 1e-4f) << i;
        EXPECT_NEAR(kGot[i].m_fEvent, kWant[i].m_fEvent, 1e-4f) << i;
    }
}
} // namespace

TEST(Model, EngineNamesResolveToGlb)
{
    // The .nif, .kfm and .kf endings become .glb, also when written in capitals, while the
    // directory and base name keep their case. Other endings pass through unchanged.
    const std::pair<const char*, const char*> akCases[] = {{"art/mesh/brick.nif", "art/mesh/brick.glb"},
                                                           {"Actor.KFM", "Actor.glb"},
                                                           {"anims/walk.kf", "anims/walk.glb"},
                                                           {"keep.glb", "keep.glb"},
                                                           {"textures/wall.dds", "textures/wall.dds"}};
    for (const auto& [pcIn, pcOut] : akCases)
    {
        EXPECT_EQ(NiModelLoader::ResolvePath(pcIn), pcOut);
    }
}

TEST(Model, TexturedQuadLoadsWithNodesAndProperties)
{
    NiNodePtr spRoot = NiModelLoader::LoadModel("fixtures/quad.nif");
    ASSERT_NE(spRoot, nullptr);
    // The cast gives null both for a missing object and for one of another type, so the assert
    // below covers the two cases before the shape is used.
    auto* pkShape = NiDynamicCast<NiTriShape>(spRoot->GetObjectByName("Quad"));
    ASSERT_NE(pkShape, nullptr);
    EXPECT_EQ(pkShape->GetParent()->GetName(), "QuadNode");
    EXPECT_EQ(pkShape->GetVertexCount(), 4u);
    EXPECT_EQ(pkShape->GetTriangleCount(), 2u);
    // Half the diagonal of a square of side 2: sqrt(1 + 1), about 1.4142.
    EXPECT_NEAR(pkShape->GetWorldBound().GetRadius(), std::sqrt(2.0f), 1e-4f);
    NiTexturingProperty* pkTexturing = pkShape->GetPropertyState()->GetTexturing();
    ASSERT_NE(pkTexturing->GetBaseTexture(), nullptr);
    EXPECT_EQ(pkTexturing->GetBaseTexture()->GetWidth(), 2u);
    EXPECT_EQ(pkTexturing->GetMap(NiTexturingProperty::BASE_INDEX)->GetFilterMode(),
              NiTexturingProperty::FILTER_NEAREST);
    // Texture coordinates keep v = 0 at the image's top row.
    EXPECT_EQ(pkShape->GetTextures()[1], NiPoint2(0.0f, 0.0f));
    EXPECT_EQ(pkShape->GetTextures()[0], NiPoint2(0.0f, 1.0f));
}

TEST(Model, MissingOrForeignFilesAreRefused)
{
    EXPECT_EQ(NiModelLoader::LoadModel("fixtures/missing.nif"), nullptr);
    // This file exists but is a texture, so the refusal must come from its content and not from a
    // failed open.
    EXPECT_EQ(NiModelLoader::LoadModel("fixtures/tex_dxt1.dds"), nullptr);
    EXPECT_EQ(NiActorManager::Create("fixtures/missing.kfm"), nullptr);
    // A sequence name that the file lacks gives null; the loader does not fall back to the
    // sequence that is there. Without a name, as in the next call, it returns "Bend".
    EXPECT_EQ(NiModelLoader::LoadSequence("fixtures/skinned.kf", "Run"), nullptr);
    NiControllerSequencePtr spBend = NiModelLoader::LoadSequence("fixtures/skinned.kf");
    ASSERT_NE(spBend, nullptr);
    EXPECT_EQ(spBend->GetName(), "Bend");
}

TEST(Model, BrokenFilesAreRefusedWhole)
{
    // Each file is broken in one way that a reader could otherwise follow out of its bounds or without end.
    const char* const apcFiles[] = {
        "fixtures/bad_text.glb",        // 13 bytes of text
        "fixtures/bad_json_length.glb", // a JSON chunk longer than the file
        "fixtures/bad_bin_length.glb",  // a BIN chunk counting its own header as data
        "fixtures/bad_deep.glb",        // extras nested a hundred deep
        "fixtures/bad_cycle.glb",       // two nodes each the other's child
        "fixtures/bad_image_view.glb",  // an image view past its buffer
        "fixtures/bad_external.glb",    // a buffer in a file outside the model
    };
    for (const char* pcFile : apcFiles)
    {
        // The file name is printed on failure, since the loop would otherwise not tell which
        // fixture was accepted.
        EXPECT_EQ(NiModelLoader::LoadModel(pcFile), nullptr) << pcFile;
    }
    NiModelLoader::Scene kScene;
    // Twelve bytes with nothing after them do not make a model. The null buffer of length zero
    // below must be refused as well, without being read.
    const uint8_t aucHeader[12] = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 12, 0, 0, 0};
    EXPECT_FALSE(NiModelLoader::LoadFromMemory(aucHeader, sizeof(aucHeader), "header.glb", kScene));
    EXPECT_FALSE(NiModelLoader::LoadFromMemory(nullptr, 0, "none.glb", kScene));
    // kScene went through both failed loads, so a failed load must not leave a root behind.
    EXPECT_EQ(kScene.m_spRoot, nullptr);
}

TEST(Model, BrokenPartsAreLeftOutOfTheModel)
{
    // Positions counted beyond their view: the mesh is left out, the node stays.
    NiNodePtr spPositions = NiModelLoader::LoadModel("fixtures/bad_positions.glb");
    ASSERT_NE(spPositions, nullptr);
    EXPECT_EQ(spPositions->GetName(), "QuadNode");
    EXPECT_EQ(spPositions->GetObjectByName("Quad"), nullptr);

    // One index beyond the four vertices drops its triangle; normals whose stride runs past their view and
    // texture coordinates at an offset near 2^64 are left out.
    NiNodePtr spIndices = NiModelLoader::LoadModel("fixtures/bad_indices.glb");
    ASSERT_NE(spIndices, nullptr);
    auto* pkShape = NiDynamicCast<NiTriShape>(spIndices->GetObjectByName("Quad"));
    ASSERT_NE(pkShape, nullptr);
    EXPECT_EQ(pkShape->GetVertexCount(), 4u);
    // The intact quad has two triangles; the bad index costs only the one that uses it.
    EXPECT_EQ(pkShape->GetTriangleCount(), 1u);
    // A left-out array reads as null, so code that uses normals or texture coordinates has to test
    // for it.
    EXPECT_EQ(pkShape->GetNormals(), nullptr);
    EXPECT_EQ(pkShape->GetTextures(), nullptr);
}

TEST(Model, WeightsOnJointsASkinLacksAreDropped)
{
    // The fixture gives each of the four vertices half its weight on a real joint and half on
    // joint 7, in a skin of two bones.
    NiNodePtr spRoot = NiModelLoader::LoadModel("fixtures/bad_joints.glb");
    ASSERT_NE(spRoot, nullptr);
    auto* pkLeg = NiDynamicCast<NiTriShape>(spRoot->GetObjectByName("Leg"));
    ASSERT_NE(pkLeg, nullptr);
    ASSERT_NE(pkLeg->GetSkinInstance(), nullptr);
    EXPECT_EQ(pkLeg->GetSkinInstance()->GetBoneCount(), 2u);
    const auto& kWeights = pkLeg->GetSkinInstance()->GetVertexWeights();
    ASSERT_EQ(kWeights.size(), 4u);
    // Joint 7 does not exist: its half is gone, the half on an existing joint stays.
    for (size_t ui = 0; ui < kWeights.size(); ++ui)
    {
        float fTotal = 0.0f;
        for (int iSlot = 0; iSlot < 4; ++iSlot)
        {
            fTotal += kWeights[ui].m_afWeights[iSlot];
            // Slots of zero weight are passed over, because their bone index has no effect. Of the
            // used slots, vertices 0 and 1 must name bone 0 and vertices 2 and 3 bone 1.
            if (kWeights[ui].m_afWeights[iSlot] > 0.0f)
            {
                EXPECT_EQ(kWeights[ui].m_aucBones[iSlot], ui < 2 ? 0 : 1) << ui;
            }
        }
        // The weight that is left is not scaled back up to 1.
        EXPECT_FLOAT_EQ(fTotal, 0.5f) << ui;
    }
    // This mesh still loads as a plain shape, just without a skin instance.
    auto* pkLoose = NiDynamicCast<NiTriShape>(spRoot->GetObjectByName("LooseLegMesh"));
    ASSERT_NE(pkLoose, nullptr);
    EXPECT_EQ(pkLoose->GetSkinInstance(), nullptr);
}

TEST(Model, SkinnedActorBendsAndDeliversTextKeysAtTheirTimes)
{
    NiActorManagerPtr spActor = NiActorManager::Create("fixtures/skinned.kfm");
    ASSERT_NE(spActor, nullptr);
    NiActorManager::SequenceID eBend = spActor->FindSequenceID("Bend");
    ASSERT_EQ(eBend, 0u);
    EXPECT_EQ(spActor->FindSequenceID("Run"), NiActorManager::INVALID_SEQUENCE_ID);
    NiControllerSequence* pkBend = spActor->GetSequence(eBend);
    EXPECT_FLOAT_EQ(pkBend->GetEndKeyTime(), 1.0f);
    EXPECT_EQ(pkBend->GetCycleType(), NiControllerSequence::LOOP);

    Recorder kRecorder;
    spActor->SetCallbackObject(&kRecorder);
    // Text keys are asked for on any sequence, activation on Bend alone. End and deactivation
    // events are not registered, so they may not show up in the list below.
    spActor->RegisterCallback(NiActorManager::TEXT_KEY_EVENT, NiActorManager::ANY_SEQUENCE_ID);
    spActor->RegisterCallback(NiActorManager::ANIM_ACTIVATED, eBend);
    // An unknown id is refused and sends no event: the recorded list starts with the activation of
    // Bend.
    EXPECT_FALSE(spActor->SetTargetAnimation(7));
    ASSERT_TRUE(spActor->SetTargetAnimation(eBend));
    // The first update sets the sequence's start, so its local time is the update time minus 10.
    // The footstep key at 0.5 falls on 10.5, no key lies at 10.3 or 10.6, and 11.0 reaches the end
    // at 1.0, where "end" and the next round's "start" arrive in the same update.
    const float afTimes[] = {10.0f, 10.3f, 10.5f, 10.6f, 11.0f};
    for (float f : afTimes)
    {
        spActor->Update(f);
    }
    EXPECT_EQ(spActor->GetCurrentAnimation(), eBend);
    // Keys are sent by the update that passes them, stamped with the time they fell on; the loop wraps at 1
    // s.
    ExpectEvents(kRecorder.m_kEvents, {{"activated", 10.0f, 10.0f},
                                       {"start", 10.0f, 10.0f},
                                       {"KVAE: footstep", 10.5f, 10.5f},
                                       {"end", 11.0f, 11.0f},
                                       {"start", 11.0f, 11.0f}});

    // Half way the knee has turned 45 degrees; the skinned tip follows it.
    spActor->Update(11.5f);
    auto* pkLeg = NiDynamicCast<NiTriShape>(spActor->GetNIFRoot()->GetObjectByName("Leg"));
    ASSERT_NE(pkLeg, nullptr);
    ASSERT_NE(pkLeg->GetSkinInstance(), nullptr);
    const NiPoint3* pkVerts = pkLeg->GetRenderVertices();
    // The angle is pi / 4. The tip rests at (0.1, 2) and turns about the knee at (0, 1), so its
    // offset (0.1, 1) becomes (0.1c - s, 0.1s + c): x is about -0.636 and y about 1.778. Vertex 0
    // lies below the knee and must stay where it was.
    float c = std::cos(0.7853982f), s = std::sin(0.7853982f);
    EXPECT_NEAR(pkVerts[2].x, 0.1f * c - s, 1e-4f);
    EXPECT_NEAR(pkVerts[2].y, 1.0f + 0.1f * s + c, 1e-4f);
    EXPECT_NEAR(pkVerts[0].x, -0.1f, 1e-5f);
    EXPECT_NEAR(pkVerts[0].y, 0.0f, 1e-5f);
    // The bound has to follow the skinned vertices; one kept from the rest pose could miss the
    // moved tip.
    EXPECT_TRUE(pkLeg->GetWorldBound().Contains(pkVerts[2]));
}

TEST(Model, PrefixMatchingFrequencyAndEndOfClampedSequence)
{
    NiActorManagerPtr spActor = NiActorManager::Create("fixtures/skinned.kfm");
    ASSERT_NE(spActor, nullptr);
    NiControllerSequence* pkBend = spActor->GetSequence(0);
    pkBend->SetCycleType(NiControllerSequence::CLAMP);
    EXPECT_FALSE(pkBend->SetFrequency(-1.0f));
    // NaN needs its own check, since a plain "less than zero" comparison is false for it.
    EXPECT_FALSE(pkBend->SetFrequency(std::nanf("")));
    ASSERT_TRUE(pkBend->SetFrequency(2.0f));
    // One second of keys played at double speed.
    EXPECT_FLOAT_EQ(pkBend->GetDuration(), 0.5f);
    Recorder kRecorder;
    spActor->SetCallbackObject(&kRecorder);
    // The prefix lets through only keys whose text begins with it, so "start" and "end" are not
    // recorded.
    spActor->RegisterCallback(NiActorManager::TEXT_KEY_EVENT, 0, "KVAE: ");
    spActor->RegisterCallback(NiActorManager::END_OF_SEQUENCE, 0);
    spActor->RegisterCallback(NiActorManager::ANIM_DEACTIVATED, NiActorManager::ANY_SEQUENCE_ID);
    spActor->SetTargetAnimation(0);
    // Local time is twice the update time. The update at 0.3 stands at 0.6 and has passed the key
    // at 0.5, which fell on 0.25. The one at 0.6 would stand at 1.2, so the clamped sequence ends
    // there; the one at 0.9 must not report the end again.
    const float afTimes[] = {0.0f, 0.3f, 0.6f, 0.9f};
    for (float f : afTimes)
    {
        spActor->Update(f);
    }
    // The invalid id is a legal target meaning no animation. The change takes effect in the next
    // update, which is why the deactivation is stamped 1.0.
    EXPECT_TRUE(spActor->SetTargetAnimation(NiActorManager::INVALID_SEQUENCE_ID));
    spActor->Update(1.0f);
    EXPECT_EQ(spActor->GetCurrentAnimation(), NiActorManager::INVALID_SEQUENCE_ID);
    EXPECT_EQ(pkBend->GetState(), NiControllerSequence::INACTIVE);
    ExpectEvents(
        kRecorder.m_kEvents,
        {{"KVAE: footstep", 0.3f, 0.25f}, {"end of sequence", 0.6f, 0.6f}, {"deactivated", 1.0f, 1.0f}});
}

TEST(Model, FrequencyZeroHoldsTheFirstPoseForGood)
{
    NiActorManagerPtr spActor = NiActorManager::Create("fixtures/skinned.kfm");
    ASSERT_NE(spActor, nullptr);
    NiControllerSequence* pkBend = spActor->GetSequence(0);
    pkBend->SetCycleType(NiControllerSequence::CLAMP);
    // Zero is accepted, unlike a negative frequency, and makes the duration infinite instead of
    // failing on the division.
    ASSERT_TRUE(pkBend->SetFrequency(0.0f));
    EXPECT_TRUE(std::isinf(pkBend->GetDuration()));
    Recorder kRecorder;
    spActor->SetCallbackObject(&kRecorder);
    spActor->RegisterCallback(NiActorManager::TEXT_KEY_EVENT, NiActorManager::ANY_SEQUENCE_ID);
    spActor->RegisterCallback(NiActorManager::END_OF_SEQUENCE, 0);
    ASSERT_TRUE(spActor->SetTargetAnimation(0));
    // The shape needs one update before its vertices are read, so that they hold the first pose.
    spActor->Update(10.0f);
    auto* pkLeg = NiDynamicCast<NiTriShape>(spActor->GetNIFRoot()->GetObjectByName("Leg"));
    ASSERT_NE(pkLeg, nullptr);
    // Copied by value, because later updates may rewrite the vertices in place and the comparison
    // would then be with itself.
    const NiPoint3 kFirst = pkLeg->GetRenderVertices()[2];
    for (float f : {10.5f, 11.5f, 40.0f})
    {
        spActor->Update(f);
    }
    // Still the unbent leg of the first key: the half-way pose would have the tip turned 45 degrees.
    const NiPoint3 kNow = pkLeg->GetRenderVertices()[2];
    EXPECT_NEAR(kNow.x, kFirst.x, 1e-5f);
    EXPECT_NEAR(kNow.y, kFirst.y, 1e-5f);
    // The rest position of the tip; bent half way it would be about -0.636.
    EXPECT_NEAR(kNow.x, 0.1f, 1e-4f);
    // Even 30 seconds after the start a held sequence has not ended, so it stays the current
    // animation and no end event is sent.
    EXPECT_FALSE(pkBend->HasReachedEnd());
    EXPECT_EQ(spActor->GetCurrentAnimation(), 0u);
    // Only the keys on the held frame pass, once, stamped with the update that reached them.
    ExpectEvents(kRecorder.m_kEvents, {{"start", 10.0f, 10.0f}});
}
