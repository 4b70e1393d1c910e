/*
 * Runs the world helpers against fake interfaces that stand in for input, physics, game objects,
 * camera and level. A test registers a handler for a message number; the handler fills in the
 * message and returns whether it was answered, and the helper combines the replies. Where no
 * handler is set, the helper must fail, use a default or compute the result itself. The fake set
 * also keeps a journal of the messages sent, which lets a test check their order and that needless
 * ones were not sent.
 */
#include "kynutil/KynWorldUtils.h"

#include "FakeInterfaces.h"
#include "database/TMapMappedObjects.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetParentObj.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/UnEquipInventory.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5025.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/PhysicsSlerpMsg.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

void ExpectNear(const NiPoint3& expected, const NiPoint3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Members are initialised in the order they are declared, so mFakes must stay above the
// references, which are bound to what its Add calls return. A test starts with no answers
// registered, which is how the unanswered cases are reached.
class WorldUtilsTest : public ::testing::Test
{
protected:
    void MouseMoves(int32_t dx, int32_t dy)
    {
        // The counts are captured by value because the handler runs later, after this function has
        // returned. Calling it again must take effect for the next drag, as the loops below rely
        // on that.
        mInput.Answer(InputMsg6009::kID,
                      [dx, dy](BaseMessage& m)
                      {
                          auto& mouse = static_cast<InputMsg6009&>(m);
                          mouse.dx = dx;
                          mouse.dy = dy;
                          return true;
                      });
    }
    // The same height is given whatever position is asked about, so a snapped y is easy to
    // recognise.
    void TerrainAt(float height)
    {
        mLevel.Answer(LevelMsg7108::kID,
                      [height](BaseMessage& m)
                      {
                          static_cast<LevelMsg7108&>(m).height = height;
                          return true;
                      });
    }

    FakeInterfaceSet mFakes;
    FakeInterface& mInput = mFakes.Add(KYN_INTERFACE_INPUT);
    FakeInterface& mPhysics = mFakes.Add(KYN_INTERFACE_PHYSICS);
    FakeInterface& mObjects = mFakes.Add(KYN_INTERFACE_GAMEOBJ);
    FakeInterface& mCamera = mFakes.Add(KYN_INTERFACE_CAMERA);
    FakeInterface& mLevel = mFakes.Add(KYN_INTERFACE_LEVEL);
};

} // namespace

TEST_F(WorldUtilsTest, SlerpAsksPhysicsAndOtherwiseComputesItself)
{
    const NiQuaternion a = NiQuaternion::IDENTITY;
    const NiQuaternion b(0.7071068f, 0.0f, 0.7071068f, 0.0f);
    NiQuaternion out;
    // Compares the components directly, so a negated quaternion would fail although it stands for
    // the same rotation.
    auto expectNearQuat = [](const NiQuaternion& expected, const NiQuaternion& actual)
    {
        EXPECT_NEAR(expected.m_fW, actual.m_fW, 1e-5f);
        EXPECT_NEAR(expected.m_fX, actual.m_fX, 1e-5f);
        EXPECT_NEAR(expected.m_fY, actual.m_fY, 1e-5f);
        EXPECT_NEAR(expected.m_fZ, actual.m_fZ, 1e-5f);
    };
    expectNearQuat(a, KynWorldUtils::Slerp(out, a, b, 0.0f));
    expectNearQuat(b, KynWorldUtils::Slerp(out, a, b, 1.0f));
    KynWorldUtils::Slerp(out, a, b, 0.5f);
    // Half of 90 degrees is 45, and the y component is the sine of half that angle: sin(22.5
    // degrees) = 0.3826834.
    EXPECT_NEAR(0.3826834f, out.m_fY, 1e-5f) << "half of a quarter turn, computed locally";

    mPhysics.Answer(PhysicsSlerpMsg::kID,
                    [&](BaseMessage& m)
                    {
                        auto& slerp = static_cast<PhysicsSlerpMsg&>(m);
                        EXPECT_EQ(b, slerp.to);
                        EXPECT_FLOAT_EQ(0.25f, slerp.t);
                        // This is a half turn about x, which no blend of two turns about y can
                        // give. Getting it back proves that the physics reply was used rather than
                        // the local result.
                        slerp.result = NiQuaternion(0, 1, 0, 0);
                        return true;
                    });
    EXPECT_EQ(NiQuaternion(0, 1, 0, 0), KynWorldUtils::Slerp(out, a, b, 0.25f));
    // Four calls leave four entries although just the last was answered: physics is asked first,
    // even at t = 0 and 1.
    EXPECT_EQ((std::vector<std::string>{"9020", "9020", "9020", "9020"}), mFakes.journal);
}

TEST_F(WorldUtilsTest, ComponentsOfTemplatesAndExhibitParents)
{
    mObjects.Answer(KYNMsg5025::kID,
                    [](BaseMessage& m)
                    {
                        auto& query = static_cast<KYNMsg5025&>(m);
                        // The query is answered for other templates too, but with an empty list.
                        // The false for 4000 below therefore comes from the missing component, not
                        // from a missing reply.
                        if (query.templateID == 6010)
                            query.components = {{2, 77}, {32, 9}};
                        return true;
                    });
    int32_t id = -5;
    EXPECT_TRUE(KynWorldUtils::ZIMHasComponent(6010, 2, &id));
    EXPECT_EQ(77, id);
    id = -5;
    EXPECT_FALSE(KynWorldUtils::ZIMHasComponent(4000, 2, &id));
    EXPECT_EQ(-5, id) << "untouched without the component";

    mObjects.AnswerGame<GetParentObj>(547,
                                      [](KYNOBJID target, GetParentObj& msg)
                                      {
                                          // Object 500 has the parent 501; for others the id 0
                                          // stands for no parent.
                                          msg.objIDParent = target == 500 ? 501 : 0;
                                          return true;
                                      });
    mObjects.AnswerGame<GetZIM>(212,
                                [](KYNOBJID target, GetZIM& msg)
                                {
                                    msg.objtemplate = target == 501 ? 6010 : -1;
                                    return true;
                                });
    // The component queries above are already in the journal, so it is cleared to leave just the
    // messages of the next call.
    mFakes.journal.clear();
    EXPECT_TRUE(KynWorldUtils::BlueprintOwnedByExhibit(500));
    // The steps run in order: the parent of 500, the template of that parent 501, then the
    // components of the template. An entry for a game message holds the wrapper number, the
    // message number and the target.
    EXPECT_EQ((std::vector<std::string>{"5003:547@500", "5003:212@501", "5025"}), mFakes.journal);
    mFakes.journal.clear();
    EXPECT_FALSE(KynWorldUtils::BlueprintOwnedByExhibit(600));
    EXPECT_EQ((std::vector<std::string>{"5003:547@600"}), mFakes.journal) << "no parent: no template asked";
}

TEST_F(WorldUtilsTest, RaysFromAPointAndFromTheMouse)
{
    PhysicsRaycastMsg seen;
    bool hit = false;
    mPhysics.Answer(PhysicsRaycastMsg::kID,
                    [&](BaseMessage& m)
                    {
                        auto& ray = static_cast<PhysicsRaycastMsg&>(m);
                        // The copy is taken before the reply is filled in, so seen holds just what
                        // the helper sent. The flag hit is captured by reference, so changing it
                        // later switches the same handler from miss to hit.
                        seen = ray;
                        ray.hitPoint = NiPoint3(1, 2, 3);
                        ray.hitNormal = NiPoint3(0, 1, 0);
                        ray.hitObject = 42;
                        return hit;
                    });
    NiPoint3 point(9, 9, 9), normal(9, 9, 9);
    KYNOBJID object = 9;
    EXPECT_FALSE(
        KynWorldUtils::RaycastGeneral(NiPoint3(0, 10, 0), NiPoint3(0, 0, 2), &point, &normal, &object, 5));
    // The direction is multiplied by 4000 and not normalised first, so its length sets the reach:
    // 2 * 4000 = 8000.
    EXPECT_EQ(NiPoint3(0, 10, 8000), seen.to) << "a direction of length 2 casts 8,000 units";
    EXPECT_EQ(5u, seen.collisionInfo);
    EXPECT_EQ(NiPoint3(9, 9, 9), point) << "a miss leaves the out arguments";
    EXPECT_EQ(9u, object);

    hit = true;
    // The normal is passed as null here: an out argument the caller does not need may be left out,
    // and the others are still written.
    EXPECT_TRUE(
        KynWorldUtils::RaycastGeneral(NiPoint3::ZERO, NiPoint3(1, 0, 0), &point, nullptr, &object, 0));
    EXPECT_EQ(NiPoint3(1, 2, 3), point);
    EXPECT_EQ(42u, object);

    EXPECT_FALSE(KynWorldUtils::RaycastFromMouse(&point, &normal, &object, 0)) << "the input does not answer";
    // The ray from the mouse is built in three steps: the cursor position from input, an origin
    // and direction from the camera, then the cast by physics. The call above failed at the first
    // step.
    mInput.Answer(InputMsg6010::kID,
                  [](BaseMessage& m)
                  {
                      auto& cursor = static_cast<InputMsg6010&>(m);
                      cursor.x = 320;
                      cursor.y = 240;
                      return true;
                  });
    mCamera.Answer(CameraMsg3088::kID,
                   [](BaseMessage& m)
                   {
                       auto& ray = static_cast<CameraMsg3088&>(m);
                       // The helper asks with camera index -1 and must pass the cursor position on
                       // unchanged.
                       EXPECT_EQ(-1, ray.cameraIndex);
                       EXPECT_EQ(320, ray.x);
                       ray.origin = NiPoint3(5, 5, 5);
                       ray.direction = NiPoint3(0, -1, 0);
                       return true;
                   });
    EXPECT_TRUE(KynWorldUtils::RaycastFromMouse(&point, &normal, &object, 0));
    EXPECT_EQ(NiPoint3(5, 5, 5), seen.from);
    // The camera ray has unit length, so the end lies 4000 below the origin: 5 - 4000 = -3995.
    EXPECT_EQ(NiPoint3(5, -3995, 5), seen.to);
}

TEST_F(WorldUtilsTest, DragTranslateCases)
{
    NiPoint3 position(1, 1, 1);
    // Without a reply from input there is no movement to apply, so the drag reports false.
    EXPECT_FALSE(KynWorldUtils::DragTranslate(position, KynWorldUtils::kDragX, false, false));

    // A count moves the object by 0.1, so these give 1 along x and 2 along z or up. Mouse y grows
    // downwards, which is why -20 means a positive move.
    MouseMoves(10, -20);
    TerrainAt(7.0f);
    const struct
    {
        uint8_t flags;
        bool snap;
        NiPoint3 expected;
    } cases[] = {
        {0, true, {1, 7, 1}},                            // nothing moves, but the snap applies
        {KynWorldUtils::kDragVertical, true, {1, 3, 1}}, // up by 0.1 a count, no snap
        {KynWorldUtils::kDragX, false, {2, 1, 1}},       // +x by dx
        {KynWorldUtils::kDragZ, false, {1, 1, 3}},       // mouse up moves along +z
        {KynWorldUtils::kDragX | KynWorldUtils::kDragZ, true, {2, 7, 3}},
    };
    for (const auto& c : cases)
    {
        // The position is both input and output, so it is reset to keep one case from adding to
        // the next.
        position = NiPoint3(1, 1, 1);
        EXPECT_TRUE(KynWorldUtils::DragTranslate(position, c.flags, c.snap, false));
        ExpectNear(c.expected, position);
    }

    // With the last argument set, the move follows the camera axes, so a silent camera makes the
    // call fail although the mouse did answer.
    position = NiPoint3(1, 1, 1);
    EXPECT_FALSE(KynWorldUtils::DragTranslate(position, KynWorldUtils::kDragX, false, true)) << "no camera";
    mCamera.Answer(CameraMsg3025::kID,
                   [](BaseMessage& m)
                   {
                       auto& axes = static_cast<CameraMsg3025&>(m);
                       // Both axes carry a y part and differ in length, so a helper that skipped
                       // flattening or normalising would miss the expected point. The move is 1
                       // along the flattened right and 2 along the flattened forward: x = 1 - 2 =
                       // -1 and z = 1 + 1 = 2.
                       axes.forward = NiPoint3(-3, -5, 0);
                       axes.right = NiPoint3(0, -2, 4);
                       return true;
                   });
    EXPECT_TRUE(
        KynWorldUtils::DragTranslate(position, KynWorldUtils::kDragX | KynWorldUtils::kDragZ, false, true));
    // Camera axes are flattened and made unit: x along (0, 0, 1), z along (-1, 0, 0).
    ExpectNear(NiPoint3(-1, 1, 2), position);
}

// A drag follows the mouse on the screen: with the camera's own frame (forward the way it looks, right its
// forward crossed with up), a drag to the right moves the object to the screen's right and a drag up away
// from the camera.
TEST_F(WorldUtilsTest, ADragFollowsTheMouseOnTheScreen)
{
    // The camera behind the crate at x 54, looking down at it along -z: the screen's right is +x.
    const NiPoint3 looking = NiPoint3(0, -5, -10) / NiPoint3(0, -5, -10).Length();
    // Since looking is tilted, this cross product has a length of about 0.894, not 1. The drag
    // must normalise it, or 16 counts would move the crate by 1.43 instead of 1.6.
    const NiPoint3 screenRight = looking.Cross(NiPoint3::UNIT_Y);
    mCamera.Answer(CameraMsg3025::kID,
                   [&](BaseMessage& m)
                   {
                       auto& axes = static_cast<CameraMsg3025&>(m);
                       axes.forward = looking;
                       axes.right = screenRight;
                       axes.up = screenRight.Cross(looking);
                       return true;
                   });
    // The rows move one axis at a time and in both directions, so a swapped axis and a reversed
    // sign fail in different rows.
    const struct
    {
        const char* what;
        int dx, dy;
        NiPoint3 expected;
    } cases[] = {
        {"to the right", 16, 0, {54 + 1.6f, 0, 0}},
        {"to the left", -16, 0, {54 - 1.6f, 0, 0}},
        {"up", 0, -10, {54, 0, -1}},
        {"down", 0, 10, {54, 0, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MouseMoves(c.dx, c.dy);
        NiPoint3 position(54, 0, 0);
        ASSERT_TRUE(KynWorldUtils::DragTranslate(position, KynWorldUtils::kDragX | KynWorldUtils::kDragZ,
                                                 false, true));
        ExpectNear(c.expected, position);
        // Seen from the eye, the object went the mouse's way across the screen.
        const float across = (position - NiPoint3(54, 0, 0)).Dot(screenRight);
        // The height is left out because the drag stays on the ground plane; the dot product is
        // positive when the crate moves away from the viewer.
        const float away = (position - NiPoint3(54, 0, 0)).Dot(NiPoint3(looking.x, 0, looking.z));
        // Comparing the two conditions also covers the rows without movement on that axis, where
        // both sides are false.
        EXPECT_EQ(across > 0.0f, c.dx > 0);
        EXPECT_EQ(away > 0.0f, c.dy < 0);
    }
}

TEST_F(WorldUtilsTest, DragRotateTurnsByATenthOfADegreeACount)
{
    NiQuaternion rotation = NiQuaternion::IDENTITY;
    // The mouse is asked even when there is nothing to turn, so without its reply the result is
    // false.
    EXPECT_FALSE(KynWorldUtils::DragRotate(nullptr, nullptr, nullptr, NiPoint3::UNIT_Y, false));
    // 900 counts at a tenth of a degree make 90 degrees, and a move to the right turns the
    // negative way.
    MouseMoves(900, 0);
    NiPoint3 position(1, 0, 0);
    const NiPoint3 pivot = NiPoint3::ZERO;
    EXPECT_TRUE(KynWorldUtils::DragRotate(&rotation, &position, &pivot, NiPoint3::UNIT_Y, false));
    // -90 degrees about y takes +x to +z.
    ExpectNear(NiPoint3(0, 0, 1), position);
    // The rotation takes the same turn as the position, so an object that orbits the pivot also
    // keeps facing it the same way.
    ExpectNear(NiPoint3(0, 0, 1), rotation.Rotate(NiPoint3(1, 0, 0)));

    // The same object is passed as position and pivot. Its offset is zero, so it must stay where
    // it is, and the rotation may be null.
    NiPoint3 onPivot(4, 0, 4);
    EXPECT_TRUE(KynWorldUtils::DragRotate(nullptr, &onPivot, &onPivot, NiPoint3::UNIT_Y, false));
    ExpectNear(NiPoint3(4, 0, 4), onPivot);

    // Code 1 turns about x, 4 about z and 2 about y. Code 0 gives the same result as 2, so y is
    // also the axis when none is named.
    const struct
    {
        uint8_t code;
        NiPoint3 turned;
    } axes[] = {{1, {0, 1, 0}}, {4, {0, 0, 1}}, {2, {-1, 0, 0}}, {0, {-1, 0, 0}}};
    for (const auto& c : axes)
    {
        // -90 degrees from (0, 0, 1): about x it goes to +y, about z it stays, about y it goes to -x.
        NiPoint3 p(0, 0, 1);
        // The terrain answers here, but snapping is off, so the y of 1 and 0 in the table must not
        // become -2.
        TerrainAt(-2.0f);
        EXPECT_TRUE(KynWorldUtils::DragRotateAboutAxis(nullptr, &p, nullptr, c.code, false));
        ExpectNear(c.turned, p);
    }
    NiPoint3 snapped(1, 0, 0);
    // The null pivot means a turn about the world origin. With snapping on, y is taken from the
    // terrain, while x and z come from the turn.
    EXPECT_TRUE(KynWorldUtils::DragRotateAboutAxis(nullptr, &snapped, nullptr, 2, true));
    EXPECT_FLOAT_EQ(-2.0f, snapped.y);
}

TEST_F(WorldUtilsTest, UnequipOnlyAnItemOfTheTemplateAtTheLocation)
{
    mObjects.Answer(KYNMsg5004::kID,
                    [](BaseMessage& m)
                    {
                        static_cast<KYNMsg5004&>(m).localCharacterID = 70;
                        return true;
                    });
    mObjects.AnswerGame<GetEquippedItems>(201,
                                          [](KYNOBJID target, GetEquippedItems& msg)
                                          {
                                              // Any character but 70 gets no reply, which is what
                                              // the last row of the table below relies on.
                                              if (target != 70)
                                                  return false;
                                              msg.equippedList[u"hair"].id = 801;
                                              msg.equippedList[u"special_l"].id = 802;
                                              return true;
                                          });
    mObjects.AnswerGame<GetZIM>(212,
                                [](KYNOBJID target, GetZIM& msg)
                                {
                                    // Item 801, worn at the hair location, has the wanted
                                    // template; item 802 does not.
                                    msg.objtemplate = target == 801 ? 6086 : 4000;
                                    return true;
                                });
    std::vector<KYNOBJID> unequipped;
    mObjects.AnswerGame<UnEquipInventory>(204,
                                          [&](KYNOBJID target, UnEquipInventory& msg)
                                          {
                                              EXPECT_EQ(70u, target);
                                              // Collects the ids so that the test can check both
                                              // which item was taken off and that nothing was
                                              // added later.
                                              unequipped.push_back(msg.itemtounequip);
                                              return true;
                                          });

    KynWorldUtils::UnequipItem(0, u"hair", 6086);
    // The item is taken off last, after the local character, its equipped items and the template
    // of the item at the location have been looked up.
    EXPECT_EQ((std::vector<std::string>{"5004", "5003:201@70", "5003:212@801", "5003:204@70"}),
              mFakes.journal);
    EXPECT_EQ(std::vector<KYNOBJID>{801}, unequipped) << "character 0 is the local player's";

    const struct
    {
        KYNOBJID character;
        const char16_t* location;
        ZIM templateID;
    } untouched[] = {{70, u"special_l", 6086}, {70, u"Hair", 6086}, {70, u"legs", 6086}, {71, u"hair", 6086}};
    for (const auto& c : untouched)
        KynWorldUtils::UnequipItem(c.character, c.location, c.templateID);
    EXPECT_EQ(1u, unequipped.size()) << "another template, a location in other case, an empty one, no answer";
}

TEST_F(WorldUtilsTest, WorldConfigValueOrDefault)
{
    // No handler is registered yet, so the default comes back unchanged.
    EXPECT_FLOAT_EQ(3.5f, KynWorldUtils::GetWorldConfigValue(u"gravity", 3.5f));
    TMapTableColumns row;
    // The row is keyed by table name and then by column name. It must outlive the calls below,
    // because the reply hands out a pointer to it and not a copy.
    row[u"WorldConfig"][u"gravity"] = KynTypedValue();
    row[u"WorldConfig"][u"gravity"].SetFloat(9.5f);
    mObjects.Answer(KYNMsg5001::kID,
                    [&](BaseMessage& m)
                    {
                        auto& query = static_cast<KYNMsg5001&>(m);
                        EXPECT_EQ(u"WorldConfig", query.tableName);
                        // The helper asks with -1 as the key.
                        EXPECT_EQ(-1, query.key);
                        query.row = &row;
                        return true;
                    });
    EXPECT_FLOAT_EQ(9.5f, KynWorldUtils::GetWorldConfigValue(u"gravity", 3.5f));
    // The table is found but has no such column, which leads to the default just as an unanswered
    // query does.
    EXPECT_FLOAT_EQ(3.5f, KynWorldUtils::GetWorldConfigValue(u"missing", 3.5f));
}
