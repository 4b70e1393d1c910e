/*
 * Checks the spinning marker and the model footprint by reading their scene graphs, with no
 * renderer involved. The marker tests drive Run, SetIntensity and the recorded texture callback,
 * then look at translation, vertex spacing and material alpha. The footprint test compares
 * world-space extents under a turned parent. The helpers cast without checks and rely on the
 * layout being a root, then a node per part, then its geometry as the first child.
 */
#include "FakeServices.h"

#include "kynresmgr2/ModelFootprint.h"
#include "kynresmgr2/SpinningDropEffect.h"

#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiTriShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Answers a position and radius for one object only.
class AnchorServices : public FakeServices
{
public:
    // For any other object both outputs stay untouched, which is what lets the marker keep the
    // translation it passed in.
    bool GetObjectGround(uint64_t uiObjectID, NiPoint3& kPosition, float& fRadius) override
    {
        if (uiObjectID != 42)
        {
            return false;
        }
        kPosition = NiPoint3(3.0f, 1.0f, -2.0f);
        fRadius = 2.5f;
        return true;
    }
};

// Reads the opacity from the material of the built quad, not from the marker's own field, so it
// shows whether a rebuild took place.
float PartAlpha(const SpinningDropEffect& kMarker, unsigned int uiPart)
{
    auto* pkPart = static_cast<NiNode*>(kMarker.GetNode()->GetAt(uiPart));
    auto* pkQuad = static_cast<NiGeometry*>(pkPart->GetAt(0));
    auto* pkMaterial = static_cast<NiMaterialProperty*>(pkQuad->GetProperty(NiProperty::MATERIAL));
    return pkMaterial->GetAlpha();
}

// The world-space x-z extent of a footprint's filled area.
void AreaExtent(const ModelFootprint& kFootprint, NiPoint3& kLow, NiPoint3& kHigh)
{
    auto* pkArea = static_cast<NiNode*>(kFootprint.GetNode()->GetAt(0));
    auto* pkGeometry = static_cast<NiGeometry*>(pkArea->GetAt(0));
    const NiTransform& kWorld = pkGeometry->GetWorldTransform();
    const NiPoint3* pkVertices = pkGeometry->GetVertices();
    // Starting from the first vertex keeps the origin out of the extent; the geometry must have at
    // least one vertex.
    kLow = kHigh = kWorld * pkVertices[0];
    for (unsigned short us = 1; us < pkGeometry->GetVertexCount(); ++us)
    {
        const NiPoint3 kPoint = kWorld * pkVertices[us];
        for (int i = 0; i < 3; ++i)
        {
            kLow[i] = std::min(kLow[i], kPoint[i]);
            kHigh[i] = std::max(kHigh[i], kPoint[i]);
        }
    }
}
} // namespace

TEST(SpinningDropEffect, TurnWrapsPastAFullTurnAndFollowsItsAnchor)
{
    AnchorServices kServices;
    SpinningDropEffectPtr spMarker =
        new SpinningDropEffect(&kServices, u"textures/fx/Small_ground_selected.dds");
    // The constructor makes the one request, and it stays pending, so all the turning below
    // happens without a texture.
    ASSERT_EQ(kServices.m_kRequests.size(), 1u);
    EXPECT_EQ(kServices.m_kRequests[0].m_kName, u"textures/fx/Small_ground_selected.dds");
    spMarker->m_fSpinSpeed = 2.5132742f;
    // Ten frames of 0.3 s: 7.54 rad in all, past one full turn.
    for (int i = 0; i < 10; ++i)
    {
        spMarker->Run(0.3f, uint64_t{42});
    }
    // 7.5398 - 6.2832 leaves about 1.2566; the tolerance covers the rounding gathered over ten
    // additions.
    EXPECT_NEAR(spMarker->m_fAngle, 7.5398226f - SpinningDropEffect::kTwoPi, 1e-4f);
    EXPECT_GE(spMarker->m_fAngle, 0.0f);
    EXPECT_EQ(spMarker->GetNode()->GetTranslate(), NiPoint3(3.0f, 1.0f, -2.0f));
    // The anchor's radius sizes a marker without one of its own: a side of twice 2.5.
    auto* pkQuad = static_cast<NiGeometry*>(static_cast<NiNode*>(spMarker->GetNode()->GetAt(0))->GetAt(0));
    // Vertices 0 and 1 are the ends of an edge along x. They are in model space, so the turn of
    // the root node does not shorten the difference.
    EXPECT_NEAR(pkQuad->GetVertices()[1].x - pkQuad->GetVertices()[0].x, 5.0f, 1e-5f);

    // An unknown anchor leaves the marker in place; the turn goes on.
    const float fBefore = spMarker->m_fAngle;
    spMarker->Run(0.1f, uint64_t{7});
    EXPECT_EQ(spMarker->GetNode()->GetTranslate(), NiPoint3(3.0f, 1.0f, -2.0f));
    // A turn of 2.5132742 * 0.1 brings the angle to about 1.508, well short of a wrap, so a plain
    // sum can be expected.
    EXPECT_NEAR(spMarker->m_fAngle, fBefore + 0.25132742f, 1e-5f);

    // A texture arriving after the marker is gone dresses nothing.
    ProceduralServices::TextureDone kLate = std::move(kServices.m_kRequests[0].m_kDone);
    // The callback was moved out first so that it can still be called. Dropping the only reference
    // runs the destructor, which releases the texture name even though the request never
    // completed.
    spMarker = nullptr;
    EXPECT_EQ(kServices.m_kReleased, std::vector<std::u16string>{u"textures/fx/Small_ground_selected.dds"});
    NiPointer<NiTexture> spTexture = NiDynamicTexture::Create(4, 4);
    // Nothing is asserted after this call: the test passes if the callback returns without
    // touching the destroyed marker.
    kLate(spTexture);
}

TEST(SpinningDropEffect, IntensityLightsTheSecondGlowOnlyAboveOne)
{
    FakeServices kServices;
    SpinningDropEffectPtr spMarker =
        new SpinningDropEffect(&kServices, u"textures/fx/Large_ground_selected.dds");
    struct Case
    {
        float m_fValue;
        float m_fFirst;
        float m_fSecond;
    };
    // The values cover a dim first glow, both at full, a split at 1.5 and a negative input. The
    // last case also takes both parts from lit back down to 0.
    const Case akCases[] = {{0.4f, 0.4f, 0.0f}, {2.0f, 1.0f, 1.0f}, {1.5f, 1.0f, 0.5f}, {-3.0f, 0.0f, 0.0f}};
    for (const Case& k : akCases)
    {
        spMarker->SetIntensity(k.m_fValue);
        EXPECT_FLOAT_EQ(spMarker->GetPartIntensity(0), k.m_fFirst) << k.m_fValue;
        EXPECT_FLOAT_EQ(spMarker->GetPartIntensity(1), k.m_fSecond) << k.m_fValue;
        // The stored intensities alone would not prove anything is drawn differently; a
        // SetIntensity that skipped Rebuild would fail here.
        EXPECT_FLOAT_EQ(PartAlpha(*spMarker, 0), k.m_fFirst) << k.m_fValue;
        EXPECT_FLOAT_EQ(PartAlpha(*spMarker, 1), k.m_fSecond) << k.m_fValue;
    }
    // The texture, once loaded, dresses both parts.
    NiPointer<NiTexture> spTexture = NiDynamicTexture::Create(4, 4);
    // The test plays the loader and completes the request while the marker lives, so the callback
    // stores the texture and rebuilds both parts.
    kServices.m_kRequests[0].m_kDone(spTexture);
    EXPECT_TRUE(spMarker->HasTexture());
}

TEST(ModelFootprint, OutlinesTheBoxOnTheGroundUnderATurnedNode)
{
    FakeServices kServices;
    NiNodePtr spModel = new NiNode;
    NiNodePtr spPlacement = new NiNode;
    NiMatrix3 kQuarter;
    kQuarter.MakeYRotation(1.57079632679f);
    spPlacement->SetRotate(kQuarter);
    spPlacement->SetTranslate(NiPoint3(10.0f, 2.0f, 0.0f));
    ModelFootprintPtr spFootprint = new ModelFootprint(&kServices, spModel, NiPoint3(-1.2f, 0.0f, -0.8f),
                                                       NiPoint3(1.2f, 3.0f, 0.8f), NiColorA(0, 1, 0, 0.67f));
    EXPECT_EQ(spFootprint->GetNode()->GetName(), "ModelFootprint");
    EXPECT_EQ(spFootprint->GetModelNode(), spModel);
    // The parent has to be set before the update, or the world transforms read below would lack
    // the quarter turn and the offset.
    spFootprint->SetParent(spPlacement);
    spPlacement->Update(0.0f);
    spFootprint->DoShow();
    EXPECT_EQ(kServices.m_kRender.size(), 1u);

    // 2.4 along x and 1.6 along z, turned a quarter: 1.6 along x and 2.4 along z, flat at the node's height.
    NiPoint3 kLow, kHigh;
    AreaExtent(*spFootprint, kLow, kHigh);
    // In x the half width is now 0.8 about 10, giving 9.2 to 10.8; in z it is 1.2 about 0. The box
    // height of 3 must not show, so both y limits equal the placement's 2.
    EXPECT_NEAR(kLow.x, 9.2f, 1e-4f);
    EXPECT_NEAR(kHigh.x, 10.8f, 1e-4f);
    EXPECT_NEAR(kLow.z, -1.2f, 1e-4f);
    EXPECT_NEAR(kHigh.z, 1.2f, 1e-4f);
    EXPECT_NEAR(kLow.y, 2.0f, 1e-5f);
    EXPECT_NEAR(kHigh.y, 2.0f, 1e-5f);
}
