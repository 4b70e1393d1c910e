// One camera message through the camera interface against the same message handed straight to the camera,
// a frame of the camera with a shake and a look-at running against the same frame without effects, and a
// frame of the main game camera against the bare sends of that frame.
#include "gamemessages/GameMsgWrapper.h"
#include "kyncamera/CameraMsg3003.h"
#include "kyncamera/CameraMsg3004.h"
#include "kyncamera/CameraMsg3087.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "kyncamera/KYNCameraGameD.h"
#include "kyncamera/KYNCameraInterface.h"
#include "kyncamera/testing/FakeCameraWorld.h"
#include "kyngame/KYNMsg5006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <set>
#include <vector>

namespace
{
// Times pairs of loops that share their setup, so that the gap within a pair is the cost of the
// one thing that differs. Setup and warm-up run before each timed loop, and a result is passed to
// DoNotOptimize so that the work stays observable. The first two pairs drive cameras with an
// otherwise empty interface table; the last one answers the camera's questions from a fake world
// behind two registered interfaces. main names the pairs by their registered names.
constexpr int32_t kFreeCamera = 4;

// Needs a started interface with a camera in this slot, because the pointer is dereferenced
// unchecked. Use the reference before Shutdown, as both callers do.
KYNCamera& FreeCamera(KYNCameraInterface& cameras)
{
    int32_t resolved = kFreeCamera;
    return *cameras.GetCamera(kFreeCamera, resolved);
}

void BM_MessageThroughTheInterface(benchmark::State& state)
{
    KYNInterfaceTable table;
    KYNCameraInterface cameras(table);
    table.RegisterInterface(&cameras);
    cameras.Startup();
    CameraMsg3087 move;
    move.cameraIndex = kFreeCamera;
    // The step is tiny because the moves add up over a very large number of iterations: at the
    // 0.00425 movement scale a KYNCamera begins with, one message moves it 0.00000425 units.
    move.value = 0.001f;
    for (auto _ : state)
    {
        table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &move, KYN_MSG_SITE);
    }
    benchmark::DoNotOptimize(FreeCamera(cameras).GetPosition());
    cameras.Shutdown();
}
BENCHMARK(BM_MessageThroughTheInterface);

void BM_MessageToTheCameraDirectly(benchmark::State& state)
{
    KYNInterfaceTable table;
    KYNCameraInterface cameras(table);
    // The timed loop bypasses the table, but the setup stays the same as in the other half of the
    // pair.
    table.RegisterInterface(&cameras);
    cameras.Startup();
    KYNCamera& camera = FreeCamera(cameras);
    CameraMsg3087 move;
    move.cameraIndex = kFreeCamera;
    move.value = 0.001f;
    for (auto _ : state)
    {
        camera.iSendMessage(&move);
    }
    benchmark::DoNotOptimize(camera.GetPosition());
    cameras.Shutdown();
}
BENCHMARK(BM_MessageToTheCameraDirectly);

void BM_FrameWithShakeAndLookAt(benchmark::State& state)
{
    KYNInterfaceTable table;
    // The camera keeps a reference to the table, so the table is declared first and destroyed
    // last.
    KYNCameraPtr camera = new KYNCameraFreeLook(table, u"CAMERA_FREE_LOOK", false);
    camera->SetPosition(NiPoint3(0, 0, -10));
    CameraMsg3004 shake;
    shake.effectType = u"shake";
    shake.effectId = u"shake";
    // An effect ends once it has run past a positive duration, and a shake fades over it; a
    // duration this long keeps the shake alive and practically unfaded. A shake made from this
    // message has no range test, so no player is needed.
    shake.duration = 1.0e9f;
    shake.configData.SetFloat(u"posFrequency", 3.0f);
    shake.configData.SetFloat(u"rotFrequency", 2.0f);
    shake.configData.SetFloat(u"yAmplitude", 0.5f);
    shake.configData.SetFloat(u"zRotation", 2.0f);
    camera->iSendMessage(&shake);
    CameraMsg3004 look;
    look.effectType = u"lookAt";
    look.effectId = u"look";
    look.configData.SetFloat(u"xPos", 5.0f);
    // Keeps the look-at inside its blend-in for the whole run. Its duration stays at the default
    // -1, which lasts until removal.
    look.configData.SetFloat(u"leadIn", 1.0e9f);
    camera->iSendMessage(&look);
    for (auto _ : state)
    {
        camera->Run(0.0f);
    }
    benchmark::DoNotOptimize(camera->GetTranslate());
}
BENCHMARK(BM_FrameWithShakeAndLookAt);

void BM_FrameWithoutEffects(benchmark::State& state)
{
    KYNInterfaceTable table;
    KYNCameraPtr camera = new KYNCameraFreeLook(table, u"CAMERA_FREE_LOOK", false);
    camera->SetPosition(NiPoint3(0, 0, -10));
    for (auto _ : state)
    {
        camera->Run(0.0f);
    }
    benchmark::DoNotOptimize(camera->GetTranslate());
}
BENCHMARK(BM_FrameWithoutEffects);

// The main game camera's frame in a world of one fading box and one wall beside the view, against the bare
// sends of the same frame to the same fake world: the difference is the camera's own share.
class FakeWorldInterface final : public KYNMainInterface
{
public:
    FakeWorldInterface(int32_t id, std::function<bool(BaseMessage&)> answer)
        : mID(id), mAnswer(std::move(answer))
    {
    }
    bool iSendMessage(BaseMessage* message) override { return mAnswer(*message); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t mID;
    std::function<bool(BaseMessage&)> mAnswer;
};

// Both lambdas capture this and the table is given the members' addresses, so an instance must
// stay where it was constructed.
struct MainCameraWorld
{
    MainCameraWorld()
        : physics(KYN_INTERFACE_PHYSICS, [this](BaseMessage& m) { return world.AnswerPhysics(m); }),
          objects(KYN_INTERFACE_GAMEOBJ,
                  [this](BaseMessage& m)
                  {
                      if (m.msgID == KYNMsg5006::kID)
                      {
                          static_cast<KYNMsg5006&>(m).controlledID = world.player;
                          return true;
                      }
                      // The id is tested first, so the cast is reached only for a wrapped game
                      // message.
                      return m.msgID == GameMsgWrapperBase::kMessageID &&
                             world.AnswerGame(static_cast<GameMsgWrapperBase&>(m));
                  })
    {
        table.RegisterInterface(&physics);
        table.RegisterInterface(&objects);
        // This slab cuts the line from (0, 0, 0) to (-19.7, 3.1, 0) used by the bare sends: at x =
        // -11 the line is at y = 1.73, z = 0, well inside the box.
        world.boxes.push_back({5, NiPoint3(-12.0f, -50.0f, -50.0f), NiPoint3(-11.0f, 50.0f, 50.0f), true});
        // Out of that line's way: the line ends at x = -19.7 and stays at z = 0, while this box
        // starts at z = 40.
        world.boxes.push_back({6, NiPoint3(-30.0f, -50.0f, 40.0f), NiPoint3(-29.0f, 50.0f, 50.0f)});
    }

    // Members are built in this order and destroyed in reverse, so world exists for as long as the
    // interfaces whose lambdas use it.
    KYNInterfaceTable table;
    FakeCameraWorld world;
    FakeWorldInterface physics;
    FakeWorldInterface objects;
};

void BM_MainCameraFrame(benchmark::State& state)
{
    MainCameraWorld scene;
    KYNCameraPtr camera = new KYNCameraGameD(scene.table, u"CAMERA_MAIN_GAME_D");
    // Ten simulated seconds (600 frames of 1/60 s) pass untimed, which keeps the camera's first
    // frames out of the measurement.
    for (int i = 0; i < 600; ++i)
    {
        camera->Run(1.0f / 60.0f);
    }
    for (auto _ : state)
    {
        camera->Run(1.0f / 60.0f);
        // Keeps fades from piling up across iterations; the clearing is timed as part of the
        // frame.
        scene.world.fades.clear();
    }
    benchmark::DoNotOptimize(camera->GetTranslate());
}
BENCHMARK(BM_MainCameraFrame);

// The wrapper lives only for this call, so the reply is dropped with it and just the send's result
// comes back.
template <typename Msg> bool SendGame(KYNInterfaceTable& table, KYNOBJID id)
{
    GameMsgWrapper<Msg> wrapper(id);
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

void BM_MainCameraFrameSendsAlone(benchmark::State& state)
{
    MainCameraWorld scene;
    KYNInterfaceTable& table = scene.table;
    const NiPoint3 eye(0.0f, 0.0f, 0.0f);
    const NiPoint3 at(-19.7f, 3.1f, 0.0f);
    // Four equal base corners and the eye as apex make a pyramid without width, in effect the
    // segment from eye to at.
    const NiPoint3 corners[5] = {at, at, at, at, eye};
    for (auto _ : state)
    {
        KYNMsg5006 controlled;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
        SendGame<GetPosition>(table, scene.world.player);
        PhysicsIsPositionInBoundsMsg inside;
        table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &inside, KYN_MSG_SITE);
        SendGame<GetRotation>(table, scene.world.player);
        SendGame<GetMotionState>(table, scene.world.player);
        // Created anew in each iteration, so hits never carry over and the cost of filling an
        // empty vector is counted.
        std::vector<PeRaycastHitRecord> hits;
        PhysicsRaycastAllMsg ray;
        ray.from = eye;
        ray.to = at;
        ray.hits = &hits;
        table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ray, KYN_MSG_SITE);
        for (const PeRaycastHitRecord& hit : hits)
        {
            SendGame<GetPrefersFade>(table, hit.objectId);
        }
        for (int corner = 0; corner < 2; ++corner)
        {
            PhysicsGetHeightMsg ground;
            table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ground, KYN_MSG_SITE);
        }
        // A set holds each object once, so the loop below asks about an object a single time.
        std::set<KYNOBJID> inside5;
        PhysicsCameraFrustumCollisionMsg pyramid;
        pyramid.points = corners;
        pyramid.objects = &inside5;
        table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &pyramid, KYN_MSG_SITE);
        for (KYNOBJID id : inside5)
        {
            SendGame<GetPrefersFade>(table, id);
        }
        SendGame<GetMotionState>(table, scene.world.player);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_MainCameraFrameSendsAlone);
} // namespace

int main(int argc, char** argv)
{
    // These strings must match the registered function names; the compiler does not check them, so
    // rename both together. The measured case comes first in each pair, its baseline second.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_MessageThroughTheInterface", "BM_MessageToTheCameraDirectly"},
                                 {"BM_FrameWithShakeAndLookAt", "BM_FrameWithoutEffects"},
                                 {"BM_MainCameraFrame", "BM_MainCameraFrameSendsAlone"}});
}
