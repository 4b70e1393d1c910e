/*
 * Builds small trees of nodes and triangles and checks what the scene graph keeps true of them:
 * world transforms and bounds, parenting and cloning, named extra data, shared materials,
 * inherited properties, level-of-detail choice, and the counters, logs and watcher calls that
 * report changes. Local transforms and attached properties reach the world values and property
 * states through Update and UpdateProperties, so the tests call these between a change and its
 * check. The table-driven tests run their steps in order on the same objects, so a step starts
 * from what the earlier ones left. The bound log and the place watcher are static and shared by
 * all objects.
 */
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiFloatsExtraData.h"
#include "platform/engine/NiLODNode.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiSwitchNode.h"
#include "platform/engine/NiTriShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Makes a right triangle in the z = 0 plane with its right angle at the origin and two sides of
// fSize along x and y. For fSize 2 the corners are (0,0,0), (2,0,0) and (0,2,0), which fit a
// sphere round (1,1,0) of radius sqrt 2. The bound checks below depend on this shape.
NiTriShapePtr MakeTriangle(const char* pcName, float fSize = 1.0f)
{
    const NiPoint3 akVerts[3] = {{0, 0, 0}, {fSize, 0, 0}, {0, fSize, 0}};
    const unsigned short ausTris[3] = {0, 1, 2};
    NiTriShapePtr sp =
        new NiTriShape(new NiTriShapeData(3, akVerts, nullptr, nullptr, nullptr, 0, 1, ausTris));
    sp->SetName(pcName);
    return sp;
}

void ExpectNear(const NiPoint3& a, const NiPoint3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST(SceneGraph, WorldTransformsAndBoundsFollowTheTree)
{
    NiNodePtr spRoot = new NiNode;
    NiNodePtr spArm = new NiNode;
    spRoot->AttachChild(spArm);
    NiTriShapePtr spTri = MakeTriangle("tri", 2.0f);
    spArm->AttachChild(spTri);

    spRoot->SetTranslate(10, 0, 0);
    NiMatrix3 kRot;
    kRot.MakeYRotation(1.5707963f);
    spRoot->SetRotate(kRot);
    spRoot->SetScale(2.0f);
    spArm->SetTranslate(0, 0, 1);
    spRoot->Update(0.0f);

    // Arm at local z = 1: scaled by 2, then turned about y (z goes to x), then moved by 10 on x.
    ExpectNear(spArm->GetWorldTranslate(), NiPoint3(12, 0, 0));
    EXPECT_FLOAT_EQ(spTri->GetWorldScale(), 2.0f);
    // The triangle's model bound (centre (1,1,0), radius sqrt 2) lands at the same spot scaled by 2.
    ExpectNear(spTri->GetWorldBound().GetCenter(), kRot * NiPoint3(2, 2, 0) + NiPoint3(12, 0, 0));
    // The centre above comes to (12, 2, -2), as the turn sends (2, 2, 0) to (0, 2, -2). Rotation
    // and translation leave the radius alone, so just the scale counts: sqrt 2 times 2, about
    // 2.83.
    EXPECT_NEAR(spTri->GetWorldBound().GetRadius(), 2.0f * std::sqrt(2.0f), 1e-4f);

    // A second leaf far away widens every ancestor's bound; moving it later updates them again.
    NiTriShapePtr spFar = MakeTriangle("far");
    spRoot->AttachChild(spFar);
    spFar->SetTranslate(0, 50, 0);
    spRoot->Update(0.0f);
    EXPECT_TRUE(spRoot->GetWorldBound().Contains(spFar->GetWorldBound().GetCenter()));
    EXPECT_TRUE(spRoot->GetWorldBound().Contains(spTri->GetWorldBound().GetCenter()));
    spFar->SetTranslate(0, 500, 0);
    // Just the leaf is updated, so the root's bound can grow only if the update also climbs to the
    // ancestors. Under the root's scale of 2 the leaf goes to y = 1000 while the other triangle
    // stays near y = 2, which needs a radius of about 500. With the old place at y = 100 it would
    // be about 50.
    spFar->Update(0.0f);
    EXPECT_GT(spRoot->GetWorldBound().GetRadius(), 400.0f);
}

TEST(SceneGraph, ReparentingDetachingAndCloning)
{
    NiNodePtr spA = new NiNode, spB = new NiNode;
    NiTriShapePtr spTri = MakeTriangle("leaf");
    spA->AttachChild(spTri);
    // A child has one parent at a time: attaching the leaf to the second node takes it out of the
    // first, with no DetachChild in between.
    spB->AttachChild(spTri);
    EXPECT_EQ(spTri->GetParent(), spB.data());
    EXPECT_EQ(spA->GetChildCount(), 0u);
    EXPECT_EQ(spB->GetObjectByName("leaf"), spTri.data());

    spB->SetName("b");
    spB->AddExtraData("glow", new NiFloatExtraData(0.5f));
    NiObjectPtr spCopy = spB->Clone();
    auto* pkCopy = NiDynamicCast<NiNode>(spCopy.data());
    ASSERT_NE(pkCopy, nullptr);
    EXPECT_EQ(pkCopy->GetName(), "b");
    auto* pkLeafCopy = NiDynamicCast<NiTriShape>(pkCopy->GetObjectByName("leaf"));
    ASSERT_NE(pkLeafCopy, nullptr);
    // The copy is deep as far as nodes go: the leaf is copied too, and its parent link points into
    // the new tree, not back to spB.
    EXPECT_NE(pkLeafCopy, spTri.data());
    EXPECT_EQ(pkLeafCopy->GetParent(), pkCopy);
    // Geometry data is shared between a clone and its original.
    EXPECT_EQ(pkLeafCopy->GetModelData(), spTri->GetModelData());

    NiAVObjectPtr spOut = spB->DetachChild(spTri);
    EXPECT_EQ(spOut.data(), spTri.data());
    EXPECT_EQ(spTri->GetParent(), nullptr);
    // Detaching empties the child's slot but keeps the slot in the array, so the array count stays
    // 1 here.
    EXPECT_EQ(spB->GetArrayCount(), 1u);
    // With true as the second argument the new child goes into the slot left empty, so the array
    // does not grow to 2.
    spB->AttachChild(MakeTriangle("again"), true);
    EXPECT_EQ(spB->GetArrayCount(), 1u);
}

TEST(SceneGraph, ExtraDataByName)
{
    NiNodePtr spNode = new NiNode;
    const float afVec[4] = {1, 2, 3, 4};
    EXPECT_TRUE(spNode->AddExtraData("attr_fadeEffectAlphaValue", new NiFloatExtraData(0.25f)));
    EXPECT_TRUE(spNode->AddExtraData("attr_vec", new NiFloatsExtraData(4, afVec)));
    EXPECT_TRUE(spNode->AddExtraData("attr_tint", new NiColorExtraData(NiColorA(1, 0, 0, 1))));
    // A second datum of a taken name is refused and leaves the first in place.
    EXPECT_FALSE(spNode->AddExtraData("attr_fadeEffectAlphaValue", new NiFloatExtraData(9.0f)));
    // This overload takes the name from the datum itself, and a datum made without one is refused.
    EXPECT_FALSE(spNode->AddExtraData(new NiFloatExtraData(1.0f)));

    auto* pkFade = NiDynamicCast<NiFloatExtraData>(spNode->GetExtraData("attr_fadeEffectAlphaValue"));
    ASSERT_NE(pkFade, nullptr);
    EXPECT_FLOAT_EQ(pkFade->GetValue(), 0.25f);
    auto* pkVec = NiDynamicCast<NiFloatsExtraData>(spNode->GetExtraData("attr_vec"));
    ASSERT_NE(pkVec, nullptr);
    EXPECT_FLOAT_EQ(pkVec->GetValue(3), 4.0f);
    // Four values were given, so the valid indices run from 0 to 3. Index 4 is turned down through
    // the return value.
    EXPECT_FALSE(pkVec->SetValue(4, 1.0f));
    EXPECT_EQ(NiDynamicCast<NiColorExtraData>(spNode->GetExtraData("attr_tint"))->GetValue(),
              NiColorA(1, 0, 0, 1));
    EXPECT_TRUE(spNode->RemoveExtraData("attr_vec"));
    EXPECT_EQ(spNode->GetExtraData("attr_vec"), nullptr);
}

// The count of extra data edits moves with every addition and removal, and with nothing that was refused.
TEST(SceneGraph, ExtraDataEditsCountWhatChangedTheList)
{
    NiNodePtr sp = new NiNode;
    NiFloatExtraDataPtr spFade = new NiFloatExtraData(1.0f, "fade");
    struct Step
    {
        const char* what;
        std::function<void()> edit;
        bool counted;
    };
    // The steps build on one another: the refusal needs "fade" already on the node, and the
    // clearing needs the "glow" added just before it, so their order matters.
    const Step aSteps[] = {
        {"added", [&] { sp->AddExtraData(spFade); }, true},
        {"a second of the name refused", [&] { sp->AddExtraData(new NiFloatExtraData(2.0f, "fade")); },
         false},
        {"a value written", [&] { spFade->SetValue(0.5f); }, false},
        {"an unknown name removed", [&] { sp->RemoveExtraData("none"); }, false},
        {"removed", [&] { sp->RemoveExtraData("fade"); }, true},
        {"added by name", [&] { sp->AddExtraData("glow", new NiFloatExtraData(1.0f)); }, true},
        {"all cleared", [&] { sp->RemoveAllExtraData(); }, true},
    };
    for (const Step& kStep : aSteps)
    {
        SCOPED_TRACE(kStep.what);
        const unsigned int uiBefore = sp->GetExtraDataEdits();
        kStep.edit();
        // The check is whether the counter moved, not by how much, so an edit is free to advance
        // it by more than one.
        EXPECT_EQ(sp->GetExtraDataEdits() != uiBefore, kStep.counted);
    }
}

TEST(SceneGraph, MaterialsAreSharedByTechniqueName)
{
    NiSingleShaderMaterialPtr spA = NiSingleShaderMaterial::Create("Technique_Brick_Opaque");
    NiSingleShaderMaterialPtr spB = NiSingleShaderMaterial::Create("Technique_Brick_Opaque");
    NiSingleShaderMaterialPtr spC = NiSingleShaderMaterial::Create("Technique_Brick_Alpha");
    ASSERT_NE(spA, nullptr);
    EXPECT_EQ(spA.data(), spB.data());
    EXPECT_NE(spA.data(), spC.data());
    EXPECT_EQ(NiMaterial::GetMaterial("Technique_Brick_Alpha"), spC.data());
    EXPECT_EQ(NiSingleShaderMaterial::Create(""), nullptr);

    NiTriShapePtr spTri = MakeTriangle("t");
    EXPECT_TRUE(spTri->ApplyAndSetActiveMaterial(spA));
    EXPECT_TRUE(spTri->ApplyAndSetActiveMaterial(spC));
    // spB is the same object as spA, so this third call finds it in the list and makes it active
    // again: the count stays 2, not 3.
    EXPECT_TRUE(spTri->ApplyAndSetActiveMaterial(spB));
    EXPECT_EQ(spTri->GetMaterialCount(), 2u);
    EXPECT_EQ(spTri->GetActiveMaterial(), spA.data());

    // Once nothing holds it, the name is free and a new request makes a fresh material.
    spTri = nullptr;
    // The triangle's list held this material as well as spC, so both have to let go before the
    // name is free. The look-up by name therefore keeps no material alive.
    spC = nullptr;
    EXPECT_EQ(NiMaterial::GetMaterial("Technique_Brick_Alpha"), nullptr);
}

// The active material is kept beside its index: every change of the list or of the choice is seen, by the
// geometry and by a copy made of it.
TEST(SceneGraph, TheActiveMaterialFollowsEveryChangeOfTheMaterials)
{
    NiSingleShaderMaterialPtr spA = NiSingleShaderMaterial::Create("Technique_Brick_Opaque");
    NiSingleShaderMaterialPtr spB = NiSingleShaderMaterial::Create("Technique_Brick_Alpha");
    ASSERT_NE(spA, nullptr);
    ASSERT_NE(spB, nullptr);
    NiTriShapePtr spTri = MakeTriangle("t");
    EXPECT_EQ(spTri->GetActiveMaterial(), nullptr);
    ASSERT_TRUE(spTri->ApplyAndSetActiveMaterial(spA));
    EXPECT_EQ(spTri->GetActiveMaterial(), spA.data());
    ASSERT_TRUE(spTri->ApplyAndSetActiveMaterial(spB));
    EXPECT_EQ(spTri->GetActiveMaterial(), spB.data());
    // SetActiveMaterial chooses among materials already applied, while ApplyAndSetActiveMaterial
    // adds one if needed and then chooses it. Both materials are in the list here, so the call
    // succeeds.
    ASSERT_TRUE(spTri->SetActiveMaterial(spA));
    EXPECT_EQ(spTri->GetActiveMaterial(), spA.data());
    // A material not applied leaves the choice as it was.
    NiSingleShaderMaterialPtr spC = NiSingleShaderMaterial::Create("Technique_Brick_Glow");
    ASSERT_NE(spC, nullptr);
    EXPECT_FALSE(spTri->SetActiveMaterial(spC));
    EXPECT_EQ(spTri->GetActiveMaterial(), spA.data());
    // Removing another material keeps the active one, removing the active one leaves none.
    ASSERT_TRUE(spTri->RemoveMaterial(spB));
    EXPECT_EQ(spTri->GetActiveMaterial(), spA.data());
    ASSERT_TRUE(spTri->ApplyAndSetActiveMaterial(spB));
    // Copied while spB is active, so that taking spB off the original afterwards tells the two
    // apart: the copy has its own list and its own choice.
    NiObjectPtr spCopy = spTri->Clone();
    auto* pkCopy = NiDynamicCast<NiTriShape>(spCopy.data());
    ASSERT_NE(pkCopy, nullptr);
    EXPECT_EQ(pkCopy->GetActiveMaterial(), spB.data());
    ASSERT_TRUE(spTri->RemoveMaterial(spB));
    EXPECT_EQ(spTri->GetActiveMaterial(), nullptr);
    EXPECT_EQ(pkCopy->GetActiveMaterial(), spB.data());
    // Null is a valid choice here: the call succeeds and leaves the geometry with no active
    // material.
    ASSERT_TRUE(pkCopy->SetActiveMaterial(nullptr));
    EXPECT_EQ(pkCopy->GetActiveMaterial(), nullptr);
}

TEST(SceneGraph, PropertiesOfTheNearestAncestorWin)
{
    NiNodePtr spRoot = new NiNode, spInner = new NiNode;
    NiTriShapePtr spTri = MakeTriangle("t");
    spRoot->AttachChild(spInner);
    spInner->AttachChild(spTri);
    NiAlphaPropertyPtr spRootAlpha = new NiAlphaProperty, spInnerAlpha = new NiAlphaProperty;
    NiZBufferPropertyPtr spZ = new NiZBufferProperty;
    spRoot->AttachProperty(spRootAlpha);
    spRoot->AttachProperty(spZ);
    spInner->AttachProperty(spInnerAlpha);
    // Updating from the root carries the states down to the leaf. The inner node's alpha property
    // hides the root's, the root's depth property passes through as nothing nearer replaces it,
    // and stencil, attached nowhere, falls back to the default for its type.
    spRoot->UpdateProperties();
    EXPECT_EQ(spTri->GetPropertyState()->GetAlpha(), spInnerAlpha.data());
    EXPECT_EQ(spTri->GetPropertyState()->GetZBuffer(), spZ.data());
    EXPECT_EQ(spTri->GetPropertyState()->GetStencil(), NiPropertyState::GetDefault(NiProperty::STENCIL));

    // A property of the same type replaces the attached one; updating only the leaf still sees its ancestors.
    NiAlphaPropertyPtr spOther = new NiAlphaProperty;
    spInner->AttachProperty(spOther);
    EXPECT_EQ(spInner->GetPropertyCount(), 1u);
    // Just the leaf is updated, so it has to gather the properties of the nodes above it without
    // their being updated first.
    spTri->UpdateProperties();
    EXPECT_EQ(spTri->GetPropertyState()->GetAlpha(), spOther.data());
}

// Each property update hands the geometry a state other than the one it had, also when the properties stayed,
// and never rewrites a state something else holds; any change below or above the geometry reaches it.
TEST(SceneGraph, PropertyUpdatesHandOutAnotherStateAndFollowEveryChange)
{
    NiNodePtr spRoot = new NiNode, spInner = new NiNode;
    NiTriShapePtr spTri = MakeTriangle("t");
    spRoot->AttachChild(spInner);
    spInner->AttachChild(spTri);
    NiAlphaPropertyPtr spRootAlpha = new NiAlphaProperty;
    spRoot->AttachProperty(spRootAlpha);
    for (int i = 0; i < 3; ++i)
    {
        const NiPropertyState* pkBefore = spTri->GetPropertyState();
        (i % 2 ? spInner : spRoot)->UpdateProperties();
        EXPECT_NE(spTri->GetPropertyState(), pkBefore) << "update " << i;
        EXPECT_EQ(spTri->GetPropertyState()->GetAlpha(), spRootAlpha.data());
    }
    // This reference keeps the state alive, and spLater gives the updates below something
    // different to write, so a rewritten state would show. Several rounds are run because a scheme
    // that takes states in turn might come back to the held one only after an update or two.
    NiPropertyStatePtr spHeld = spTri->GetPropertyState();
    NiAlphaPropertyPtr spLater = new NiAlphaProperty;
    spInner->AttachProperty(spLater);
    for (int i = 0; i < 3; ++i)
    {
        spRoot->UpdateProperties();
        EXPECT_NE(spTri->GetPropertyState(), spHeld.data());
    }
    EXPECT_EQ(spHeld->GetAlpha(), spRootAlpha.data()) << "a held state keeps what it had";
    // Taken off again so that the table below starts with the root's alpha property as the only
    // one in the tree.
    spInner->DetachProperty(spLater);
    spRoot->UpdateProperties();

    NiAlphaPropertyPtr spInnerAlpha = new NiAlphaProperty, spOwnAlpha = new NiAlphaProperty;
    NiZBufferPropertyPtr spZ = new NiZBufferProperty;
    NiStencilPropertyPtr spStencil = new NiStencilProperty;
    struct Case
    {
        const char* what;
        std::function<void()> change;
        NiAVObject* updated;
        int type;
        NiProperty* expected;
    };
    // Alpha passes through the whole chain: the inner node's replaces the root's, the geometry's
    // own replaces that, and taking them off one at a time brings back the inner node's, the
    // root's and last the default. The update starts at different levels, so a change above the
    // starting object has to be seen as well, as when a depth property goes on the root but
    // spInner is the one updated.
    const Case aCases[] = {
        {"a property on the inner node", [&] { spInner->AttachProperty(spInnerAlpha); }, spRoot,
         NiProperty::ALPHA, spInnerAlpha},
        {"a property of the geometry itself", [&] { spTri->AttachProperty(spOwnAlpha); }, spTri,
         NiProperty::ALPHA, spOwnAlpha},
        {"a new type on the root", [&] { spRoot->AttachProperty(spZ); }, spInner, NiProperty::ZBUFFER, spZ},
        {"the geometry's own taken off", [&] { spTri->DetachProperty(spOwnAlpha); }, spTri, NiProperty::ALPHA,
         spInnerAlpha},
        {"the inner node's taken off", [&] { spInner->DetachProperty(spInnerAlpha); }, spRoot,
         NiProperty::ALPHA, spRootAlpha},
        {"the root's taken off", [&] { spRoot->DetachProperty(spRootAlpha); }, spTri, NiProperty::ALPHA,
         NiPropertyState::GetDefault(NiProperty::ALPHA)},
        {"a property on a node over a node without any", [&] { spRoot->AttachProperty(spStencil); }, spRoot,
         NiProperty::STENCIL, spStencil},
    };
    for (const Case& kCase : aCases)
    {
        SCOPED_TRACE(kCase.what);
        kCase.change();
        kCase.updated->UpdateProperties();
        EXPECT_EQ(spTri->GetPropertyState()->Get(kCase.type), kCase.expected);
    }
    EXPECT_EQ(spTri->GetPropertyState()->GetZBuffer(), spZ.data());
    EXPECT_EQ(spTri->GetPropertyState()->GetStencil(), spStencil.data());
}

TEST(SceneGraph, LodNodePicksChildByAdjustedDistance)
{
    NiLODNodePtr spLod = new NiLODNode;
    spLod->AttachChild(MakeTriangle("near"));
    spLod->AttachChild(MakeTriangle("far"));
    // The range index is the child's index in the order of attachment. The two ranges meet at 10
    // and both triangles sit in the same place, so the adjusted distance alone decides which child
    // is drawn.
    spLod->SetRange(0, 0.0f, 10.0f);
    spLod->SetRange(1, 10.0f, 100.0f);
    spLod->Update(0.0f);

    NiCameraPtr spCamera = new NiCamera;
    spCamera->SetPerspective(1.0f, 1.0f, 0.1f, 1000.0f);
    // At 8 units from the node the distance falls in the range 0 to 10, so the first child is
    // picked.
    spCamera->SetTranslate(-8, 0, 0);
    spCamera->Update(0.0f);
    NiVisibleArray kVisible;
    NiCullingProcess kCuller(&kVisible);
    kCuller.Process(spCamera, spLod, nullptr);
    ASSERT_EQ(kVisible.GetCount(), 1u);
    EXPECT_EQ(kVisible.GetAt(0).GetName(), "near");

    // The adjustment multiplies the distance: 8 times 2 is 16, which falls in 10 to 100, though
    // the camera has not moved.
    spCamera->SetLODAdjust(2.0f);
    kVisible.RemoveAll();
    kCuller.Process(spCamera, spLod, nullptr);
    ASSERT_EQ(kVisible.GetCount(), 1u);
    EXPECT_EQ(kVisible.GetAt(0).GetName(), "far");

    // Switched off, the node keeps showing the level it shows now.
    spLod->SetLODActive(false);
    // Back to a distance of 8, which would pick the near child if the choice were still being
    // made.
    spCamera->SetLODAdjust(1.0f);
    kVisible.RemoveAll();
    kCuller.Process(spCamera, spLod, nullptr);
    ASSERT_EQ(kVisible.GetCount(), 1u);
    EXPECT_EQ(kVisible.GetAt(0).GetName(), "far");
}

TEST(SceneGraph, RenderRecordSlotHoldsOneRecordAndClonesStartWithout)
{
    NiNodePtr spNode = new NiNode;
    NiExtraDataPtr spFirst = new NiExtraData("first");
    spNode->SetRenderRecord(spFirst);
    // One reference is spFirst's and the other the slot's. After the slot takes another record the
    // count falls back to 1, which shows that the old record was released.
    EXPECT_EQ(spFirst->GetRefCount(), 2u);
    spNode->SetRenderRecord(new NiExtraData("second"));
    EXPECT_EQ(spFirst->GetRefCount(), 1u);
    EXPECT_EQ(spNode->GetRenderRecord()->GetName(), "second");
    // The record has a slot of its own and is not listed among the extra data, although it is an
    // NiExtraData.
    EXPECT_EQ(spNode->GetExtraDataSize(), 0u);
    // The record's type kept beside it follows each record set, and an empty slot has none.
    EXPECT_EQ(spNode->GetRenderRecordType(), &NiExtraData::ms_RTTI);
    spNode->SetRenderRecord(new NiFloatExtraData(1.0f, "third"));
    EXPECT_EQ(spNode->GetRenderRecordType(), &NiFloatExtraData::ms_RTTI);
    spNode->SetRenderRecord(nullptr);
    EXPECT_EQ(spNode->GetRenderRecordType(), nullptr);
    // Every record set counts, the same one again and an empty slot too.
    const uint64_t uiEdits = NiAVObject::GetRenderRecordEdits();
    spNode->SetRenderRecord(spFirst);
    spNode->SetRenderRecord(spFirst);
    EXPECT_EQ(NiAVObject::GetRenderRecordEdits(), uiEdits + 2);

    spNode->SetSeparatelySubmitted(true);
    spNode->SetAttachedObjectRoot(true);
    // At this point the slot holds spFirst and both flags are set, so the nulls and false values
    // read from the copy show that cloning leaves them out.
    NiObjectPtr spCopy = spNode->Clone();
    auto* pkCopy = NiDynamicCast<NiNode>(spCopy.data());
    ASSERT_NE(pkCopy, nullptr);
    EXPECT_EQ(pkCopy->GetRenderRecord(), nullptr);
    EXPECT_EQ(pkCopy->GetRenderRecordType(), nullptr);
    EXPECT_FALSE(pkCopy->GetSeparatelySubmitted());
    EXPECT_FALSE(pkCopy->GetAttachedObjectRoot());
}

// A node answers a property look-up by type from its own list: attached, replaced by one of the same type,
// detached, and in a copy of the node.
TEST(SceneGraph, APropertyIsFoundByItsTypeThroughAttachReplaceDetachAndCopy)
{
    NiNodePtr spNode = new NiNode;
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty, spOtherAlpha = new NiAlphaProperty;
    NiMaterialPropertyPtr spMaterial = new NiMaterialProperty;
    NiZBufferPropertyPtr spZ = new NiZBufferProperty;
    spNode->AttachProperty(spAlpha);
    spNode->AttachProperty(spMaterial);
    spNode->AttachProperty(spZ);
    EXPECT_EQ(spNode->GetProperty(NiProperty::ALPHA), spAlpha.data());
    EXPECT_EQ(spNode->GetProperty(NiProperty::MATERIAL), spMaterial.data());
    EXPECT_EQ(spNode->GetProperty(NiProperty::ZBUFFER), spZ.data());
    // A type with nothing attached gives null here, not the default that a property state falls
    // back to.
    EXPECT_EQ(spNode->GetProperty(NiProperty::STENCIL), nullptr);
    spNode->AttachProperty(spOtherAlpha);
    // The new alpha property took the old one's place, so the count stays 3 instead of 4.
    EXPECT_EQ(spNode->GetPropertyCount(), 3u);
    EXPECT_EQ(spNode->GetProperty(NiProperty::ALPHA), spOtherAlpha.data());
    EXPECT_EQ(spNode->DetachProperty(spAlpha), nullptr) << "no longer attached";
    EXPECT_EQ(spNode->DetachProperty(spMaterial), spMaterial.data());
    EXPECT_EQ(spNode->GetProperty(NiProperty::MATERIAL), nullptr);
    EXPECT_EQ(spNode->GetProperty(NiProperty::ZBUFFER), spZ.data());
    NiNodePtr spCopy = NiDynamicCast<NiNode>(spNode->Clone());
    ASSERT_NE(spCopy, nullptr);
    // The copy refers to the same property objects but holds them in a list of its own, so
    // clearing the original below leaves these look-ups working.
    EXPECT_EQ(spCopy->GetProperty(NiProperty::ALPHA), spOtherAlpha.data());
    EXPECT_EQ(spCopy->GetProperty(NiProperty::ZBUFFER), spZ.data());
    EXPECT_EQ(spCopy->GetProperty(NiProperty::MATERIAL), nullptr);
    spNode->RemoveAllProperties();
    EXPECT_EQ(spNode->GetProperty(NiProperty::ALPHA), nullptr);
    EXPECT_EQ(spCopy->GetProperty(NiProperty::ALPHA), spOtherAlpha.data());
}

// A watched object's world bound logs each change, whichever way it comes (set, its own update, a child's
// update widening its ancestors, a switch node's active child), and nothing else does: an unwatched object,
// a bound set to the value it holds, an update that moves nothing.
TEST(SceneGraph, AWatchedObjectLogsEachChangeOfItsWorldBoundAndNothingElse)
{
    NiNodePtr spRoot = new NiNode;
    NiNodePtr spArm = new NiNode;
    NiTriShapePtr spTri = MakeTriangle("tri");
    spRoot->AttachChild(spArm);
    spArm->AttachChild(spTri);
    NiSwitchNodePtr spSwitch = new NiSwitchNode;
    NiTriShapePtr spNear = MakeTriangle("near");
    NiTriShapePtr spFar = MakeTriangle("far");
    spFar->SetTranslate(0, 100, 0);
    spSwitch->AttachChild(spNear);
    spSwitch->AttachChild(spFar);
    spRoot->Update(0.0f);
    spSwitch->Update(0.0f);
    // Watching starts after the first updates, so the bounds worked out for the new trees do not
    // enter the log.
    spRoot->WatchWorldBound();
    spSwitch->WatchWorldBound();
    EXPECT_FALSE(spArm->GetWorldBoundWatched());

    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<const NiAVObject*> logged;
    };
    // The steps depend on their order. The second repeats the bound the first one set, and the
    // fourth repeats an update with nothing left to do, so both must stay silent. Moving there and
    // back in one step gives two entries, because the log records each change and not the net
    // result. The switch node's two children stand 100 apart, so showing the other one moves its
    // bound.
    const std::vector<Step> steps = {
        {"set to another bound", [&] { spRoot->SetWorldBound(NiBound(NiPoint3(5, 0, 0), 3.0f)); }, {spRoot}},
        {"set again to the same", [&] { spRoot->SetWorldBound(NiBound(NiPoint3(5, 0, 0), 3.0f)); }, {}},
        {"its own update puts the children's bound back", [&] { spRoot->Update(0.0f); }, {spRoot}},
        {"an update that moves nothing", [&] { spRoot->Update(0.0f); }, {}},
        {"moved by its own transform",
         [&]
         {
             spRoot->SetTranslate(0, 0, 7);
             spRoot->Update(0.0f);
         },
         {spRoot}},
        {"a grandchild moved and updated alone",
         [&]
         {
             spTri->SetTranslate(3, 0, 0);
             spTri->Update(0.0f);
         },
         {spRoot}},
        {"an unwatched child's bound set",
         [&] { spArm->SetWorldBound(NiBound(NiPoint3(1, 2, 3), 1.0f)); },
         {}},
        {"moved twice and back",
         [&]
         {
             spRoot->SetTranslate(0, 0, 8);
             spRoot->Update(0.0f);
             spRoot->SetTranslate(0, 0, 7);
             spRoot->Update(0.0f);
         },
         {spRoot, spRoot}},
        {"a switch node shows another child",
         [&]
         {
             spSwitch->SetIndex(1);
             spSwitch->Update(0.0f);
         },
         {spSwitch}},
        {"and then none",
         [&]
         {
             spSwitch->SetIndex(-1);
             spSwitch->Update(0.0f);
         },
         {spSwitch}},
        {"turned, which leaves a sphere round its own centre",
         [&]
         {
             NiMatrix3 kTurn;
             kTurn.MakeZRotation(1.0f);
             spSwitch->SetRotate(kTurn);
             spSwitch->Update(0.0f);
         },
         {}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        const uint64_t uiBefore = NiAVObject::GetWatchedBoundMoves();
        step.change();
        // Entries are numbered by the running count, so those of this step go from uiBefore + 1 up
        // to uiBefore plus the number expected. The count is asserted first, since the loop below
        // reads exactly that many.
        ASSERT_EQ(NiAVObject::GetWatchedBoundMoves(), uiBefore + step.logged.size());
        for (size_t i = 0; i < step.logged.size(); ++i)
            EXPECT_EQ(NiAVObject::GetWatchedBoundMoved(uiBefore + 1 + i), step.logged[i]);
    }

    // Watches are counted: watched twice, unwatched once, it still logs; a copy starts unwatched.
    spRoot->WatchWorldBound();
    spRoot->UnwatchWorldBound();
    EXPECT_TRUE(spRoot->GetWorldBoundWatched());
    NiObjectPtr spCopy = spRoot->Clone();
    EXPECT_FALSE(static_cast<NiAVObject*>(spCopy.data())->GetWorldBoundWatched());
    // One watch is left from before the table. The first call ends it and the second finds none;
    // the object must still read as unwatched, so the count may not run below zero.
    spRoot->UnwatchWorldBound();
    spRoot->UnwatchWorldBound();
    EXPECT_FALSE(spRoot->GetWorldBoundWatched());
    uint64_t uiBefore = NiAVObject::GetWatchedBoundMoves();
    spRoot->SetWorldBound(NiBound(NiPoint3(9, 9, 9), 1.0f));
    EXPECT_EQ(NiAVObject::GetWatchedBoundMoves(), uiBefore);

    // The log keeps the last moves, whatever came before them.
    uiBefore = NiAVObject::GetWatchedBoundMoves();
    // The loop runs BOUND_MOVE_LOG_SIZE + 1 times with a new centre each time, one entry more than
    // the log's size. The triangle's move adds another, which makes the + 2 checked below.
    for (uint64_t ui = 0; ui <= NiAVObject::BOUND_MOVE_LOG_SIZE; ++ui)
        spSwitch->SetWorldBound(NiBound(NiPoint3(static_cast<float>(ui), 0, 0), 1.0f));
    // The triangle's update also reaches spArm and spRoot, but neither is watched by now, so it
    // adds a single entry.
    spTri->WatchWorldBound();
    spTri->SetTranslate(4, 0, 0);
    spTri->Update(0.0f);
    const uint64_t uiLast = NiAVObject::GetWatchedBoundMoves();
    EXPECT_EQ(uiLast, uiBefore + NiAVObject::BOUND_MOVE_LOG_SIZE + 2);
    EXPECT_EQ(NiAVObject::GetWatchedBoundMoved(uiLast), spTri);
    EXPECT_EQ(NiAVObject::GetWatchedBoundMoved(uiLast - 1), spSwitch);
    spTri->UnwatchWorldBound();
    spSwitch->UnwatchWorldBound();
}

// A watched object tells the watcher of each real change of its world translation and of its hidden flag,
// wherever it comes from (its own update, a parent's, a placement set from outside, the flag), and of nothing
// else; an unwatched one and a copy of a watched one tell nothing.
TEST(SceneGraph, AWatchedObjectTellsEachChangeOfItsWorldPlaceAndHiddenFlag)
{
    // Static, so that the watcher lambda can reach it without capturing anything.
    static std::vector<const NiAVObject*> s_kTold;
    NiAVObject::SetPlaceWatcher([](NiAVObject& kObject) { s_kTold.push_back(&kObject); });
    NiNodePtr spParent = new NiNode;
    NiNodePtr spChild = new NiNode;
    NiNodePtr spOther = new NiNode;
    spParent->AttachChild(spChild);
    spParent->AttachChild(spOther);
    spParent->Update(0.0f);
    spChild->SetPlaceWatched(true);
    EXPECT_TRUE(spChild->GetPlaceWatched());
    EXPECT_FALSE(spOther->GetPlaceWatched());
    // Shared by the placement steps through their reference captures; the later ones change its
    // translation before they set it again.
    NiTransform kPlaced = NiAVObject::IdentityTransform();
    kPlaced.m_Translate = NiPoint3(4, 5, 6);
    struct Step
    {
        const char* name;
        std::function<void()> change;
        bool told;
    };
    // The watch is on world translation, not on local values. Setting a local translation tells
    // nothing until the update, turning the child in place leaves its translation as it was, and
    // turning the parent swings the child from (2, 3, 0) to about (1.76, 3.96, 0). Zero and minus
    // zero compare equal as floats, yet that step must be told, so the comparison has to be one of
    // bits.
    const Step steps[] = {
        {"updated where it stood", [&] { spParent->Update(0.0f); }, false},
        {"moved itself",
         [&]
         {
             spChild->SetTranslate(1, 0, 0);
             spChild->Update(0.0f);
         },
         true},
        {"moved, not yet updated", [&] { spChild->SetTranslate(2, 0, 0); }, false},
        {"the update of it", [&] { spChild->Update(0.0f); }, true},
        {"turned in place",
         [&]
         {
             NiMatrix3 k;
             k.MakeYRotation(1.0f);
             spChild->SetRotate(k);
             spChild->Update(0.0f);
         },
         false},
        {"the parent moved",
         [&]
         {
             spParent->SetTranslate(0, 3, 0);
             spParent->Update(0.0f);
         },
         true},
        {"the parent turned about the origin",
         [&]
         {
             NiMatrix3 k;
             k.MakeZRotation(0.5f);
             spParent->SetRotate(k);
             spParent->Update(0.0f);
         },
         true},
        {"a placement set from outside", [&] { spChild->SetWorldTransform(kPlaced); }, true},
        {"the same placement again", [&] { spChild->SetWorldTransform(kPlaced); }, false},
        {"to zero",
         [&]
         {
             kPlaced.m_Translate = NiPoint3(0.0f, 5, 6);
             spChild->SetWorldTransform(kPlaced);
         },
         true},
        {"to minus zero, other bits",
         [&]
         {
             kPlaced.m_Translate = NiPoint3(-0.0f, 5, 6);
             spChild->SetWorldTransform(kPlaced);
         },
         true},
        {"hidden", [&] { spChild->SetAppCulled(true); }, true},
        {"hidden again", [&] { spChild->SetAppCulled(true); }, false},
        {"shown", [&] { spChild->SetAppCulled(false); }, true},
        {"the other child moved and hidden",
         [&]
         {
             spOther->SetTranslate(9, 9, 9);
             spOther->Update(0.0f);
             spOther->SetAppCulled(true);
         },
         false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        s_kTold.clear();
        step.change();
        if (step.told)
        {
            ASSERT_FALSE(s_kTold.empty());
            EXPECT_EQ(s_kTold.front(), spChild.data());
            EXPECT_EQ(s_kTold.size(), 1u);
        }
        else
        {
            EXPECT_TRUE(s_kTold.empty());
        }
    }
    s_kTold.clear();
    NiObjectPtr spCopy = spChild->Clone();
    auto* pkCopy = NiDynamicCast<NiNode>(spCopy.data());
    ASSERT_NE(pkCopy, nullptr);
    EXPECT_FALSE(pkCopy->GetPlaceWatched());
    pkCopy->SetAppCulled(false);
    pkCopy->SetTranslate(7, 7, 7);
    pkCopy->Update(0.0f);
    EXPECT_TRUE(s_kTold.empty()) << "a copy is not watched";
    spChild->SetPlaceWatched(false);
    spChild->SetAppCulled(true);
    spChild->SetTranslate(8, 8, 8);
    spChild->Update(0.0f);
    EXPECT_TRUE(s_kTold.empty()) << "no longer watched";
    // The watcher belongs to the class and not to one object, so it is taken off before later
    // tests move their objects.
    NiAVObject::SetPlaceWatcher(nullptr);
}
