// One camera message through the camera interface against the same message handed straight to the camera,
// and a frame of the camera with a shake and a look-at running against the same frame without effects.
#include "kyncamera/CameraMsg3003.h"
#include "kyncamera/CameraMsg3004.h"
#include "kyncamera/CameraMsg3087.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "kyncamera/KYNCameraInterface.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32_t kFreeCamera = 4;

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
    KYNCameraPtr camera = new KYNCameraFreeLook(table, u"CAMERA_FREE_LOOK", false);
    camera->SetPosition(NiPoint3(0, 0, -10));
    CameraMsg3004 shake;
    shake.effectType = u"shake";
    shake.effectId = u"shake";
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
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_MessageThroughTheInterface", "BM_MessageToTheCameraDirectly"},
                                 {"BM_FrameWithShakeAndLookAt", "BM_FrameWithoutEffects"}});
}
