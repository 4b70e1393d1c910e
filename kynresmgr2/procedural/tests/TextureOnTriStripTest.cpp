/*
 * Checks textured squares and ribbons: their placement, the sharing of geometry between them and
 * the life of their texture request. Build() makes a square whose size, place and turn come from
 * its node, while Init() takes a ribbon's points as they are. Either one works once per object
 * until Shutdown(). FakeServices keeps the completion callback of each request, so a case decides
 * when a texture arrives, even after the strip has gone. LoggedLines collects the warnings, and
 * Take() empties it, so each count covers what was logged since the last one.
 */
#include "FakeServices.h"

#include "kynresmgr2/TextureOnTriStrip.h"

#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The strip's corners in world space.
std::vector<NiPoint3> WorldCorners(const TextureOnTriStrip& k)
{
    std::vector<NiPoint3> kOut;
    // The vertices alone do not tell squares apart, as squares of one colour share them; only the
    // node's world transform adds size, turn and place.
    const NiTransform& t = k.GetNode()->GetWorldTransform();
    for (unsigned short us = 0; us < k.GetStrip()->GetVertexCount(); ++us)
    {
        kOut.push_back(t * k.GetStrip()->GetVertices()[us]);
    }
    return kOut;
}
} // namespace

TEST(TextureOnTriStrip, SquareLiesAcrossItsDirectionAroundItsPosition)
{
    struct Case
    {
        NiPoint3 m_kNormal;
        NiPoint3 m_kFacing;
    };
    // The direction needs no unit length: (0, 0, 3) faces (0, 0, 1). A zero direction falls back
    // to straight up, and straight down is tried as the exact opposite of that.
    const Case akCases[] = {{{0, 0, 3}, {0, 0, 1}},
                            {{1, 1, 0}, {0.70710677f, 0.70710677f, 0}},
                            {{0, 0, 0}, {0, 1, 0}},
                            {{0, -1, 0}, {0, -1, 0}}};
    for (const Case& c : akCases)
    {
        // Packs the facing into one number to name the case: (0, 1, 0) gives 10, (0, 0, 1) gives 1
        // and (0, -1, 0) gives -10.
        SCOPED_TRACE(c.m_kFacing.x * 100 + c.m_kFacing.y * 10 + c.m_kFacing.z);
        TextureOnTriStripPtr sp = new TextureOnTriStrip;
        const NiPoint3 kCentre(5, 6, 7);
        ASSERT_TRUE(sp->Build(1, 2.0f, kCentre, c.m_kNormal, u"", NiColorA(1, 1, 1, 1)));
        auto kCorners = WorldCorners(*sp);
        ASSERT_EQ(kCorners.size(), 4u);
        NiPoint3 kSum;
        for (const NiPoint3& k : kCorners)
        {
            // An offset at right angles to the facing has a dot product of 0, so each corner lies
            // in the square's plane.
            EXPECT_NEAR((k - kCentre).Dot(c.m_kFacing), 0.0f, 1e-4f);
            // With a side of 2, each corner is half a diagonal from the centre: the square root of
            // 1 + 1.
            EXPECT_NEAR((k - kCentre).Length(), std::sqrt(2.0f), 1e-4f);
            kSum += k;
        }
        EXPECT_NEAR((kSum * 0.25f - kCentre).Length(), 0.0f, 1e-4f);
        EXPECT_NEAR((kCorners[1] - kCorners[0]).Length(), 2.0f, 1e-4f);
        // The first triangle faces the direction.
        NiPoint3 kFace = (kCorners[1] - kCorners[0]).Cross(kCorners[2] - kCorners[0]);
        // The cross product follows the winding of the corners, so a positive dot product means
        // the front side looks along the facing, not away from it.
        EXPECT_GT(kFace.Dot(c.m_kFacing), 0.0f);
    }
}

TEST(TextureOnTriStrip, BuildsOnceAndUpdatesMoveTheSquare)
{
    TextureOnTriStripPtr sp = new TextureOnTriStrip;
    EXPECT_FALSE(sp->IsBuilt());
    EXPECT_TRUE(sp->IsHidden());
    EXPECT_TRUE(sp->GetNode()->GetAppCulled());
    ASSERT_TRUE(sp->Build(1, 1.0f, NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), u"", NiColorA(1, 0, 0, 1)));
    // A refused second call must leave the first square untouched, which the red colour checked
    // below confirms.
    EXPECT_FALSE(sp->Build(1, 9.0f, NiPoint3(9, 9, 9), NiPoint3(1, 0, 0), u"", NiColorA(0, 1, 0, 1)));
    EXPECT_FALSE(sp->Init(1, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, u"", NiColorA(1, 1, 1, 1)));
    EXPECT_EQ(sp->GetStrip()->GetColors()[0], NiColorA(1, 0, 0, 1));
    // The zero direction turns the square flat, so all corners share y = 10, and a side of 4 puts
    // them at x = -2 or 2.
    sp->Update(4.0f, NiPoint3(0, 10, 0), NiPoint3(0, 0, 0));
    for (const NiPoint3& k : WorldCorners(*sp))
    {
        EXPECT_NEAR(k.y, 10.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(k.x), 2.0f, 1e-4f);
    }
    sp->Show();
    EXPECT_FALSE(sp->IsHidden());
    EXPECT_FALSE(sp->GetNode()->GetAppCulled());
    sp->Hide();
    EXPECT_TRUE(sp->IsHidden());
    EXPECT_TRUE(sp->GetNode()->GetAppCulled());
}

// Squares of one colour draw one geometry whatever their size, turn and place; a square recoloured takes the
// geometry of its new colour, and a colour's geometry is let go with the last square of that colour.
TEST(TextureOnTriStrip, SquaresOfOneColourShareTheirGeometryTillTheLastGoes)
{
    const NiColorA kRed(1, 0, 0, 1);
    const NiColorA kBlue(0, 0, 1, 0.5f);
    TextureOnTriStripPtr spA = new TextureOnTriStrip;
    TextureOnTriStripPtr spB = new TextureOnTriStrip;
    TextureOnTriStripPtr spBlue = new TextureOnTriStrip;
    ASSERT_TRUE(spA->Build(1, 1.0f, NiPoint3(0, 0, 0), NiPoint3::UNIT_Y, u"", kRed));
    // Differs from spA in its first argument, size, place and direction; the colour alone decides
    // that they share.
    ASSERT_TRUE(spB->Build(2, 3.0f, NiPoint3(5, 0, 0), NiPoint3(1, 0, 0), u"", kRed));
    ASSERT_TRUE(spBlue->Build(1, 1.0f, NiPoint3(0, 0, 0), NiPoint3::UNIT_Y, u"", kBlue));
    // Holding a reference here keeps the red geometry alive to the end of the test, so a geometry
    // made later cannot turn up at the same address and pass for it.
    NiTriStripsDataPtr spRed = spA->GetStrip()->GetData();
    EXPECT_NE(spA->GetStrip(), spB->GetStrip()) << "a strip of its own each";
    EXPECT_EQ(spB->GetStrip()->GetData(), spRed.data());
    EXPECT_NE(spBlue->GetStrip()->GetData(), spRed.data());
    EXPECT_EQ(spBlue->GetStrip()->GetColors()[3], kBlue);

    // Moving, resizing or recolouring one leaves the other red one as it was.
    const std::vector<NiPoint3> kBCorners = WorldCorners(*spB);
    spA->Update(4.0f, NiPoint3(0, 10, 0), NiPoint3::UNIT_Y);
    // The recolour swaps spA over to the blue geometry. Writing blue into the shared red one would
    // have changed spB as well.
    spA->SetColor(kBlue);
    EXPECT_EQ(WorldCorners(*spB), kBCorners);
    EXPECT_EQ(spB->GetStrip()->GetColors()[0], kRed);
    EXPECT_EQ(spA->GetStrip()->GetData(), spBlue->GetStrip()->GetData());
    for (const NiPoint3& k : WorldCorners(*spA))
    {
        EXPECT_NEAR(k.y, 10.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(k.x), 2.0f, 1e-4f);
    }

    // The red geometry: held by B's strip, by the share of its colour and by this case.
    EXPECT_EQ(spRed->GetRefCount(), 3u);
    // spA went over to blue above, so spB is the last red square; its strip and the colour's share
    // both let go, and 3 references become 1.
    spB = nullptr;
    EXPECT_EQ(spRed->GetRefCount(), 1u) << "the share went with the last red square";
    TextureOnTriStripPtr spRedAgain = new TextureOnTriStrip;
    ASSERT_TRUE(spRedAgain->Build(1, 1.0f, NiPoint3(0, 0, 0), NiPoint3::UNIT_Y, u"", kRed));
    EXPECT_NE(spRedAgain->GetStrip()->GetData(), spRed.data());
    EXPECT_EQ(spRedAgain->GetStrip()->GetColors()[0], kRed);

    // A ribbon keeps a geometry of its own and recolours that.
    TextureOnTriStripPtr spRibbon = new TextureOnTriStrip;
    ASSERT_TRUE(spRibbon->Init(1, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, u"", kRed));
    // A ribbon's points are its own, so it can be recoloured in place, and the red square built
    // before it must not change.
    spRibbon->SetColor(kBlue);
    for (unsigned short us = 0; us < spRibbon->GetStrip()->GetVertexCount(); ++us)
    {
        EXPECT_EQ(spRibbon->GetStrip()->GetColors()[us], kBlue);
    }
    EXPECT_EQ(spRedAgain->GetStrip()->GetColors()[0], kRed);
}

TEST(TextureOnTriStrip, RibbonNeedsTwoPointPairs)
{
    LoggedLines::Start();
    TextureOnTriStripPtr sp = new TextureOnTriStrip;
    // Three points make one pair and a half. The call is refused with one logged line and leaves
    // the object unbuilt, so the next Init() on it can succeed.
    EXPECT_FALSE(sp->Init(1, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, u"", NiColorA(1, 1, 1, 1)));
    EXPECT_FALSE(sp->IsBuilt());
    EXPECT_EQ(LoggedLines::Take().size(), 1u);
    ASSERT_TRUE(sp->Init(1, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, u"", NiColorA(1, 1, 1, 1)));
    EXPECT_EQ(sp->GetKind(), 1);
    EXPECT_EQ(sp->GetStrip()->GetVertexCount(), 4u);
    // The node stays at the origin, since a ribbon's points are used as given and not moved to a
    // centre.
    EXPECT_EQ(sp->GetNode()->GetTranslate(), NiPoint3(0, 0, 0));
}

TEST(TextureOnTriStrip, TextureIsRequestedOnceAndReleasedOnce)
{
    FakeServices kServices;
    TextureOnTriStripPtr sp = new TextureOnTriStrip(&kServices);
    const std::u16string kName = u"textures/env/env_build_area_bounds.tga";
    ASSERT_TRUE(sp->Init(1, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, kName, NiColorA(1, 1, 1, 1)));
    // Refused because the strip is built, and it must not ask for the texture a second time.
    sp->Init(1, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, kName, NiColorA(1, 1, 1, 1));
    ASSERT_EQ(kServices.m_kRequests.size(), 1u);
    EXPECT_EQ(kServices.m_kRequests[0].m_kName, kName);
    EXPECT_EQ(sp->GetStrip()->GetProperty(NiProperty::TEXTURING), nullptr);
    // Shown while its texture is on its way, the strip draws nothing yet (not a plain square).
    sp->Show();
    EXPECT_TRUE(sp->GetStrip()->GetAppCulled());
    NiTexturePtr spTexture = NiDynamicTexture::Create(2, 2);
    // Plays the loader's part: only this call puts the texture on the strip and lets it be drawn.
    kServices.m_kRequests[0].m_kDone(spTexture);
    EXPECT_FALSE(sp->GetStrip()->GetAppCulled());
    auto* pkTexturing = static_cast<NiTexturingProperty*>(sp->GetStrip()->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(pkTexturing, nullptr);
    EXPECT_EQ(pkTexturing->GetBaseTexture(), spTexture.data());
    // A late second completion of the same request changes nothing.
    kServices.m_kRequests[0].m_kDone(nullptr);
    EXPECT_NE(sp->GetStrip()->GetProperty(NiProperty::TEXTURING), nullptr);

    // The second Shutdown() and the release of the last reference below must not give the texture
    // back again, so the name stays listed once.
    sp->Shutdown();
    sp->Shutdown();
    EXPECT_EQ(kServices.m_kReleased, (std::vector<std::u16string>{kName}));
    EXPECT_FALSE(sp->IsBuilt());
    sp = nullptr;
    EXPECT_EQ(kServices.m_kReleased.size(), 1u);
}

TEST(TextureOnTriStrip, CompletionsForGoneOrShutDownStripsAreRefused)
{
    LoggedLines::Start();
    FakeServices kServices;
    TextureOnTriStripPtr spGone = new TextureOnTriStrip(&kServices);
    ASSERT_TRUE(spGone->Build(1, 1.0f, NiPoint3::ZERO, NiPoint3::UNIT_Y, u"a.dds", NiColorA(1, 1, 1, 1)));
    spGone = nullptr; // shut down and released by its last reference
    EXPECT_EQ(kServices.m_kReleased, (std::vector<std::u16string>{u"a.dds"}));
    NiTexturePtr spTexture = NiDynamicTexture::Create(2, 2);
    // The callback outlives the strip, so it has to find out that its target is gone without
    // touching it, and then only logs.
    kServices.m_kRequests[0].m_kDone(spTexture);
    EXPECT_EQ(LoggedLines::Take(),
              (std::vector<std::string>{"Attempting To Call DELETED TextureOnTriStrip Callback!"}));

    // A texture that cannot be loaded leaves the strip plain, drawn.
    TextureOnTriStripPtr spPlain = new TextureOnTriStrip(&kServices);
    ASSERT_TRUE(spPlain->Build(1, 1.0f, NiPoint3::ZERO, NiPoint3::UNIT_Y, u"c.dds", NiColorA(1, 1, 1, 1)));
    EXPECT_TRUE(spPlain->GetStrip()->GetAppCulled());
    // back() is the newest request. A null texture counts as a failed load: the strip stops
    // waiting and one line is logged.
    kServices.m_kRequests.back().m_kDone(nullptr);
    EXPECT_FALSE(spPlain->GetStrip()->GetAppCulled());
    EXPECT_EQ(LoggedLines::Take().size(), 1u);

    TextureOnTriStripPtr spShut = new TextureOnTriStrip(&kServices);
    ASSERT_TRUE(spShut->Build(1, 1.0f, NiPoint3::ZERO, NiPoint3::UNIT_Y, u"b.dds", NiColorA(1, 1, 1, 1)));
    spShut->Shutdown();
    // Here the object still exists but has been shut down. Its late completion is dropped without
    // a log line, unlike that of a deleted strip, and must not bring the strip back.
    kServices.m_kRequests.back().m_kDone(spTexture);
    EXPECT_EQ(spShut->GetStrip(), nullptr);
    EXPECT_TRUE(LoggedLines::Take().empty());
}
