/*
 * Checks the whole family of camera messages from one table, with a row for each id from 3000 to
 * 3091. A row names the class, says who handles it, gives the result expected from the free camera
 * and holds two functions, one that makes a message and one that tests its default values. The
 * single test walks the table in order and builds a fresh camera interface for each row. It sends
 * one message addressed to slot 4 and, unless the interface itself handles the id, a second one
 * with no address. A new message class needs its include, its row and a new row count.
 */
#include "CameraTestKit.h"

#include "kyncamera/CameraCalcAspectAndFOV.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraGetBaseFOVMsg.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3001.h"
#include "kyncamera/CameraMsg3002.h"
#include "kyncamera/CameraMsg3003.h"
#include "kyncamera/CameraMsg3004.h"
#include "kyncamera/CameraMsg3005.h"
#include "kyncamera/CameraMsg3007.h"
#include "kyncamera/CameraMsg3008.h"
#include "kyncamera/CameraMsg3009.h"
#include "kyncamera/CameraMsg3010.h"
#include "kyncamera/CameraMsg3011.h"
#include "kyncamera/CameraMsg3012.h"
#include "kyncamera/CameraMsg3013.h"
#include "kyncamera/CameraMsg3015.h"
#include "kyncamera/CameraMsg3016.h"
#include "kyncamera/CameraMsg3018.h"
#include "kyncamera/CameraMsg3020.h"
#include "kyncamera/CameraMsg3021.h"
#include "kyncamera/CameraMsg3022.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/CameraMsg3024.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3026.h"
#include "kyncamera/CameraMsg3027.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyncamera/CameraMsg3029.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3031.h"
#include "kyncamera/CameraMsg3032.h"
#include "kyncamera/CameraMsg3033.h"
#include "kyncamera/CameraMsg3034.h"
#include "kyncamera/CameraMsg3035.h"
#include "kyncamera/CameraMsg3036.h"
#include "kyncamera/CameraMsg3037.h"
#include "kyncamera/CameraMsg3038.h"
#include "kyncamera/CameraMsg3039.h"
#include "kyncamera/CameraMsg3040.h"
#include "kyncamera/CameraMsg3041.h"
#include "kyncamera/CameraMsg3042.h"
#include "kyncamera/CameraMsg3043.h"
#include "kyncamera/CameraMsg3044.h"
#include "kyncamera/CameraMsg3045.h"
#include "kyncamera/CameraMsg3046.h"
#include "kyncamera/CameraMsg3047.h"
#include "kyncamera/CameraMsg3049.h"
#include "kyncamera/CameraMsg3050.h"
#include "kyncamera/CameraMsg3051.h"
#include "kyncamera/CameraMsg3052.h"
#include "kyncamera/CameraMsg3053.h"
#include "kyncamera/CameraMsg3054.h"
#include "kyncamera/CameraMsg3055.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3057.h"
#include "kyncamera/CameraMsg3058.h"
#include "kyncamera/CameraMsg3059.h"
#include "kyncamera/CameraMsg3060.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraMsg3062.h"
#include "kyncamera/CameraMsg3064.h"
#include "kyncamera/CameraMsg3065.h"
#include "kyncamera/CameraMsg3066.h"
#include "kyncamera/CameraMsg3067.h"
#include "kyncamera/CameraMsg3068.h"
#include "kyncamera/CameraMsg3069.h"
#include "kyncamera/CameraMsg3070.h"
#include "kyncamera/CameraMsg3071.h"
#include "kyncamera/CameraMsg3072.h"
#include "kyncamera/CameraMsg3075.h"
#include "kyncamera/CameraMsg3076.h"
#include "kyncamera/CameraMsg3077.h"
#include "kyncamera/CameraMsg3078.h"
#include "kyncamera/CameraMsg3079.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyncamera/CameraMsg3081.h"
#include "kyncamera/CameraMsg3082.h"
#include "kyncamera/CameraMsg3083.h"
#include "kyncamera/CameraMsg3084.h"
#include "kyncamera/CameraMsg3085.h"
#include "kyncamera/CameraMsg3086.h"
#include "kyncamera/CameraMsg3087.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyncamera/CameraMsg3090.h"
#include "kyncamera/CameraMsg3091.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kyncamera/CameraRestoreActiveMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyncamera/CameraWorldToScreenMsg.h"

#include <functional>
#include <memory>

namespace
{
// Who is expected to act on a message. The test only separates Interface from the rest, so the
// choice among the other four documents the row and changes no check.
enum class Handler
{
    Interface,
    // Four rows of this kind still expect false from the free camera when sent with their default
    // values: 3060, 3061, 3068 and 3089. The handler alone therefore does not give the expected
    // result.
    Camera,
    // Rows marked Gameplay, Vehicle or Cinematic all expect false, since the free camera in slot 4
    // does not answer them.
    Gameplay,
    Vehicle,
    Cinematic
};

struct Row
{
    // Written by hand in the table, while classID is read from the class. Comparing the two
    // catches a class whose constant has drifted from its place in the list.
    uint32_t id;
    const char* name;
    uint32_t classID;
    Handler handler;
    // Sent to the free camera (slot 4) of a started interface, in an interface of its own.
    bool resultAtFreeCamera;
    // A factory and not a stored message, because the test needs two untouched messages per row
    // and sending one may write into it.
    std::function<std::unique_ptr<BaseCameraMessage>()> make;
    // Run on a newly made message and again on one that no camera should have answered, so it must
    // only read the message.
    std::function<bool(const BaseCameraMessage&)> defaults;
};

// Builds a Row by position, so the order of the values must match the order of Row's members. For
// 3018 it yields the name "CameraMsg3018", that class's kID, a maker and a function returning
// m.aspectRatio == 1.0f. The cast to Class is valid because the maker in the same row creates
// exactly that class. The void cast keeps the compiler quiet in rows whose expression is just true
// and never uses m.
#define ROW(id, Class, handler, result, ...)                                                                 \
    Row                                                                                                      \
    {                                                                                                        \
        id, #Class, Class::kID, Handler::handler, result, [] { return std::make_unique<Class>(); },          \
            [](const BaseCameraMessage& base)                                                                \
        {                                                                                                    \
            const auto& m = static_cast<const Class&>(base);                                                 \
            (void)m;                                                                                         \
            return __VA_ARGS__;                                                                              \
        }                                                                                                    \
    }

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<Row>& Rows()
{
    // Rows must stay in ascending id order without gaps, because the test counts along with them.
    // A last argument of true means that the row checks no default value, not that the class has
    // none.
    static const std::vector<Row> rows = {
        ROW(3000, CameraCreateMsg, Interface, true, true),
        ROW(3001, CameraMsg3001, Interface, true, true),
        ROW(3002, CameraMsg3002, Camera, true, true),
        ROW(3003, CameraMsg3003, Camera, true,
            m.kind == 1 && m.name.empty() && m.origin == NiPoint3(0, 0, 0) && m.duration == 0.0f &&
                m.zRotation == 0.0f),
        ROW(3004, CameraMsg3004, Camera, true,
            m.effectType.empty() && m.effectId.empty() && m.duration == -1.0f),
        ROW(3005, CameraMsg3005, Gameplay, false, true),
        ROW(3006, CameraCalcAspectAndFOV, Camera, true,
            m.baseFieldOfView == 0.0f && !m.useConfigured && m.width == 0.0f && m.height == 0.0f),
        ROW(3007, CameraMsg3007, Vehicle, false, true),
        ROW(3008, CameraMsg3008, Camera, true, true),
        ROW(3009, CameraMsg3009, Camera, true, true),
        ROW(3010, CameraMsg3010, Interface, true, true),
        ROW(3011, CameraMsg3011, Interface, true, true),
        ROW(3012, CameraMsg3012, Camera, true, true),
        ROW(3013, CameraMsg3013, Camera, true, true),
        ROW(3014, CameraEndCinematicMsg, Cinematic, false,
            m.leadOut == -1.0f && m.pathName.empty() && !m.leavePlayerLocked),
        ROW(3015, CameraMsg3015, Interface, true, true),
        ROW(3016, CameraMsg3016, Vehicle, false, true),
        ROW(3017, CameraGetBaseFOVMsg, Camera, true, m.baseFieldOfView == 90.0f),
        ROW(3018, CameraMsg3018, Camera, true, m.aspectRatio == 1.0f),
        ROW(3019, CameraGetTransformMsg, Camera, true,
            m.targetPosition == NiPoint3(0, 0, 0) && m.transform.m_fScale == 1.0f),
        ROW(3020, CameraMsg3020, Gameplay, false, true),
        ROW(3021, CameraMsg3021, Interface, true, true),
        ROW(3022, CameraMsg3022, Interface, true, m.typeName.empty()),
        ROW(3023, CameraMsg3023, Interface, true, m.camera == nullptr),
        ROW(3024, CameraMsg3024, Camera, true, true),
        ROW(3025, CameraMsg3025, Camera, true,
            m.forward == NiPoint3(0, 0, 1) && m.right == NiPoint3(-1, 0, 0) && m.up == NiPoint3(0, 1, 0)),
        ROW(3026, CameraMsg3026, Camera, true, true),
        ROW(3027, CameraMsg3027, Cinematic, false, true),
        ROW(3028, CameraMsg3028, Interface, true, m.index == 0),
        ROW(3029, CameraMsg3029, Camera, true, true),
        ROW(3030, CameraMsg3030, Camera, true, true),
        ROW(3031, CameraMsg3031, Camera, true, m.left == 0.0f && m.far == 0.0f),
        ROW(3032, CameraMsg3032, Interface, true, m.index == 0),
        ROW(3033, CameraMsg3033, Vehicle, false, true),
        ROW(3034, CameraMsg3034, Camera, true,
            m.moveScale == 1.0f && m.rotateScale == 1.0f && m.zoomScale == 1.0f),
        ROW(3035, CameraMsg3035, Camera, true, true),
        ROW(3036, CameraMsg3036, Camera, true, true),
        ROW(3037, CameraMsg3037, Camera, true, true),
        ROW(3038, CameraMsg3038, Gameplay, false,
            !m.horizontalLock && !m.verticalLock && !m.rotationLockToPlayer && !m.positionLockToPlayer),
        ROW(3039, CameraMsg3039, Gameplay, false, m.targetId == 0u),
        ROW(3040, CameraMsg3040, Camera, true, true),
        ROW(3041, CameraMsg3041, Camera, true, true),
        ROW(3042, CameraMsg3042, Interface, true, true),
        ROW(3043, CameraMsg3043, Gameplay, false, true),
        ROW(3044, CameraMsg3044, Gameplay, false, true),
        ROW(3045, CameraMsg3045, Gameplay, false, true),
        ROW(3046, CameraMsg3046, Gameplay, false, true),
        ROW(3047, CameraMsg3047, Camera, true, true),
        ROW(3048, CameraPlayCinematicMsg, Cinematic, false,
            m.pathName.empty() && m.leadIn == -1.0f && m.startTimeAdvance == 0.0f && m.endBehavior == 0 &&
                !m.hidePlayerDuringCine),
        ROW(3049, CameraMsg3049, Camera, true, true),
        ROW(3050, CameraMsg3050, Gameplay, false, true),
        ROW(3051, CameraMsg3051, Interface, true, true),
        ROW(3052, CameraMsg3052, Camera, true, true),
        ROW(3053, CameraMsg3053, Camera, true, true),
        ROW(3054, CameraMsg3054, Interface, true, true),
        ROW(3055, CameraMsg3055, Vehicle, false, true),
        ROW(3056, CameraMsg3056, Camera, true, true),
        ROW(3057, CameraMsg3057, Camera, true, true),
        ROW(3058, CameraMsg3058, Camera, true, m.maxZoom == 50.0f),
        ROW(3059, CameraMsg3059, Camera, true, true),
        ROW(3060, CameraMsg3060, Camera, false, m.farPlane == 0.0f),
        ROW(3061, CameraMsg3061, Camera, false, m.fieldOfView == 0.0f),
        ROW(3062, CameraMsg3062, Camera, true, true),
        ROW(3063, CameraInputDeltaMsg, Gameplay, false, m.yawInput == 0.0f && !m.useStepZoom),
        ROW(3064, CameraMsg3064, Gameplay, false, true),
        ROW(3065, CameraMsg3065, Vehicle, false, true),
        ROW(3066, CameraMsg3066, Camera, true, true),
        ROW(3067, CameraMsg3067, Camera, true,
            m.moveScale == 1.0f && m.rotateScale == 1.0f && m.zoomScale == 1.0f),
        ROW(3068, CameraMsg3068, Camera, false, m.nearPlane == 0.0f),
        ROW(3069, CameraMsg3069, Camera, true, !m.keepPosition && !m.flag2),
        ROW(3070, CameraMsg3070, Gameplay, false, m.value == 0.0f && !m.inDegrees),
        ROW(3071, CameraMsg3071, Gameplay, false, m.value == 0.0f && !m.inDegrees),
        ROW(3072, CameraMsg3072, Gameplay, false, m.valueA == 0.0f && !m.reset),
        ROW(3073, CameraRestoreActiveMsg, Interface, true, true),
        ROW(3074, CameraSetActiveMsg, Interface, true, true),
        ROW(3075, CameraMsg3075, Gameplay, false, true),
        ROW(3076, CameraMsg3076, Gameplay, false, true),
        ROW(3077, CameraMsg3077, Gameplay, false, true),
        ROW(3078, CameraMsg3078, Gameplay, false, true),
        ROW(3079, CameraMsg3079, Gameplay, false, true),
        ROW(3080, CameraMsg3080, Gameplay, false, m.direction == NiPoint3(0, 0, 0)),
        ROW(3081, CameraMsg3081, Camera, true, true),
        ROW(3082, CameraMsg3082, Camera, true, m.suspended),
        ROW(3083, CameraMsg3083, Gameplay, false, true),
        ROW(3084, CameraMsg3084, Gameplay, false, true),
        ROW(3085, CameraMsg3085, Gameplay, false, true),
        ROW(3086, CameraMsg3086, Gameplay, false, true),
        ROW(3087, CameraMsg3087, Camera, true, true),
        ROW(3088, CameraMsg3088, Camera, true, m.x == 0 && m.y == 0),
        ROW(3089, CameraWorldToScreenMsg, Camera, false, m.x == 0.0f && m.y == 0.0f),
        ROW(3090, CameraMsg3090, Camera, true, true),
        ROW(3091, CameraMsg3091, Camera, true, true),
    };
    return rows;
}

// Adds nothing of its own, but brings the reset of the shared camera values before and after the
// case. The test uses its own interface tables in place of the inherited one.
class CameraMessagesTest : public CameraTest
{
};
} // namespace

TEST_F(CameraMessagesTest, EveryIdFrom3000To3091HasOneClassWithItsDefaultsAndItsHandler)
{
    // 3091 - 3000 + 1 = 92. This is an assertion that stops the test, since a wrong count would
    // make the id checks below misleading.
    ASSERT_EQ(Rows().size(), 92u);
    uint32_t expected = 3000;
    for (const Row& row : Rows())
    {
        // The counter moves on once per row, whether the check passes or not. If the row for 3005
        // held a second 3004, that row would fail and 3006 would match again.
        EXPECT_EQ(row.id, expected++) << row.name;
        EXPECT_EQ(row.classID, row.id) << row.name;
        std::unique_ptr<BaseCameraMessage> message = row.make();
        // Tests the id that the constructor put into the object, which is what a receiver sees, as
        // opposed to the class constant checked above.
        EXPECT_EQ(message->msgID, row.id) << row.name;
        // -2 is the index of a message that is addressed to no camera; the second half of the loop
        // relies on it.
        EXPECT_EQ(message->cameraIndex, -2) << row.name;
        // Must come before the send, because a handled message may come back with its fields
        // filled in.
        EXPECT_TRUE(row.defaults(*message)) << row.name << " defaults";

        // A new table for each row, so a message that changes the cameras cannot affect the result
        // of the next row. It is declared before the interfaces and is therefore destroyed after
        // them.
        KYNInterfaceTable own;
        RecordingInterface neighbours[] = {RecordingInterface(0),  RecordingInterface(4),
                                           RecordingInterface(5),  RecordingInterface(8),
                                           RecordingInterface(14), RecordingInterface(15)};
        // Taken by reference, since the table is given the address of the array's element; a loop
        // copy would be gone after each pass.
        for (RecordingInterface& neighbour : neighbours)
        {
            own.RegisterInterface(&neighbour);
        }
        KYNCameraInterface cameras(own);
        own.RegisterInterface(&cameras);
        // Starts only after all seven interfaces are registered, so a lookup in the table during
        // startup can find each of them.
        cameras.Startup();
        // Addresses the free camera. The second message further down keeps its -2.
        message->cameraIndex = 4;
        EXPECT_EQ(cameras.iSendMessage(message.get()), row.resultAtFreeCamera) << row.name;
        // An unaddressed message reaches no camera; only the interface's own ids may answer it.
        std::unique_ptr<BaseCameraMessage> unaddressed = row.make();
        // Interface rows are left out, because the interface may answer those ids without an
        // address and no single result holds for them.
        if (row.handler != Handler::Interface)
        {
            EXPECT_FALSE(cameras.iSendMessage(unaddressed.get())) << row.name;
            // A false result alone would not show that the message was left alone. For 3017, for
            // example, the base field of view must still be 90.
            EXPECT_TRUE(row.defaults(*unaddressed)) << row.name << " left as constructed";
        }
        cameras.Shutdown();
        // The shared values outlive this row's cameras, and the fixture resets them only around
        // the whole case. Without this call, a value set by one message would carry over into the
        // rows after it.
        KYNCamera::ResetSharedValues();
    }
}
