// The moving platform and the server: the replica, refused values, long frames, prediction and the turns.
#include "PlatformWorld.h"

#include "gamemessages/SetCurrentPath.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr float kPi = 3.14159265f;

// A stream from a text of '0' and '1' (blanks ignored), bytes filled most significant bit first.
std::vector<uint8_t> BytesOf(const std::string& bits)
{
    std::vector<uint8_t> bytes;
    int used = 0;
    for (const char bit : bits)
    {
        // Skipping blanks lets a literal be grouped by field. The groups need not fall on byte
        // borders: in the first replica below, a lone flag bit shifts the fields after it by one.
        if (bit != '0' && bit != '1')
            continue;
        // Each eighth bit opens a new zero byte, so an unfinished last byte is padded with zeros
        // at its low end.
        if (used % 8 == 0)
            bytes.push_back(0);
        // The first bit of a byte is 0x80, so "01010000" on a byte border becomes 0x50.
        if (bit == '1')
            bytes.back() |= static_cast<uint8_t>(0x80u >> (used % 8));
        ++used;
    }
    return bytes;
}

NiQuaternion AboutY(float degrees)
{
    // A quaternion takes the half angle, hence 360 and not 180: 20 degrees gives a half angle of
    // 0.1745 rad. The real part goes first.
    const float half = degrees * kPi / 360.0f;
    return NiQuaternion(std::cos(half), 0.0f, std::sin(half), 0.0f);
}

class PlatformSyncTest : public PlatformWorldTest
{
protected:
    // A state block for index, percent and idle time; the server orientation when given.
    void State(uint32_t index, float percent, float idle = 0.0f, const NiQuaternion* orientation = nullptr,
               bool reversed = false)
    {
        // The leading 0 bit says that no path block follows, the 1 bit that a state block does.
        // The stream carries no field names, so the order and width of these writes must match the
        // reader; one bit more or less shifts what is read after it.
        BitStream stream;
        stream.Write(false);
        stream.Write(true);
        stream.Write(index);
        stream.Write(reversed);
        stream.Write(false);
        stream.Write(percent);
        stream.Write(idle);
        stream.Write(false);
        stream.Write(false);
        stream.Write(orientation != nullptr);
        if (orientation != nullptr)
        {
            stream.Write(orientation->m_fW);
            stream.Write(orientation->m_fX);
            stream.Write(orientation->m_fY);
            stream.Write(orientation->m_fZ);
        }
        // Passing false reads the block as an update, not as a construction record.
        platform->Unserialize(stream, false);
    }
};

TEST_F(PlatformSyncTest, ReadsTheReplicaBitByBit)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"");
    // Path block: "P"; state block: index 2, reversed, percent 0.5, no desired waypoint, no spin.
    const std::vector<uint8_t> bytes = BytesOf("1 00000001 01010000 00000000"
                                               "1 00000010 00000000 00000000 00000000 1 0"
                                               "00000000 00000000 00000000 00111111"
                                               "00000000 00000000 00000000 00000000 0 0 0");
    BitStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    platform->Unserialize(stream, true);
    EXPECT_FALSE(stream.GetReadError());
    // The literal holds 25 path bits and 102 state bits, 127 in 16 bytes, so one padding bit stays
    // unread. A reader that left out a 32-bit field would leave far more than 8.
    EXPECT_LT(stream.GetNumberOfUnreadBits(), 8u);
    EXPECT_EQ(platform->GetPathName(), u"P");
    ASSERT_NE(platform->GetPath(), nullptr);
    // Numbers lie least significant byte first: 02 00 00 00 is index 2, and 00 00 00 3F is
    // 0x3F000000, the float 0.5.
    EXPECT_EQ(platform->GetPathIndex(), 2u);
    EXPECT_TRUE(platform->IsReversed());
    EXPECT_FLOAT_EQ(platform->GetPercentBetweenPoints(), 0.5f);
    EXPECT_FALSE(platform->RotatesAtIdle());

    // An empty name parks the component.
    const std::vector<uint8_t> empty = BytesOf("1 00000000 0");
    // Ten bits: the path flag, a name length of zero and a 0 for no state block. The platform
    // still holds path "P" from the first stream, so this shows a running path being taken away.
    BitStream unnamed(empty.data(), static_cast<uint32_t>(empty.size()), true);
    platform->Unserialize(unnamed, false);
    EXPECT_FALSE(platform->IsActive());
}

// The segments are 10 long, so percent 0.02 means x = 0.2 and places the body, while 0.005 would
// be a move of 0.05 and sends no SetPosition.
TEST_F(PlatformSyncTest, ASmallProgressDifferenceIsNoChange)
{
    for (const float percent : {0.02f, 0.005f})
    {
        SCOPED_TRACE(percent);
        // AddPath appends to a path of the same name, so without this the second round would get
        // eight waypoints instead of four.
        paths.clear();
        AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
        MakePlatform(u"P");
        StartMoving();
        // Drops what the start sent, so that the count below belongs to the State call alone.
        body->counts.clear();
        toServer.clear();
        State(0, percent);
        EXPECT_EQ(body->Count(SetPosition::kID), percent > 0.01f ? 1 : 0);
        if (percent > 0.01f)
        {
            EXPECT_NEAR(body->position.x, 0.2f, 1e-5f);
        }
        // Must come before the next round clears the paths: the map owns the path whose address
        // the platform was given.
        DeleteAllObjects();
    }
}

TEST_F(PlatformSyncTest, LongFramesPredictAndVeryLongOnesAskTheServer)
{
    struct Case
    {
        float frame;
        int predictions;
        int requests;
    };
    for (const Case& c : {Case{0.4f, 0, 0}, Case{1.0f, 1, 0}, Case{2.5f, 0, 1}})
    {
        SCOPED_TRACE(c.frame);
        paths.clear();
        // With waypoints 100 apart, even 2.5 s at speed 5 covers only 12.5 units, so no arrival
        // mixes into the counts.
        AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4, 100.0f);
        MakePlatform(u"P");
        StartMoving();
        body->counts.clear();
        toServer.clear();
        Step(c.frame);
        // A prediction places the body as a jump.
        EXPECT_EQ(body->Count(AllowLocalSpaceUpdate::kID), c.predictions);
        EXPECT_EQ(ResyncRequests(), c.requests);
        DeleteAllObjects();
    }

    // While a cool-down runs neither happens.
    AddPath(u"Q", LevelPath::PATH_BEHAVIOR_LOOP, 4, 100.0f);
    MakePlatform(u"Q");
    StartMoving();
    // StartMoving has let its own cool-down run out, so a fresh resynchronisation is needed to
    // start another. The two steps below last 3.5 s together, less than its five seconds.
    Resync();
    body->counts.clear();
    toServer.clear();
    Step(1.0f);
    Step(2.5f);
    EXPECT_EQ(body->Count(AllowLocalSpaceUpdate::kID), 0);
    EXPECT_EQ(ResyncRequests(), 0);
}

// With a wait of 5 the 3 s end during the wait: 1 s of travel, then 2 s at waypoint 1. With a wait
// of 0.5 they go on: 1 s of travel, 0.5 s of waiting and 1.5 s at speed 5 give x = 10 + 7.5 =
// 17.5.
TEST_F(PlatformSyncTest, PredictionStopsAtAWaitOrPassesIt)
{
    struct Case
    {
        float wait;
        float seconds;
        uint32_t index;
        bool idle;
        float waitLeft;
        float x;
    };
    // From x = 5 at speed 5 the platform reaches waypoint 1 (x = 10) after 1 s.
    const Case cases[] = {
        {5.0f, 3.0f, 1, true, 2.0f, 10.0f},
        {0.5f, 3.0f, 1, false, 0.0f, 17.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wait);
        paths.clear();
        AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4).GetWaypoint(1)->SetWaitTime(c.wait);
        MakePlatform(u"P");
        StartMoving();
        // The start position is passed in; the body has not been moved to x = 5 beforehand.
        platform->PredictPath(NiPoint3(5.0f, 0.0f, 0.0f), 5.0f, 0, c.seconds);
        EXPECT_EQ(platform->GetPathIndex(), c.index);
        EXPECT_EQ(platform->IsIdle(), c.idle);
        if (c.idle)
        {
            EXPECT_FLOAT_EQ(platform->GetWaitTimer().duration, c.waitLeft) << "the wait override";
        }
        EXPECT_NEAR(body->position.x, c.x, 1e-4f);
        DeleteAllObjects();
    }
}

TEST_F(PlatformSyncTest, PredictionOverManyShortSegmentsNeedsNoStack)
{
    // The path is 10000 segments of 0.001, 10 units in all. A prediction that called itself once
    // per segment would go thousands of calls deep here.
    LevelPath& path = AddPath(u"P", LevelPath::PATH_BEHAVIOR_ONCE, 10001, 0.001f);
    for (LevelPathWaypoint& waypoint : path.GetWaypoints())
    {
        // Replaces the speed of 5 that AddPath sets, so that the waypoints agree with the speed of
        // 1 given to the prediction.
        waypoint.SetSpeed(1.0f);
    }
    MakePlatform(u"P");
    StartMoving();
    platform->PredictPath(NiPoint3::ZERO, 1.0f, 0, 10.0f);
    // 10 s at 1 unit a second over segments of 0.001: every waypoint but the last quarter second's.
    EXPECT_NEAR(static_cast<float>(platform->GetPathIndex()), 9750.0f, 15.0f);
    // Index and body must agree: index 9750 belongs to x = 9.75, and the tolerance is one segment.
    EXPECT_NEAR(body->position.x, static_cast<float>(platform->GetPathIndex()) * 0.001f, 1e-3f);
}

// An orientation 5 degrees away is reached by an angular velocity without a SetRotation; one 20
// degrees away is set at once, and the body is left without spin so that it does not turn past it.
TEST_F(PlatformSyncTest, TheServerOrientationIsTurnedTowardOrSnappedTo)
{
    struct Case
    {
        float degrees;
        bool snapped;
    };
    for (const Case& c : {Case{5.0f, false}, Case{20.0f, true}})
    {
        SCOPED_TRACE(c.degrees);
        paths.clear();
        AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
        MakePlatform(u"P");
        StartMoving();
        body->counts.clear();
        toServer.clear();
        const NiQuaternion server = AboutY(c.degrees);
        // Index 0 and percent 0 are where the platform already stands, so the orientation is the
        // only news in this block.
        State(0, 0.0f, 0.0f, &server);
        EXPECT_TRUE(platform->RotatesAtIdle());
        EXPECT_EQ(body->Count(SetRotation::kID), c.snapped ? 1 : 0);
        if (c.snapped)
        {
            EXPECT_NEAR(body->rotation.m_fY, server.m_fY, 1e-6f);
            EXPECT_EQ(body->angular, NiPoint3::ZERO);
        }
        else
        {
            // The five degrees over five seconds.
            EXPECT_NEAR(body->angular.y, kPi / 180.0f, 1e-4f);
        }
        DeleteAllObjects();
    }
}

TEST_F(PlatformSyncTest, RefusesIndexesThePathLacksAndValuesThatAreNoNumbers)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"P");
    StartMoving();
    // Waypoint 1 is the starting point so that a refused index, which leaves 1, can be told from a
    // fall back to 0.
    Resync(1);
    // The cool-down must be over first, since it holds back resynchronisation requests and one is
    // expected below.
    AdvanceTimers(5.1f);
    ASSERT_FALSE(platform->HasRecalcCooldown());
    KynLogCapture::Get().Clear();
    body->counts.clear();
    toServer.clear();
    // The path has waypoints 0 to 3. The block is refused, logged and answered with one request;
    // the two messages after it must leave the index alone as well.
    State(1000, 0.0f);
    EXPECT_EQ(platform->GetPathIndex(), 1u);
    EXPECT_EQ(ResyncRequests(), 1);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"waypoint 1000", 3));

    Resync(1000);
    EXPECT_EQ(platform->GetPathIndex(), 1u);
    GameMsgWrapper<SetCurrentPath> set(kPlatformID);
    set.msg.pathName = u"P";
    set.msg.startPoint = 1000;
    Send(set);
    EXPECT_EQ(platform->GetPathIndex(), 1u);

    // The index stands on its own; only the values that are no numbers are refused.
    const float notANumber = std::nanf("");
    State(2, notANumber);
    EXPECT_EQ(platform->GetPathIndex(), 2u);
    EXPECT_FALSE(std::isnan(platform->GetPercentBetweenPoints()));
    // A quaternion of length 2 is no rotation. It must lead neither to a snap nor to a turn, so
    // both counts are added and expected to be 0.
    const NiQuaternion stretched(2.0f, 0.0f, 0.0f, 0.0f);
    body->counts.clear();
    toServer.clear();
    State(2, 0.0f, 0.0f, &stretched);
    EXPECT_EQ(body->Count(SetRotation::kID) + body->Count(SetAngularVelocity::kID), 0);
}

// A construction record cut inside the state block keeps the index it carried and still makes the
// platform, so the server's next good word moves it.
TEST_F(PlatformSyncTest, ACutConstructionRecordStillMakesThePlatform)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"P");
    BitStream cut;
    cut.Write(false);
    cut.Write(true);
    cut.Write(uint32_t(2));
    cut.Write(false);
    // The 35 bits written fill five bytes, which leaves five zero bits of padding. The reader can
    // still take the next flag from them, but not the 32 bits of the percent, and there the read
    // error arises.
    const std::vector<uint8_t> bytes(cut.GetData(), cut.GetData() + cut.GetNumberOfBytesUsed());
    BitStream record(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    platform->Unserialize(record, true);
    EXPECT_TRUE(record.GetReadError());
    EXPECT_EQ(platform->GetPathIndex(), 2u);
    EXPECT_FLOAT_EQ(platform->GetPercentBetweenPoints(), 0.0f) << "the cut rest is refused";
    ASSERT_NE(platform->GetPath(), nullptr);

    // Construct is left out because the cut record has already taken its place.
    PhysicsReady();
    Resync(2);
    body->counts.clear();
    Step(0.1f);
    EXPECT_EQ(body->Count(::GetPosition::kID), 1);
    EXPECT_GT(body->velocity.x, 0.0f) << "on its way from waypoint 2 to 3";
}

// A first resynchronisation that is refused is asked for again; a later one is not.
TEST_F(PlatformSyncTest, ARefusedFirstResyncIsAskedForAgain)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"P");
    Construct();
    PhysicsReady();
    // The counts in this case add up, since the list is not cleared: one request for readiness, a
    // second for the refused state.
    ASSERT_EQ(ResyncRequests(), 1);
    Resync(0, std::nanf(""));
    EXPECT_TRUE(platform->IsWaitingForServer());
    EXPECT_EQ(ResyncRequests(), 2);

    Resync(0);
    EXPECT_FALSE(platform->IsWaitingForServer());
    // With the cool-down over, the missing third request cannot be put down to it.
    AdvanceTimers(5.1f);
    Resync(0, std::nanf(""));
    EXPECT_EQ(ResyncRequests(), 2);
}

TEST_F(PlatformSyncTest, TheIdleSpinTurnsOncePerRate)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    KynNameValue config;
    config.SetBool(u"rotate_while_idle", true);
    config.SetFloat(u"rotY", 1.0f);
    config.SetFloat(u"rate", 4.0f);
    MakePlatform(u"P", 0, config);
    const NiPoint3 spin = platform->GetIdleAngularVelocity();
    EXPECT_NEAR(spin.x, 0.0f, 1e-5f);
    EXPECT_NEAR(spin.z, 0.0f, 1e-5f);
    // One turn in 4 s is 2 pi / 4, about 1.571 rad/s. Only the size is checked, not the sense of
    // the turn.
    EXPECT_NEAR(std::fabs(spin.y) * 4.0f, 2.0f * kPi, 1e-3f);
}

TEST_F(PlatformSyncTest, TheCoolDownEndsAfterFiveSeconds)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"P");
    // The start is spelled out because StartMoving would advance the timers past the cool-down
    // measured here. The checks fall at 4.9 s and 5.1 s.
    Construct();
    PhysicsReady();
    Resync();
    AdvanceTimers(4.9f);
    EXPECT_TRUE(platform->HasRecalcCooldown());
    AdvanceTimers(0.2f);
    EXPECT_FALSE(platform->HasRecalcCooldown());
}
} // namespace
