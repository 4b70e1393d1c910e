/*
 * Tests what a single camera does with its messages, without the interface in between: field of
 * view and frustum, clip planes, turns and orbits, zoom, and hand-overs to the renderer. Settings
 * and game data rows are read while a camera is constructed, so a test sets them before calling
 * Make(). It then sends messages straight to the camera and reads back the resulting position,
 * axes, frustum or chat lines. Some cameras exist side by side, because what one of them sets must
 * not leak into another.
 */
#include "CameraTestKit.h"

#include "kyncamera/CameraCalcAspectAndFOV.h"
#include "kyncamera/CameraMsg3008.h"
#include "kyncamera/CameraMsg3009.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3047.h"
#include "kyncamera/CameraMsg3053.h"
#include "kyncamera/CameraMsg3060.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraMsg3067.h"
#include "kyncamera/CameraMsg3068.h"
#include "kyncamera/CameraMsg3090.h"
#include "kyncamera/CameraMsg3091.h"
#include "kynrender/RenderMsg10018.h"

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace
{
class KYNCameraTest : public CameraTest
{
protected:
    // Each call builds a separate camera. The name decides which Camera row applies to it, while
    // the class stays the same.
    KYNCameraPtr Make(const std::u16string& name = u"CAMERA_FREE_LOOK")
    {
        return new KYNCameraFreeLook(table, name, false);
    }

    // Answers the Camera rows of the game data with the given rows (name, then the zoom columns present).
    void CameraRows(std::vector<std::map<std::u16string, float>> rows, std::vector<std::u16string> names)
    {
        // The lambda keeps copies of both lists, since it is called later, when a camera asks for
        // its row and the parameters of this method are long gone.
        AnswerGame<GetDataCacheObjects>(
            [rows, names](KYNOBJID, GetDataCacheObjects& asked)
            {
                EXPECT_EQ(asked.type, u"Camera");
                for (size_t i = 0; i < rows.size(); ++i)
                {
                    // Row i takes its name from names[i], so names needs at least as many entries
                    // as rows.
                    auto row = std::make_shared<TMapTableColumns>();
                    (*row)[u"Camera"][u"camera_name"].SetWString(names[i]);
                    for (const auto& [column, value] : rows[i])
                    {
                        (*row)[u"Camera"][column].SetFloat(value);
                    }
                    KynNamedValue key;
                    asked.objects.emplace(key, row);
                }
                return true;
            });
    }
};

float Degrees(float radians)
{
    return radians * 180.0f / std::numbers::pi_v<float>;
}
} // namespace

TEST_F(KYNCameraTest, FieldOfViewFollowsTheAspectFromTheReferenceWithinFiveTo170)
{
    struct Case
    {
        float width, height, base, expected;
    } cases[] = {{800, 640, 54.5f, 54.5f},
                 {1600, 1000, 54.5f, 69.76f},
                 {1600, 1000, 150.0f, 170.0f},
                 {1600, 1000, 1.0f, 5.0f}};
    // The effective angle is the base times the aspect over the reference 1.25, held within 5 to
    // 170. At 800 by 640 the aspect is 1.25 and 54.5 stays. At 1600 by 1000 it is 1.6: 54.5 * 1.28
    // = 69.76, 150 * 1.28 = 192 is cut to 170, and 1 * 1.28 = 1.28 is raised to 5.
    for (const Case& c : cases)
    {
        KYNCameraPtr camera = Make();
        CameraCalcAspectAndFOV screen;
        screen.baseFieldOfView = c.base;
        screen.width = c.width;
        screen.height = c.height;
        EXPECT_TRUE(camera->iSendMessage(&screen));
        EXPECT_NEAR(camera->GetFieldOfView(), c.expected, 0.01f) << c.base << " at " << c.width / c.height;
        // The frustum is built from the effective value.
        const float h = std::tan(camera->GetFieldOfView() * std::numbers::pi_v<float> / 360.0f);
        // The field of view is horizontal: the right edge is the tangent of half the angle, and
        // the top follows from it by height over width, a factor of 0.625 at 1600 by 1000.
        EXPECT_NEAR(camera->GetViewFrustum().m_fRight, h, 1e-5f);
        EXPECT_NEAR(camera->GetViewFrustum().m_fTop, h * c.height / c.width, 1e-5f);
    }
}

TEST_F(KYNCameraTest, WithoutAScreenSizeTheReferenceAspectKeepsTheFrustumFinite)
{
    // Switched off before the camera is built, because the constructor is where the screen size
    // would be asked for.
    settings.SetBool(u"AUTO_ASPECT", false);
    KYNCameraPtr camera = Make();
    EXPECT_EQ(screenSizeAsks, 0);
    EXPECT_FLOAT_EQ(camera->GetAspectRatio(), 1.25f);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 54.5f);
    // The top edge is the right edge divided by the aspect, so an aspect of zero would make it
    // infinite.
    EXPECT_TRUE(std::isfinite(camera->GetViewFrustum().m_fTop));
}

TEST_F(KYNCameraTest, TheScreenSizeIsAskedOnceWithTheHundredPreset)
{
    KYNCameraPtr first = Make();
    KYNCameraPtr second = Make();
    // Two cameras cause a single request, so the fact that it was asked is kept outside the
    // individual camera.
    EXPECT_EQ(screenSizeAsks, 1);
    EXPECT_EQ(screenAskPreset, std::make_pair(100, 100));
}

TEST_F(KYNCameraTest, ASecondCameraAtTheValueLastSetStillBuildsItsOwnFrustum)
{
    KYNCameraPtr first = Make();
    KYNCameraPtr second = Make();
    CameraMsg3061 wide;
    wide.fieldOfView = 90.0f;
    ASSERT_TRUE(first->iSendMessage(&wide));
    // The second camera asks for the value the first set last: its own frustum must still change.
    ASSERT_TRUE(second->iSendMessage(&wide));
    EXPECT_FLOAT_EQ(second->GetFieldOfView(), 90.0f);
    // Half of 90 degrees is 45, whose tangent is 1. A frustum still built for the starting angle
    // would fail here.
    EXPECT_NEAR(second->GetViewFrustum().m_fRight, 1.0f, 1e-5f);
}

TEST_F(KYNCameraTest, ACameraBuiltAfterAnotherSetItsFieldOfViewKeepsItsOwn)
{
    // At the reference aspect a new camera already holds the value it wants; the value another camera set
    // last must not take its place.
    settings.SetBool(u"AUTO_ASPECT", false);
    KYNCameraPtr first = Make();
    CameraMsg3061 wide;
    wide.fieldOfView = 63.86f;
    ASSERT_TRUE(first->iSendMessage(&wide));
    KYNCameraPtr second = Make();
    EXPECT_FLOAT_EQ(second->GetFieldOfView(), 54.5f);
    EXPECT_NEAR(second->GetViewFrustum().m_fRight, std::tan(54.5f * std::numbers::pi_v<float> / 360.0f),
                1e-5f);
    // Building the second camera must not disturb the first one either.
    EXPECT_FLOAT_EQ(first->GetFieldOfView(), 63.86f);
}

// The camera's turns all go the way its yaw matrix does (rows (cos a, 0, -sin a), (0, 1, 0), (sin a, 0,
// cos a)): a positive pitch or vertical orbit looks further down, a negative roll levels a right axis that
// points upward, and the horizontal orbit turns the offset by the negative of its value.
TEST_F(KYNCameraTest, RollsAndOrbitsTurnTheWayTheYawMatrixDoes)
{
    // With a = 0.3, c is about 0.9553 and s about 0.2955. The horizontal orbit, for example, takes
    // the camera from (-10, 0, 0) to about (-9.553, 0, 2.955), still 10 away from the look-at
    // point.
    const float a = 0.3f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    struct Case
    {
        const char* what;
        std::function<void(KYNCamera&)> turn;
        NiPoint3 position, forward, right, up;
    };
    // Takes any message type with a value field and wraps it as a turn. The message is held by
    // copy, and mutable is needed because the value is written into that copy when the turn runs.
    auto send = [](auto message, float value)
    {
        return [message, value](KYNCamera& camera) mutable
        {
            message.value = value;
            camera.iSendMessage(&message);
        };
    };
    const Case cases[] = {
        {"yaw", send(CameraMsg3090(), a), NiPoint3(-10, 0, 0), NiPoint3(c, 0, s), NiPoint3(-s, 0, c),
         NiPoint3(0, 1, 0)},
        {"pitch", send(CameraMsg3047(), a), NiPoint3(-10, 0, 0), NiPoint3(c, -s, 0), NiPoint3(0, 0, 1),
         NiPoint3(s, c, 0)},
        // The right axis starts tilted up by a: the roll by -a levels it.
        {"roll", send(CameraMsg3053(), -a), NiPoint3(-10, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 0, 1),
         NiPoint3(0, 1, 0)},
        {"horizontal orbit", send(CameraMsg3008(), a), NiPoint3(-10 * c, 0, 10 * s), NiPoint3(c, 0, -s),
         NiPoint3(s, 0, c), NiPoint3(0, 1, 0)},
        {"vertical orbit", send(CameraMsg3009(), a), NiPoint3(-10 * c, 10 * s, 0), NiPoint3(c, -s, 0),
         NiPoint3(0, 0, 1), NiPoint3(s, c, 0)},
    };
    for (const Case& k : cases)
    {
        KYNCameraPtr camera = Make();
        CameraMsg3067 unscaled;
        // With all scales at 1 the message value is the angle in radians; otherwise the expected
        // axes would be off by the camera's own scaling.
        unscaled.moveScale = unscaled.rotateScale = unscaled.zoomScale = 1.0f;
        camera->iSendMessage(&unscaled);
        // The origin is the point both orbits turn around and look at; yaw, pitch and roll leave
        // the camera where it is.
        camera->SetLookAtPoint(NiPoint3(0, 0, 0), true, false);
        camera->SetPosition(NiPoint3(-10, 0, 0));
        // Building a string compares the text; comparing the two char pointers would depend on how
        // the literals are stored.
        if (std::string(k.what) == "roll")
        {
            // The arguments are forward, right and up. The right axis (0, s, c) points upward by
            // 0.3 radians and the up axis (0, c, -s) is perpendicular to it, so a roll of -0.3
            // brings back the level frame.
            camera->SetFrame(NiPoint3(1, 0, 0), NiPoint3(0, s, c), NiPoint3(0, c, -s));
        }
        else
        {
            camera->SetFrame(NiPoint3(1, 0, 0), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0));
        }
        k.turn(*camera);
        const std::pair<NiPoint3, NiPoint3> pairs[] = {{camera->GetPosition(), k.position},
                                                       {camera->GetForward(), k.forward},
                                                       {camera->GetRight(), k.right},
                                                       {camera->GetUp(), k.up}};
        for (const auto& [got, wanted] : pairs)
        {
            EXPECT_NEAR(got.x, wanted.x, 1e-4f) << k.what;
            EXPECT_NEAR(got.y, wanted.y, 1e-4f) << k.what;
            EXPECT_NEAR(got.z, wanted.z, 1e-4f) << k.what;
        }
    }
}

TEST_F(KYNCameraTest, PlaneAndFieldOfViewLimitsAreChattedAndChangeNothing)
{
    struct Case
    {
        const char* what;
        std::function<bool(KYNCamera&)> send;
        const char16_t* chat;
    } cases[] = {
        {"fov 4.9",
         [](KYNCamera& c)
         {
             CameraMsg3061 m;
             m.fieldOfView = 4.9f;
             return c.iSendMessage(&m);
         },
         u"Cannot set FOV less than 5.000000"},
        {"fov 170.1",
         [](KYNCamera& c)
         {
             CameraMsg3061 m;
             m.fieldOfView = 170.1f;
             return c.iSendMessage(&m);
         },
         u"Cannot set FOV greater than 170.000000"},
        {"far 0.5",
         [](KYNCamera& c)
         {
             CameraMsg3060 m;
             m.farPlane = 0.5f;
             return c.iSendMessage(&m);
         },
         u"The far-plane must be greater than 1.000000!"},
        {"far below near",
         [](KYNCamera& c)
         {
             // The near plane is raised to 1.5 first, so that a far plane of 1.2 passes the check
             // against 1 and reaches the one against the near plane.
             CameraMsg3068 nearPlane;
             nearPlane.nearPlane = 1.5f;
             EXPECT_TRUE(c.iSendMessage(&nearPlane));
             CameraMsg3060 m;
             m.farPlane = 1.2f;
             return c.iSendMessage(&m);
         },
         u"Cannot set a far-plane less than the near-plane!"},
        {"near 0",
         [](KYNCamera& c)
         {
             CameraMsg3068 m;
             m.nearPlane = 0.0f;
             return c.iSendMessage(&m);
         },
         u"The near-plane must be greater than zero!"},
        {"near above far",
         [](KYNCamera& c)
         {
             CameraMsg3068 m;
             // A new camera's far plane lies below 3, so this is refused, while the 1.5 used in
             // the case above is accepted.
             m.nearPlane = 3.0f;
             return c.iSendMessage(&m);
         },
         u"Cannot set a near-plane greater than the far-plane!"},
    };
    for (const Case& c : cases)
    {
        chatLines.clear();
        chatChannels.clear();
        KYNCameraPtr camera = Make();
        // Both values are noted before the message goes out, so a refused request that still
        // changed something is caught.
        const float fov = camera->GetFieldOfView();
        const float farPlane = camera->GetViewFrustum().m_fFar;
        EXPECT_FALSE(c.send(*camera)) << c.what;
        // Exactly one line is expected: a request that fails one check must not go on to report a
        // second.
        ASSERT_EQ(chatLines.size(), 1u) << c.what;
        EXPECT_EQ(chatLines[0], c.chat) << c.what;
        EXPECT_EQ(chatChannels[0], 1.0) << c.what;
        EXPECT_FLOAT_EQ(camera->GetFieldOfView(), fov) << c.what;
        EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fFar, farPlane) << c.what;
    }
    KYNCameraPtr camera = Make();
    CameraMsg3061 widest;
    // The upper limit itself is allowed: 170 passes without a chat line, whereas 170.1 is refused
    // above.
    widest.fieldOfView = 170.0f;
    chatLines.clear();
    EXPECT_TRUE(camera->iSendMessage(&widest));
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 170.0f);
    EXPECT_TRUE(chatLines.empty());
}

TEST_F(KYNCameraTest, TheRendererGetsTheCameraAfterAScreenSizeAndAFarPlaneChangeOnly)
{
    KYNCameraPtr camera = Make();
    // Taken before anything is posted, so that the one extra reference counted later can be put
    // down to the waiting post.
    const unsigned int references = camera->GetRefCount();
    camera->Run(0.016f);
    EXPECT_EQ(CameraHandOvers(), 0u) << "never per frame";
    CameraCalcAspectAndFOV screen;
    screen.useConfigured = true;
    camera->iSendMessage(&screen);
    // Ends the test if no post was made, because the next lines read the first one.
    ASSERT_EQ(CameraHandOvers(), 1u);
    EXPECT_FLOAT_EQ(render.posts[0].priority, 0.99f);
    EXPECT_EQ(static_cast<RenderMsg10018&>(*render.posts[0].message).camera.data(), camera.data());
    EXPECT_EQ(camera->GetRefCount(), references + 1) << "the post holds its own reference";
    CameraMsg3060 farther;
    farther.farPlane = 5000.0f;
    EXPECT_TRUE(camera->iSendMessage(&farther));
    EXPECT_EQ(CameraHandOvers(), 2u);
    CameraMsg3068 nearer;
    // A near plane change is accepted and takes effect on the camera, but unlike the far plane it
    // causes no hand-over.
    nearer.nearPlane = 0.5f;
    EXPECT_TRUE(camera->iSendMessage(&nearer));
    EXPECT_EQ(CameraHandOvers(), 2u);
}

TEST_F(KYNCameraTest, TheCameraRowGivesTheZoomRangeAndNoRowKeepsOneToFifty)
{
    // The rows pair up with the names by position: the front-end row has only a maximum and the
    // free-look row only a minimum.
    CameraRows({{{u"maximum_zoom", 40.0f}}, {{u"minimum_zoom", 3.0f}}},
               {u"CAMERA_FRONT_END", u"CAMERA_FREE_LOOK"});
    KYNCameraPtr listed = Make(u"CAMERA_FREE_LOOK");
    EXPECT_FLOAT_EQ(listed->GetMinZoom(), 3.0f);
    // The free-look row has no maximum, so the default of 50 stays; the 40 belongs to the other
    // row and must not be picked up.
    EXPECT_FLOAT_EQ(listed->GetMaxZoom(), 50.0f);
    EXPECT_FLOAT_EQ(listed->GetZoom(), 28.0f);
    KYNCameraPtr unlisted = Make(u"CAMERA_SHOOTING_GALLERY");
    EXPECT_FLOAT_EQ(unlisted->GetMinZoom(), 1.0f);
    EXPECT_FLOAT_EQ(unlisted->GetMaxZoom(), 50.0f);
    EXPECT_FLOAT_EQ(unlisted->GetZoom(), 20.0f);
}

TEST_F(KYNCameraTest, SetLookAtAndPitchRefuseTheVertical)
{
    KYNCameraPtr camera = Make();
    camera->SetPosition(NiPoint3(0, 10, 0));
    camera->SetFrame(NiPoint3(1, 0, 0), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0));
    // From (0, 10, 0) the origin is straight down, a direction that gives no usable horizontal
    // heading. The call returns false and the old forward axis stays.
    EXPECT_FALSE(camera->SetLookAt(NiPoint3(0, 0, 0))) << "straight below";
    EXPECT_EQ(camera->GetForward(), NiPoint3(1, 0, 0));
    EXPECT_TRUE(camera->SetLookAt(NiPoint3(10, 10, 0)));
    EXPECT_NEAR(camera->GetForward().x, 1.0f, 1e-6f);

    // Pitch by exactly the angle that leaves 0.05 radians to straight up: refused, then a smaller step goes.
    CameraMsg3067 unscaled;
    unscaled.moveScale = unscaled.rotateScale = unscaled.zoomScale = 1.0f;
    camera->iSendMessage(&unscaled);
    CameraMsg3047 pitch;
    // A negative pitch looks up. The step is refused as a whole, not shortened to the largest
    // allowed one, so forward stays level.
    pitch.value = -(std::numbers::pi_v<float> / 2.0f - 0.05f);
    camera->iSendMessage(&pitch);
    EXPECT_NEAR(camera->GetForward().y, 0.0f, 1e-6f);
    pitch.value = 0.5f;
    camera->iSendMessage(&pitch);
    // A positive pitch looks down, so 0.5 radians, about 28.65 degrees, adds to the 90 between a
    // level view and the up axis and gives about 118.65.
    EXPECT_NEAR(Degrees(std::acos(camera->GetForward().Dot(NiPoint3::UNIT_Y))), 90.0f + Degrees(0.5f), 0.01f);
}

TEST_F(KYNCameraTest, ZoomByMovesOnlyWithinTheRange)
{
    KYNCameraPtr camera = Make();
    CameraMsg3067 unscaled;
    camera->iSendMessage(&unscaled);
    // Starts 20 away from the origin, so the distance along z can be compared directly with the
    // zoom.
    camera->SetPosition(NiPoint3(0, 0, -20));
    struct Case
    {
        float input, zoom;
    } cases[] = {{0.0f, 20.0f}, {0.5f, 10.0f}, {0.95f, 10.0f}, {-1.0f, 20.0f}, {-2.0f, 20.0f}};
    // The steps build on one another, each multiplying the zoom by one minus the input. From 20,
    // an input of 0.5 gives 10; 0.95 would give 0.5, below the minimum of 1, and is refused; -1
    // doubles 10 to 20; -2 would give 60, above 50, and is refused. A refused step leaves the zoom
    // alone and does not move it to the limit.
    for (const Case& c : cases)
    {
        CameraMsg3091 zoom;
        zoom.value = c.input;
        camera->iSendMessage(&zoom);
        EXPECT_FLOAT_EQ(camera->GetZoom(), c.zoom) << c.input;
        EXPECT_NEAR(camera->GetPosition().z, -c.zoom, 1e-4f) << c.input;
    }
}
