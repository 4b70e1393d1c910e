/*
 * Draws random field pairs from a fixed seed, joins those whose TestConnection reports a join, and
 * checks that Disconnect brings both fields back to their state before Connect. StateOf takes the
 * snapshots that are compared, RandomPairs supplies fields and placements, and ExpectRoundTrip
 * runs one connect and disconnect and counts it. Each round tries a planar pair on a knob field
 * that may already carry a joint, then one pair of another family.
 */
#include "FieldTestSupport.h"
#include "bricklib/ConnectionFieldAxle.h"
#include "bricklib/ConnectionFieldBall.h"
#include "bricklib/ConnectionFieldCreation.h"
#include "bricklib/ConnectionFieldFixed.h"
#include "bricklib/ConnectionFieldHinge.h"
#include "bricklib/ConnectionFieldRail.h"
#include "bricklib/ConnectionFieldSlider.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace BRIK
{
namespace
{

using namespace FieldTest;

// Every counter and flag a join books, field by field.
using PointState = std::tuple<const ConnectionPoint*, uint8_t, uint32_t>;
// Two snapshots are equal when their lists match element by element, so StateOf must push the
// values of a class in a fixed order.
struct FieldState
{
    std::vector<PointState> points;
    std::vector<int64_t> values;
    bool operator==(const FieldState&) const = default;
};

// Only IsFull is compared for a field that matches none of the casts.
FieldState StateOf(const ConnectionField& field)
{
    FieldState state;
    state.values.push_back(field.IsFull());
    if (const auto* planar = dynamic_cast<const ConnectionFieldPlanar*>(&field))
    {
        state.values.push_back(planar->GetFreePointCount());
        for (const ConnectionPoint& point : planar->GetPoints())
            state.points.emplace_back(point.partner, point.free, point.flags);
    }
    else if (const auto* hinge = dynamic_cast<const ConnectionFieldHinge*>(&field))
        state.values.push_back(hinge->IsFlipped());
    else if (const auto* axle = dynamic_cast<const ConnectionFieldAxle*>(&field))
        state.values.insert(state.values.end(), {axle->GetConnectionCount(), axle->IsFlipped()});
    else if (const auto* slider = dynamic_cast<const ConnectionFieldSlider*>(&field))
        state.values.push_back(slider->GetConnectionCount());
    return state;
}

class RandomPairs
{
public:
    explicit RandomPairs(uint32_t seed) : m_random(seed) {}

    // Both ends are included. All draws share one engine, so an added or moved call changes the
    // cases after it.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    PlanarRef Planar(bool knobSide)
    {
        static const int32_t knobTypes[] = {3, 5, 23};
        static const int32_t undersideTypes[] = {10, 12, 14, 16, 18, 20, 22};
        const int32_t type = knobSide ? knobTypes[Pick(0, 2)] : undersideTypes[Pick(0, 6)];
        // Pick(1, 4) doubled gives the even sizes 2, 4, 6 and 8.
        const uint32_t width = 2 * static_cast<uint32_t>(Pick(1, 4));
        const uint32_t height = 2 * static_cast<uint32_t>(Pick(1, 4));
        PlanarRef field(CreatePlanarField(Matrix3D(), type, width, height));
        // Types 22 and 23 get their points one by one, with kinds drawn from the whole range 0 to
        // 29.
        if (type == 22 || type == 23)
            for (uint32_t y = 0; y <= height; ++y)
                for (uint32_t x = 0; x <= width; ++x)
                    field->SetCustomPoint(x, y, static_cast<uint32_t>(Pick(0, 29)),
                                          static_cast<uint8_t>(Pick(0, 4)), 0, 0);
        return field;
    }

    // A complementary pair of one of the other families, placed so that most of them join.
    std::tuple<FieldRef, FieldRef, Matrix3D> LineOrPoint()
    {
        const int family = Pick(1, 6);
        // Even types from 0 to 20; type + 1 is the complement in the pair, so 6 goes with 7.
        const int32_t type = 2 * Pick(0, 10);
        const float length = 0.08f * static_cast<float>(Pick(1, 20));
        const bool flip = Pick(0, 1) == 1;
        const Matrix3D placed = flip ? Turned(Vector3(1, 0, 0), Pi, Vector3(0, 0.08f * Pick(0, 10), 0))
                                     : At(0, 0.08f * Pick(0, 10), 0);
        switch (family)
        {
        case 1:
            return {FieldRef(CreateHingeField(Matrix3D(), type, Pick(0, 1) == 1)),
                    FieldRef(CreateHingeField(Matrix3D(), type + 1, false)), flip ? placed : Matrix3D()};
        case 2:
            // Axle types are drawn independently of each other, so some of these pairs do not join
            // and the caller passes over them.
            return {FieldRef(CreateAxleField(Matrix3D(), Pick(0, 21), length, false, false, true)),
                    FieldRef(CreateAxleField(Matrix3D(), Pick(0, 21), length, false, false, true)), placed};
        case 3:
            // These ids halve to 499500 or more, the range in which a ball joint fills a
            // JointDescription.
            return {FieldRef(CreateBallField(Matrix3D(), 999000 + type)),
                    FieldRef(CreateBallField(Matrix3D(), 999001 + type)), Matrix3D()};
        case 4:
            return {FieldRef(CreateFixedField(Matrix3D(), type, 1)),
                    FieldRef(CreateFixedField(Matrix3D(), type + 1, 1)), Matrix3D()};
        case 5:
            // When Pick gives 1, both rails have the same odd type and do not join.
            return {FieldRef(CreateRailField(Matrix3D(), type + Pick(0, 1), 2.0f)),
                    FieldRef(CreateRailField(Matrix3D(), type + 1, length)), At(0, 0, -0.08f * Pick(0, 10))};
        default:
            return {FieldRef(CreateSliderField(Matrix3D(), type + 1, 1.6f, false, false)),
                    FieldRef(CreateSliderField(Matrix3D(), type, length, false, false)), placed};
        }
    }

private:
    std::mt19937 m_random;
};

// Connects a joined pair and takes it apart again: the two fields end where they began.
void ExpectRoundTrip(ConnectionField& own, ConnectionField& other, const PointPairList& pairs, int& joins)
{
    const FieldState ownBefore = StateOf(own);
    const FieldState otherBefore = StateOf(other);
    JointDescription joint;
    // A failed ASSERT leaves only this helper, so the test goes on with the next pair.
    ASSERT_TRUE(own.Connect(other, pairs, joint));
    ++joins;
    // The same pairs list goes to both calls, so that Disconnect undoes exactly what Connect
    // booked.
    own.Disconnect(other, pairs);
    EXPECT_EQ(StateOf(own), ownBefore);
    EXPECT_EQ(StateOf(other), otherBefore);
}

TEST(ConnectRoundTrip, DisconnectRestoresEveryCounterAndFlagOfRandomPairs)
{
    RandomPairs random(20261218);
    int joins = 0;
    for (int round = 0; round < 400; ++round)
    {
        // Planar: a knob side under two undersides; the first join stays so the second meets used points.
        PlanarRef knobs = random.Planar(true);
        PlanarRef first = random.Planar(false);
        PlanarRef second = random.Planar(false);
        PointPairList firstPairs;
        JointDescription joint;
        const Matrix3D firstWorld = OnLattice(random.Pick(-2, 4), random.Pick(-2, 4), random.Pick(0, 3));
        if (IsJoined(knobs->TestConnection(Matrix3D(), *first, firstWorld, &firstPairs)))
            knobs->Connect(*first, firstPairs, joint);
        PointPairList pairs;
        const Matrix3D secondWorld = OnLattice(random.Pick(-2, 6), random.Pick(-2, 6), random.Pick(0, 3));
        // The knob field may still hold the first joint here, so its snapshot can include points
        // that are already used, and Disconnect must leave those alone.
        if (IsJoined(knobs->TestConnection(Matrix3D(), *second, secondWorld, &pairs)))
            ExpectRoundTrip(*knobs, *second, pairs, joins);

        auto [own, other, otherWorld] = random.LineOrPoint();
        PointPairList linePairs;
        if (IsJoined(own->TestConnection(Matrix3D(), *other, otherWorld, &linePairs)))
            ExpectRoundTrip(*own, *other, linePairs, joins);
    }
    // The seed must keep finding joins, or the test proves nothing.
    EXPECT_GT(joins, 200);
}

} // namespace
} // namespace BRIK
