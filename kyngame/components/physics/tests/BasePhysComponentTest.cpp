/*
 * Tests how physics movement state is packed into bits, when movement packets leave, and how a
 * received server state is predicted, approached or snapped to, along with minimap updates and
 * transform messages. The PhysFrameStats tests need only a BitStream, while the others drive a
 * StandInPhysics body through the fixture. The fixture records outgoing packets with the time of a
 * simulated clock, which Frame advances before it runs the body, so gaps and ages are counted in
 * simulated milliseconds. Loops that reuse an object id remove the body before the next case.
 */
#include "PhysicsTestWorld.h"

#include "kyngame/KYNMsg5006.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kynui/UIMsg14123.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/MoveObject.h"
#include "gamemessages/RotateObject.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetLocalSpaceState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/KynMath.h"
#include "kynutil/testing/KynLogCapture.h"

#include <cmath>
#include <limits>

namespace
{
// Fills every optional part with non-zero values, which gives the longest encoding. It also serves
// as a dirty target for Read, so that a field left unwritten by Read shows up as a stale value.
PhysFrameStats FullState()
{
    PhysFrameStats stats;
    stats.position = NiPoint3(1.0f, 2.0f, 3.0f);
    stats.rotation = NiQuaternion(0.5f, 0.5f, 0.5f, 0.5f);
    stats.linearVelocity = NiPoint3(4.0f, 5.0f, 6.0f);
    stats.angularVelocity = NiPoint3(0.1f, 0.2f, 0.3f);
    stats.supported = false;
    stats.inLocalSpace = true;
    stats.localSpaceObjectID = 0x1122334455667788ull;
    stats.localPosition = NiPoint3(7.0f, 8.0f, 9.0f);
    stats.localLinearVelocity = NiPoint3(-1.0f, -2.0f, -3.0f);
    return stats;
}

// Uses EXPECT for each field, so one mismatch does not hide the others.
void ExpectSameStats(const PhysFrameStats& a, const PhysFrameStats& b)
{
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.linearVelocity, b.linearVelocity);
    EXPECT_EQ(a.angularVelocity, b.angularVelocity);
    EXPECT_EQ(a.supported, b.supported);
    EXPECT_EQ(a.inLocalSpace, b.inLocalSpace);
    EXPECT_EQ(a.localSpaceObjectID, b.localSpaceObjectID);
    EXPECT_EQ(a.localPosition, b.localPosition);
    EXPECT_EQ(a.localLinearVelocity, b.localLinearVelocity);
}

TEST(PhysFrameStatsTest, TravelsInItsBitCountsAndReadsBackWhatWasWritten)
{
    // 2^-12 twice gives a squared length of exactly the float epsilon, which does not travel.
    const float edge = std::ldexp(1.0f, -12);
    struct Case
    {
        const char* name;
        PhysFrameStats stats;
        uint32_t bits;
    };
    PhysFrameStats minimum;
    PhysFrameStats atEpsilon;
    atEpsilon.linearVelocity = NiPoint3(edge, edge, 0.0f);
    atEpsilon.angularVelocity = NiPoint3(0.0f, edge, edge);
    PhysFrameStats localWithoutVelocity = FullState();
    localWithoutVelocity.localLinearVelocity = NiPoint3();
    // Position takes 96 bits and rotation 128; four single bits bring the minimum to 228. Two
    // velocities add 192, making 420. Local space adds a 64-bit id, a 96-bit position and one more
    // bit, making 581, and a local velocity adds the last 96, making 677.
    for (const Case& c : {Case{"minimum", minimum, 228}, Case{"maximum", FullState(), 677},
                          Case{"epsilon", atEpsilon, 228}, Case{"local at rest", localWithoutVelocity, 581}})
    {
        BitStream stream;
        c.stats.Write(stream);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.name;
        // Starting from a full state proves that Read clears the parts that did not travel.
        PhysFrameStats read = FullState();
        EXPECT_TRUE(read.Read(stream)) << c.name;
        EXPECT_FALSE(stream.GetReadError()) << c.name;
        PhysFrameStats expected = c.stats;
        // A velocity too small to be sent comes back as exactly zero, so the expectation is zeroed
        // as well. This matters for the epsilon case, whose source velocities are not zero.
        if (!PhysFrameStats::IsPresent(expected.linearVelocity))
            expected.linearVelocity = NiPoint3();
        if (!PhysFrameStats::IsPresent(expected.angularVelocity))
            expected.angularVelocity = NiPoint3();
        ExpectSameStats(read, expected);
    }
}

TEST(PhysFrameStatsTest, AStateCutShortAnywhereFailsAndSetsTheReadError)
{
    BitStream full;
    FullState().Write(full);
    // Tries each length from 0 to 676 bits, so the cut falls inside every field and on every
    // boundary between fields.
    for (uint32_t bits = 0; bits < full.GetNumberOfBitsUsed(); ++bits)
    {
        BitStream cut(full.GetData(), full.GetNumberOfBytesUsed(), true);
        // The write offset marks the end of the readable data; moving it back cuts the state
        // without touching the bytes.
        cut.SetWriteOffset(bits);
        PhysFrameStats stats;
        EXPECT_FALSE(stats.Read(cut)) << bits;
        EXPECT_TRUE(cut.GetReadError()) << bits;
    }
}

TEST(PhysFrameStatsTest, TheRotationTravelsXYZWAndAbsentLocalPartsReadAsZero)
{
    PhysFrameStats stats;
    // The constructor takes w first, so here w is 1 and x is 2, while the stream carries x first
    // and w last.
    stats.rotation = NiQuaternion(1.0f, 2.0f, 3.0f, 4.0f);
    BitStream stream;
    stats.Write(stream);
    // Skips the three position floats to reach x; the later skip of 64 bits passes over y and z.
    stream.IgnoreBits(96);
    float x = 0.0f;
    float w = 0.0f;
    stream.Read(x);
    stream.IgnoreBits(64);
    stream.Read(w);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(w, 1.0f);

    stream.ResetReadPointer();
    // The written state is not in local space, so the local id, position and velocity already in
    // this target must be reset to zero.
    PhysFrameStats read = FullState();
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.localSpaceObjectID, 0u);
    EXPECT_EQ(read.localPosition, NiPoint3());
    EXPECT_EQ(read.localLinearVelocity, NiPoint3());
}

class BasePhysComponentTest : public PhysicsTestWorld
{
protected:
    BasePhysComponentTest()
    {
        network.Answer<NetworkSendPacketMsg>(
            [this](NetworkSendPacketMsg& packet)
            {
                // Copies the bytes into a vector so that a test can decode them after the send has
                // returned.
                packets.emplace_back(packet.packet, packet.packet + packet.length);
                packetTimes.push_back(clock.NowMs());
                return true;
            });
    }

    // One frame of the stand-in's clock, then the movement-packet decision of a client-driven object.
    void Frame(StandInPhysics& body, float seconds, bool sendPackets = true)
    {
        // Time moves before the body runs, so a packet sent in this frame carries the time at the
        // frame's end. A frame of zero seconds runs the body again at an unchanged time.
        clock.AdvanceSeconds(seconds);
        body.Run(clock.NowMs(), seconds);
        if (sendPackets)
            body.SendMovePacket(false);
    }

    // Decodes the state behind the header of a recorded packet. An index with no packet throws
    // from at() instead of reading out of range.
    PhysFrameStats PacketStats(size_t index)
    {
        const std::vector<uint8_t>& bytes = packets.at(index);
        BitStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
        stream.IgnoreBytes(KYNBasePhysComponent::kMovePacketHeaderBytes);
        PhysFrameStats stats;
        EXPECT_TRUE(stats.Read(stream));
        return stats;
    }

    // Entry i here and entry i of packetTimes describe the same packet, so tests clear both
    // together.
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint32_t> packetTimes;
};

TEST_F(BasePhysComponentTest, AForcedPacketIsTheHeaderAndTheStateInWholeBytes)
{
    StandInPhysics& body = AddStandIn(7, NiPoint3(1.0f, 2.0f, 3.0f));
    // Sending is off for this frame, so the one packet recorded below can only be the forced one.
    Frame(body, 0.25f, false);
    EXPECT_TRUE(body.SendMovePacket(true));
    ASSERT_EQ(packets.size(), 1u);
    const std::vector<uint8_t>& bytes = packets[0];
    // The 56 header bits and the 228 bits of a state at rest make 284; adding 7 before dividing
    // rounds up to 36 whole bytes.
    ASSERT_EQ(bytes.size(), (56u + 228u + 7u) / 8u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7),
              (std::vector<uint8_t>{0x04, 0x00, 0x16, 0x00, 0x00, 0x00, 0x00}));
    // 291 bits: the last five bits of the last byte are padding.
    EXPECT_EQ(bytes.back() & 0x1F, 0);
    EXPECT_EQ(PacketStats(0).position, NiPoint3(1.0f, 2.0f, 3.0f));
    // Within 200 ms of the last one the next forced packet waits.
    Frame(body, 0.1f, false);
    // A packet held back is reported as false but stays pending, so the request is not lost.
    EXPECT_FALSE(body.SendMovePacket(true));
    EXPECT_TRUE(body.IsMovePacketPending());
}

TEST_F(BasePhysComponentTest, PacketsLeaveAtTheHeartbeatAtRestAndMoving)
{
    struct Case
    {
        NiPoint3 velocity;
        uint32_t low, high;
    };
    // The upper bounds allow 210 ms beyond the heartbeat of 6 seconds at rest and 1 second in
    // motion.
    for (const Case& c : {Case{NiPoint3(), 6000, 6210}, Case{NiPoint3(3.0f, 0.0f, 0.0f), 1000, 1210}})
    {
        packets.clear();
        packetTimes.clear();
        StandInPhysics& body = AddStandIn(8, NiPoint3(0.0f, 0.0f, 0.0f));
        body.SetLinearVelocityValue(c.velocity);
        // 3000 frames of 10 ms make 30 seconds, room for at least four packets even at the slow
        // heartbeat.
        for (int frame = 0; frame < 3000; ++frame)
        {
            // Moves the body just as far as its velocity predicts for the frame, so it stays
            // within the tolerances and only the heartbeat causes packets.
            body.StorePosition(body.GetPosition() + c.velocity * 0.01f);
            Frame(body, 0.01f);
        }
        ASSERT_GE(packetTimes.size(), 4u) << c.velocity.x;
        // Starts at the third packet, so the gap between the first two, at start-up, is not held
        // to the bounds.
        for (size_t i = 2; i < packetTimes.size(); ++i)
        {
            const uint32_t gap = packetTimes[i] - packetTimes[i - 1];
            EXPECT_GE(gap, c.low) << c.velocity.x << " packet " << i;
            EXPECT_LE(gap, c.high) << c.velocity.x << " packet " << i;
        }
        RemoveStandIn(body);
    }
}

TEST_F(BasePhysComponentTest, APacketDecidedSoonAfterTheLastLeavesAtTheSpacingWithTheDecidedState)
{
    StandInPhysics& body = AddStandIn(9, NiPoint3());
    // Lets half a second pass and then clears the records, so that the forced packet below is the
    // first one counted.
    for (int frame = 0; frame < 50; ++frame)
        Frame(body, 0.01f);
    packets.clear();
    packetTimes.clear();
    body.SendMovePacket(true);
    ASSERT_EQ(packets.size(), 1u);
    const uint32_t sentAt = packetTimes[0];
    for (int frame = 0; frame < 5; ++frame)
        Frame(body, 0.01f);
    // 50 ms later the character leaves the ground: a packet is decided now.
    body.SetSupportedValue(false);
    body.StorePosition(NiPoint3(0.0f, 0.5f, 0.0f));
    // A frame of no time makes the decision at exactly 50 ms after the last packet, too early for
    // it to leave.
    Frame(body, 0.0f);
    EXPECT_TRUE(body.IsMovePacketPending());
    // A drift within the tolerances decides nothing new.
    body.StorePosition(NiPoint3(0.0f, 0.7f, 0.0f));
    // Ends only once the held packet leaves: 50 ms have passed, and fifteen more frames of 10 ms
    // reach the 200 ms spacing.
    while (packets.size() < 2)
        Frame(body, 0.01f);
    EXPECT_EQ(packetTimes[1] - sentAt, 200u);
    // The height is 0.5 and not the later 0.7, which shows that the state was captured when the
    // packet was decided and not when it left.
    EXPECT_EQ(PacketStats(1).position, NiPoint3(0.0f, 0.5f, 0.0f));
    EXPECT_FALSE(PacketStats(1).supported);
}

TEST_F(BasePhysComponentTest, TheToleranceTestsDecideInTheirOrder)
{
    struct Case
    {
        const char* name;
        NiPoint3 move;
        NiPoint3 velocity;
        bool expected;
    };
    // Expected is true where a packet is needed. The distance limit is inclusive: a deviation of
    // 0.3 is still tolerated and 0.31 is not, both across and up.
    for (const Case& c : {Case{"0.3 across", NiPoint3(0.3f, 0.0f, 0.0f), NiPoint3(), false},
                          Case{"0.31 across", NiPoint3(0.31f, 0.0f, 0.0f), NiPoint3(), true},
                          Case{"0.3 up", NiPoint3(0.0f, 0.3f, 0.0f), NiPoint3(), false},
                          Case{"0.31 up", NiPoint3(0.0f, 0.31f, 0.0f), NiPoint3(), true},
                          Case{"velocity 10", NiPoint3(), NiPoint3(0.0f, 0.0f, 0.0f), false},
                          Case{"velocity 10.1", NiPoint3(), NiPoint3(10.1f, 0.0f, 0.0f), true}})
    {
        StandInPhysics& body = AddStandIn(20, NiPoint3());
        Frame(body, 0.3f, false);
        // Takes the resting state as the one last sent. A tenth of a second later it still
        // predicts the origin, so the stored move is itself the deviation being compared.
        body.SnapshotSentStats(false);
        Frame(body, 0.1f, false);
        body.StorePosition(c.move);
        body.SetLinearVelocityValue(c.velocity);
        // The velocity case stands still so that the sent state predicts no move.
        EXPECT_EQ(body.CompareCurrentStatsToExpectedStats(), c.expected) << c.name;
        RemoveStandIn(body);
    }
}

TEST_F(BasePhysComponentTest, ATurnBeyondTheRotationToleranceNeedsAPacket)
{
    StandInPhysics& body = AddStandIn(21, NiPoint3());
    Frame(body, 0.3f, false);
    body.SnapshotSentStats(false);
    Frame(body, 0.1f, false);
    // The two angles, 0.09 and 0.11 rad, lie on either side of the tolerance. Storing the second
    // replaces the first, so the turns do not add up.
    NiQuaternion small;
    small.FromAngleAxis(0.09f, NiPoint3(0.0f, 1.0f, 0.0f));
    body.StoreRotation(small);
    EXPECT_FALSE(body.CompareCurrentStatsToExpectedStats());
    NiQuaternion large;
    large.FromAngleAxis(0.11f, NiPoint3(0.0f, 1.0f, 0.0f));
    body.StoreRotation(large);
    EXPECT_TRUE(body.CompareCurrentStatsToExpectedStats());
}

TEST_F(BasePhysComponentTest, AServerStateWithinTheSnapDistanceIsApproachedAndFartherIsTaken)
{
    struct Case
    {
        float distance;
        bool snapped;
    };
    // The snap distance itself still counts as near: at 15 the body is steered toward the state,
    // and at 15.01 it is moved there at once.
    for (const Case& c : {Case{15.0f, false}, Case{15.01f, true}})
    {
        StandInPhysics& body = AddStandIn(30, NiPoint3(1.0f, 0.0f, 0.0f), {&kSetPosition});
        events.clear();
        PhysFrameStats server;
        server.position = NiPoint3(1.0f + c.distance, 0.0f, 0.0f);
        body.ApplyServerState(server, 0.0f);
        // The probe logs got5 for a SetPosition message, which is sent only when the body snaps.
        EXPECT_EQ(Count("got5"), c.snapped ? 1 : 0) << c.distance;
        if (!c.snapped)
        {
            // The correction returns its results through the velocity, angular velocity and
            // rotation passed in, so they hold the body's starting values here.
            NiPoint3 velocity;
            NiPoint3 angular;
            NiQuaternion rotation = body.GetRotation();
            Frame(body, 0.02f, false);
            EXPECT_TRUE(body.CorrectTowardServerState(0.02f, body.GetPosition(), velocity, angular, rotation,
                                                      0.005f, 0.2f, false));
            // The offset lies along x alone, so y must stay zero, and the speed expected along x
            // is 15 x 3 x 10 = 450.
            EXPECT_GT(velocity.x, 0.0f);
            EXPECT_EQ(velocity.y, 0.0f);
            // The gain at the edge of the range is 10: 3 x 0.02 x 15 x 10 in one second's velocity.
            EXPECT_NEAR(velocity.x, 15.0f * 3.0f * 10.0f / 1.0f, 0.5f);
        }
        RemoveStandIn(body);
    }
}

TEST_F(BasePhysComponentTest, ServerStatsOlderThanTheAgeLimitStopTheBody)
{
    StandInPhysics& body = AddStandIn(31, NiPoint3(1.0f, 0.0f, 0.0f));
    PhysFrameStats server;
    server.position = NiPoint3(2.0f, 0.0f, 0.0f);
    server.linearVelocity = NiPoint3(1.0f, 0.0f, 0.0f);
    body.ApplyServerState(server, 0.0f);
    // After 639 frames of 10 ms the state is 6390 ms old and can still be predicted from; one more
    // frame makes it 6400 ms, which is refused.
    for (int frame = 0; frame < 639; ++frame)
        Frame(body, 0.01f, false);
    PhysFrameStats predicted;
    EXPECT_TRUE(body.PredictFrameStats(body.GetServerStats(), predicted, 0.0f, 0.0f));
    Frame(body, 0.01f, false);
    EXPECT_FALSE(body.PredictFrameStats(body.GetServerStats(), predicted, 0.0f, 0.0f));
    // Non-zero starting values prove that the correction really clears both velocities. It still
    // returns true, because stopping the body counts as a correction.
    NiPoint3 velocity(5.0f, 0.0f, 0.0f);
    NiPoint3 angular(1.0f, 0.0f, 0.0f);
    NiQuaternion rotation = body.GetRotation();
    EXPECT_TRUE(body.CorrectTowardServerState(0.01f, NiPoint3(2.0f, 0.0f, 0.0f), velocity, angular, rotation,
                                              0.005f, 0.2f, false));
    EXPECT_EQ(velocity, NiPoint3());
    EXPECT_EQ(angular, NiPoint3());
}

TEST_F(BasePhysComponentTest, PredictionTakesHalfTheLookAheadUpToTheLimitAndGravityWhenUnsupported)
{
    physicsAnswers.SetGravity(NiPoint3(0.0f, -10.0f, 0.0f));
    StandInPhysics& body = AddStandIn(32, NiPoint3());
    PhysFrameStats source;
    source.position = NiPoint3(0.0f, 100.0f, 0.0f);
    source.linearVelocity = NiPoint3(2.0f, 0.0f, 0.0f);
    source.supported = false;
    PhysFrameStats out;
    // Half of the 0.4 s look-ahead is 0.2 s: x moves 2 x 0.2 = 0.4, y falls 0.5 x 10 x 0.04 = 0.2,
    // and the fall speed reaches 10 x 0.2 = 2.
    ASSERT_TRUE(body.PredictFrameStats(source, out, 0.0f, 0.4f));
    EXPECT_FLOAT_EQ(out.position.x, 0.4f);
    EXPECT_FLOAT_EQ(out.position.y, 100.0f - 0.5f * 10.0f * 0.04f);
    EXPECT_FLOAT_EQ(out.linearVelocity.y, -2.0f);
    // Half of 0.62 would be 0.31 s, but the prediction stops at 0.3 s, so x is 2 x 0.3 = 0.6.
    ASSERT_TRUE(body.PredictFrameStats(source, out, 0.0f, 0.62f));
    EXPECT_FLOAT_EQ(out.position.x, 0.6f);
    // Kept above the ground, which stops the fall.
    physicsAnswers.SetFlatGround(99.99f);
    // The free fall would end at 99.8, below the ground at 99.99, so the result is lifted to 0.05
    // above it and marked as supported.
    ASSERT_TRUE(body.PredictFrameStats(source, out, 0.0f, 0.4f));
    EXPECT_FLOAT_EQ(out.position.y, 99.99f + 0.05f);
    EXPECT_EQ(out.linearVelocity.y, 0.0f);
    EXPECT_TRUE(out.supported);
}

TEST_F(BasePhysComponentTest, ARotationOfTheOtherSignIsFlippedBeforeItIsTurned)
{
    StandInPhysics& body = AddStandIn(33, NiPoint3(1.0f, 0.0f, 0.0f));
    PhysFrameStats server;
    server.position = NiPoint3(1.0f, 0.0f, 0.0f);
    server.rotation.FromAngleAxis(0.4f, NiPoint3(0.0f, 1.0f, 0.0f));
    body.ApplyServerState(server, 0.0f);
    NiPoint3 velocity;
    NiPoint3 angular;
    // This is the same orientation as the identity with all signs reversed. Blending from it
    // without a flip would take the long way round to the target.
    NiQuaternion rotation(-1.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(body.CorrectTowardServerState(0.02f, server.position, velocity, angular, rotation, 0.005f,
                                              0.2f, false));
    // A short turn toward 0.4 rad about y: positive w and a small positive angle.
    EXPECT_GT(rotation.m_fW, 0.99f);
    EXPECT_GT(rotation.m_fY, 0.0f);
    // The y part is the sine of half the angle, so a finished turn of 0.4 rad would read sin(0.2).
    // Staying below that shows that only part of the turn was made.
    EXPECT_LT(rotation.m_fY, std::sin(0.2f));
}

TEST_F(BasePhysComponentTest, AFrameOfNoTimeMakesNoPositionCorrection)
{
    StandInPhysics& body = AddStandIn(34, NiPoint3(1.0f, 0.0f, 0.0f));
    PhysFrameStats server;
    server.position = NiPoint3(5.0f, 0.0f, 0.0f);
    body.ApplyServerState(server, 0.0f);
    NiPoint3 velocity(1.0f, 0.0f, 0.0f);
    NiPoint3 angular;
    NiQuaternion rotation = body.GetRotation();
    // A velocity that closes a distance in zero seconds has no finite value, so the call must
    // report no correction and leave the velocity as it was passed in.
    EXPECT_FALSE(body.CorrectTowardServerState(0.0f, NiPoint3(1.0f, 0.0f, 0.0f), velocity, angular, rotation,
                                               0.005f, 0.2f, false));
    EXPECT_EQ(velocity, NiPoint3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(std::isfinite(velocity.x));
}

TEST_F(BasePhysComponentTest, AServerRotationThatIsNoUnitQuaternionIsNeitherKeptNorSnappedTo)
{
    StandInPhysics& body = AddStandIn(35, NiPoint3(), {&kSetPosition, &kSetRotation});
    events.clear();
    PhysFrameStats server;
    // At 100 units the position is well past the snap distance, so it is taken at once even though
    // the rotation beside it is unusable.
    server.position = NiPoint3(100.0f, 0.0f, 0.0f);
    server.rotation = NiQuaternion(0.0f, 0.0f, 0.0f, 0.0f);
    body.ApplyServerState(server, 0.0f);
    EXPECT_EQ(Count("got5"), 1);
    EXPECT_EQ(Count("got7"), 0);
    // The all-zero quaternion is stored as the identity, so later predictions start from a valid
    // rotation, while the received position is kept unchanged.
    EXPECT_EQ(body.GetServerStats().rotation, NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(body.GetServerStats().position, server.position);
}

TEST_F(BasePhysComponentTest, UnserializeAppliesTheBlockButNotForTheControlledObjectNorWithNonNumbers)
{
    StandInPhysics& body = AddStandIn(
        40, NiPoint3(),
        {&kSetPosition, &kSetRotation, &kSetLinearVelocity, &kSetAngularVelocity, &kSetLocalSpaceState});
    events.clear();
    {
        BitStream absent;
        // A leading 0 means that no state follows. The 1 after it belongs to whatever comes next
        // and must stay unread, hence the read offset of 1.
        absent.Write0();
        absent.Write1();
        body.Unserialize(absent, true);
        EXPECT_EQ(absent.GetReadOffset(), 1u);
        EXPECT_TRUE(events.empty());
    }
    {
        BitStream initial;
        initial.Write1();
        FullState().Write(initial);
        body.Unserialize(initial, true);
        // An initial block is applied directly through one message per part, in this order, and
        // leaves no server state behind to be approached.
        EXPECT_EQ(events, (std::vector<std::string>{"probe:got5", "probe:got7", "probe:got8", "probe:got9",
                                                    "probe:got443"}));
        EXPECT_FALSE(body.IsSupported());
        EXPECT_FALSE(body.HasServerState());
    }
    {
        PhysFrameStats broken = FullState();
        // One component that is not a number is enough to have the whole state refused.
        broken.position.y = std::numeric_limits<float>::quiet_NaN();
        BitStream stream;
        stream.Write1();
        broken.Write(stream);
        stream.Write1();
        body.Unserialize(stream, false);
        EXPECT_FALSE(body.HasServerState());
        // The refused block is still read in full, 1 + 677 bits, so the data after it stays
        // aligned for the next reader.
        EXPECT_EQ(stream.GetReadOffset(), 678u);
        EXPECT_TRUE(KynLogCapture::Get().Contains(u"not a number", 3));
    }
    {
        // The same valid state in a later update is kept as the server state instead of being
        // applied as an initial one.
        BitStream update;
        update.Write1();
        FullState().Write(update);
        body.Unserialize(update, false);
        EXPECT_TRUE(body.HasServerState());
        EXPECT_EQ(body.GetServerStats().position, FullState().position);
    }
    // Forgets the state kept above, so that the last check can tell whether the next block was
    // ignored.
    body.ClearServerStateReceived();
    // Names object 40 as the controlled one. From here on its own block must cause no messages and
    // no server state, even when passed as initial.
    iface.answers[KYNMsg5006::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5006&>(message).controlledID = 40;
        return true;
    };
    events.clear();
    BitStream own;
    own.Write1();
    FullState().Write(own);
    body.Unserialize(own, true);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(body.HasServerState());
    // Removes the answer again so that object 40 does not stay the controlled one.
    iface.answers.erase(KYNMsg5006::kID);
}

TEST_F(BasePhysComponentTest, TheMinimapHearsOfChangesOnlyWhenRegisteredAndChanged)
{
    StandInPhysics& body = AddStandIn(50, NiPoint3(1.0f, 1.0f, 1.0f));
    // The owner accepts this registration, but it is for another event type, so the move that
    // follows must not reach the UI.
    SetRegistrationForUIUpdate icon;
    icon.eEventType = UIUpdateEventType::OVERHEAD_ICON_CHANGE;
    EXPECT_TRUE(body.GetOwner()->iSendMessage(icon));
    body.StorePosition(NiPoint3(2.0f, 1.0f, 1.0f));
    Frame(body, 0.01f, false);
    EXPECT_EQ(ui.Count(UIMsg14123::kID), 0u);

    SetRegistrationForUIUpdate position;
    position.eEventType = UIUpdateEventType::POSITION_CHANGE;
    position.iMinimapObjType = 4;
    body.GetOwner()->iSendMessage(position);
    Frame(body, 0.01f, false);
    EXPECT_EQ(ui.Count(UIMsg14123::kID), 1u);
    // Storing an equal position marks nothing as pending; the change of 0.5 in y that follows
    // does.
    body.StorePosition(NiPoint3(2.0f, 1.0f, 1.0f));
    EXPECT_FALSE(body.IsMinimapPositionUpdatePending());
    body.StorePosition(NiPoint3(2.0f, 1.5f, 1.0f));
    EXPECT_TRUE(body.IsMinimapPositionUpdatePending());
    // Recording starts after the first update, so it holds just two messages: the one for the move
    // and the removal sent by Shutdown.
    std::vector<UIMsg14123> seen;
    ui.onMessage = [&seen](BaseMessage& message)
    {
        if (message.msgID == UIMsg14123::kID)
            seen.push_back(static_cast<UIMsg14123&>(message));
    };
    Frame(body, 0.01f, false);
    body.Shutdown();
    // The handler refers to the local vector, so it must be gone before the test returns.
    ui.onMessage = nullptr;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].positionChanged);
    EXPECT_FALSE(seen[0].rotationChanged);
    EXPECT_EQ(seen[0].objectID, 50u);
    // The icon state repeats the minimap object type given at registration.
    EXPECT_EQ(seen[0].iconState, 4);
    EXPECT_TRUE(seen[1].remove);
}

TEST_F(BasePhysComponentTest, TheTransformQueriesAnswerAndMoveAndRotateGoThroughTheOwner)
{
    StandInPhysics& body = AddStandIn(60, NiPoint3(1.0f, 2.0f, 3.0f), {&kSetPosition, &kSetRotation});
    KYNGameObject& owner = *body.GetOwner();
    GetPosition where;
    EXPECT_TRUE(owner.iSendMessage(where));
    EXPECT_EQ(where.pos, NiPoint3(1.0f, 2.0f, 3.0f));
    std::vector<GameMessageBase*> heard;
    // Plays the part of a component that carries out the set messages. The body changes only if
    // MoveObject and RotateObject are turned into SetPosition and SetRotation sent through the
    // owner.
    components[60]->onHandle = [&heard, &body](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID == SetPosition::kID)
            body.StorePosition(static_cast<SetPosition&>(message).pos);
        if (message.messageID == SetRotation::kID)
        {
            const auto& r = static_cast<SetRotation&>(message);
            // The message names its parts, but the quaternion constructor expects w first.
            body.StoreRotation(NiQuaternion(r.w, r.x, r.y, r.z));
        }
        return true;
    };
    MoveObject move;
    move.offset = NiPoint3(1.0f, 0.0f, -1.0f);
    EXPECT_TRUE(owner.iSendMessage(move));
    // The offset is added to the current position: (1, 2, 3) + (1, 0, -1) = (2, 2, 2).
    EXPECT_EQ(body.GetPosition(), NiPoint3(2.0f, 2.0f, 2.0f));
    RotateObject rotate;
    rotate.rotation = NiPoint3(0.0f, 1.5707964f, 0.0f);
    EXPECT_TRUE(owner.iSendMessage(rotate));
    NiPoint3 forward;
    QuatGetZAxis(forward, body.GetRotation());
    // A quarter turn about y carries the z axis onto the x axis; the absolute value leaves the
    // direction of the turn open.
    EXPECT_NEAR(std::fabs(forward.x), 1.0f, 1e-5f);
    // The handler holds references to locals of this test, so it is cleared before they go out of
    // scope.
    components[60]->onHandle = nullptr;
}
} // namespace
