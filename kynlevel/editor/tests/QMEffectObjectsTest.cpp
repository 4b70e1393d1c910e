#include "PlacedObjectTestSupport.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct EffectWorld : PlacedObjectWorld
{
    EffectWorld()
    {
        gameobj.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                id.newID = ++nextID;
                return true;
            });
        render.Answer<RenderPlayParticleEffectMsg>(
            [this](RenderPlayParticleEffectMsg& play)
            {
                played.emplace_back(play.effectName);
                return true;
            });
    }
    KYNOBJID nextID = 500;
    std::vector<std::string> played;
};
} // namespace

// Saved with a and b, the emitter names both; loaded again it plays only the first.
TEST(QMParticleObject, SavesEveryEffectAndPlaysTheFirstWhenLoaded)
{
    EffectWorld world;
    auto emitter = MakePlacedObject<QMParticleObject>(70, 1409, QMObjectKind::kParticle);
    emitter->SetEffect(u"fx\\a.psb");
    emitter->SetEffect(u"fx\\b.psb");
    EXPECT_EQ(emitter->GetEffectInstances(), (std::vector<KYNOBJID>{501, 502}));
    EXPECT_EQ(emitter->GetDisplayName(), "a.psb (particles)");
    ResMgrLoadObjectMsg saved;
    emitter->GetLoadObjectMessage(saved, false);
    EXPECT_EQ(saved.configData.GetWString(u"name"), u"fx\\a.psb;fx\\b.psb;");

    world.played.clear();
    auto loaded = MakePlacedObject<QMParticleObject>(71, 1409, QMObjectKind::kParticle);
    loaded->InitFromConfigData(&saved.configData);
    EXPECT_EQ(world.played, (std::vector<std::string>{"fx\\a.psb"}));

    emitter->OnDelete();
    EXPECT_EQ(world.render.Posted<RenderRemoveEffectMsg>().size(), 2u);
}

TEST(QMParticleObject, ANameWithoutABackslashOrNoEffectShowsUnknown)
{
    EffectWorld world;
    auto emitter = MakePlacedObject<QMParticleObject>(72, 1409, QMObjectKind::kParticle);
    EXPECT_EQ(emitter->GetDisplayName(), "Unknown");
    emitter->SetEffect(u"smoke.psb");
    EXPECT_EQ(emitter->GetDisplayName(), "Unknown");
}

// A name of 260 characters or more would run past the render message's field: it is cut to 259, logged.
TEST(QMParticleObject, ANameTooLongForTheRenderMessageIsCutWithALine)
{
    for (size_t length : {259u, 260u, 400u})
    {
        EffectWorld world;
        KynLogCapture& log = KynLogCapture::Get();
        log.lines.clear();
        auto emitter = MakePlacedObject<QMParticleObject>(73, 1409, QMObjectKind::kParticle);
        emitter->SetEffect(std::u16string(length, u'x'));
        ASSERT_EQ(world.played.size(), 1u);
        EXPECT_EQ(world.played[0].size(), std::min<size_t>(length, 259)) << length;
        EXPECT_EQ(log.Contains(u"cut to 259", 3), length >= 260) << length;
    }
}
