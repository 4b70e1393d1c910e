/*
 * Checks how the marquee enters and leaves rendering and how it turns pixel corners into screen
 * fractions. The screen size comes from a callback, so a test can change it between calls.
 */
#include "FakeServices.h"

#include "kynresmgr2/Marquee.h"

#include "platform/engine/NiLines.h"

#include <gtest/gtest.h>

namespace
{
using Call = FakeServices::RenderCall;

TEST(Marquee, StartsOnceAndGoesWithShutdown)
{
    FakeServices services;
    {
        NiPointer<Marquee> marquee = new Marquee(&services, [](int32_t& w, int32_t& h) { w = 800, h = 600; });
        marquee->Startup(2);
        marquee->Startup(2);
        ASSERT_EQ(services.m_kRender.size(), 1u);
        EXPECT_EQ(services.m_kRender[0].m_iPass, 2);
        EXPECT_TRUE(services.m_kRender[0].m_bAdd);
        marquee->Shutdown();
        // Started again so that the destructor has something to undo: the calls are add, remove,
        // add, remove, and index 3 is the last removal.
        marquee->Startup(2);
    }
    // Destroyed while started, it leaves rendering too.
    ASSERT_EQ(services.m_kRender.size(), 4u);
    EXPECT_FALSE(services.m_kRender[3].m_bAdd);
}

TEST(Marquee, TheRectangleIsInFractionsOfTheScreenWithAnyCornerOrder)
{
    FakeServices services;
    int32_t width = 800;
    int32_t height = 400;
    NiPointer<Marquee> marquee =
        new Marquee(&services, [&](int32_t& w, int32_t& h) { w = width, h = height; });
    // On 800 by 400 pixels, x gives 600 / 800 = 0.75 and 200 / 800 = 0.25, y gives 0.25 and 0.75.
    // Neither corner is the minimum on both axes, so each axis must be sorted on its own.
    marquee->SetExtents(NiPoint2(600.0f, 100.0f), NiPoint2(200.0f, 300.0f));
    EXPECT_TRUE(marquee->IsActive());
    EXPECT_EQ(marquee->GetMinimum(), NiPoint2(0.25f, 0.25f));
    EXPECT_EQ(marquee->GetMaximum(), NiPoint2(0.75f, 0.75f));
    auto* loop = NiDynamicCast<NiLines>(marquee->GetNode()->GetAt(0));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetVertexCount(), 5);
    EXPECT_EQ(loop->GetVertices()[2], NiPoint3(0.75f, 0.75f, 0.0f));
    for (int i = 0; i < loop->GetVertexCount(); ++i)
        EXPECT_EQ(loop->GetColors()[i], NiColorA(0.0f, 1.0f, 0.0f, 0.3f)) << i;
    // Without a screen size the rectangle stays; inactive it collapses.
    width = 0;
    // The lambda reads width by reference, so the marquee now sees 0 and cannot divide by it.
    marquee->SetExtents(NiPoint2(0.0f, 0.0f), NiPoint2(10.0f, 10.0f));
    EXPECT_EQ(marquee->GetMaximum(), NiPoint2(0.75f, 0.75f));
    marquee->SetActive(false);
    EXPECT_EQ(marquee->GetMaximum(), marquee->GetMinimum());
}
} // namespace
