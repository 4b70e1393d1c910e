#pragma once

// The whole client started from the tree's root as the program starts it, its main window made as the shell
// makes it on SDL's offscreen driver and drawn through Mesa, showing the front end's render environment with
// the login screen's scenes hidden and the avatar preview's camera and lights of the sample content; the
// presented frame read back from the front buffer, saved as a PNG beside the test log and read by its pixels.
#include "client/KYNClient.h"
#include "client/KYNClientAssembly.h"
#include "client/KYNClientShell.h"
#include "client/KYNClientWindow.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/KYNRenderInterface.h"
#include "kynrender/RenderMsg10000.h"
#include "kynrender/RenderMsg10018.h"
#include "kynrender/RenderMsg10043.h"
#include "kynrender/RenderMsg10059.h"
#include "kynui/UIUnloadScene.h"
#include "kynutil/KynFrameTimer.h"
#include "platform/audio/StandInAudioEngine.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiLight.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiRenderer.h"
#include "platform/window/SDLWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

struct WindowFrame
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // The pixel at (x, y) from the top left as 0xRRGGBB.
    uint32_t At(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
    }
    // How many pixels of the rectangle from (x0, y0) up to (x1, y1) the test holds.
    template <typename Test> int Count(int x0, int y0, int x1, int y1, Test test) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += test(At(x, y)) ? 1 : 0;
        return count;
    }
    static int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
    static int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
    static int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }
};

class FrontEndWindow
{
public:
    static constexpr int32_t kFrontEndEnvironment = 3;

    // Starts the client with the program's options (a login name logs in by itself) and the user's settings
    // file holding the settings text; Started() tells whether the window came up, Open() whether the front
    // end's view did.
    explicit FrontEndWindow(const char* name, KYNClientAssembly::Options options = {},
                            const std::string& settings = "")
        : mHome(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))),
          mAssembly(mClient, mTimer, mWindow, std::move(options))
    {
        std::filesystem::create_directories(mHome / "Korvane" / "Tessar");
        if (!settings.empty())
            std::ofstream(mHome / "Korvane" / "Tessar" / "kyn.cfg") << settings;
        setenv("XDG_DATA_HOME", mHome.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        // The client runs from the tree's root, where its resource folder is.
        mInRoot = chdir(KYN_SOURCE_DIR) == 0;
        mTimer.Reset();
        mTimer.Start(0);
        AudioEngine::Install(&mAudio);
        KYNClientShell::Hooks hooks;
        hooks.createInterface = [this](int32_t id) { return mAssembly.CreateInterface(id); };
        hooks.createWindow = [this]
        { mWindowOpen = SDLWindow::InitialiseVideo(mVideoError) && KYNClientWindow::Create(Table(), mWindow); };
        hooks.timeMs = [this] { return mTimer.GetTimeMs(); };
        mShell = std::make_unique<KYNClientShell>(Table(), hooks);
        mShell->CreateClient();
        KYNClientAssembly::RegisterComponentCreators(Table());
        mClient.Startup();
    }
    ~FrontEndWindow()
    {
        mClient.FrameStep();
        mShell->Shutdown();
        mShell->DestroyClient();
        AudioEngine::Install(nullptr);
        mWindow.Destroy();
        std::filesystem::remove_all(mHome);
    }

    ::testing::AssertionResult Started() const
    {
        if (!mInRoot || !mWindowOpen || NiRenderer::GetRenderer() == nullptr)
            return ::testing::AssertionFailure() << "no window: " << mVideoError;
        return ::testing::AssertionSuccess();
    }

    // The front end's environment behind hidden scenes, seen by the preview camera and lights.
    ::testing::AssertionResult Open()
    {
        if (::testing::AssertionResult started = Started(); !started)
            return started;
        // The movie player is made in the first frames.
        for (int i = 0; i < 3; ++i)
            mClient.FrameStep();
        // The login screen's scenes go, so that neither its backdrop nor its helper avatar stands among the pieces.
        for (const char* scene : {"LoginScreen", "LoginVignettes", "FEHelpScreen"})
            Table().PostInterfaceMessage(KYN_INTERFACE_UI, 1.0f, CreateUIQueueSceneUnloadMsg(scene), KYN_MSG_SITE);
        auto drawScene = std::make_unique<RenderMsg10043>();
        drawScene->flushPipe = true;
        Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(drawScene), KYN_MSG_SITE);
        RenderMsg10059 frontEnd;
        frontEnd.environmentId = kFrontEndEnvironment;
        Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &frontEnd, KYN_MSG_SITE);
        auto* render = dynamic_cast<KYNRenderInterface*>(Table().GetInterface(KYN_INTERFACE_RENDER));
        if (render == nullptr)
            return ::testing::AssertionFailure() << "no render interface";
        render->VirtualActionPressed(KYNRenderInterface::kActionToggleHideInterface, false);
        mView = NiModelLoader::LoadModel("mesh/character_create/cc_preview_view.glb");
        if (mView == nullptr)
            return ::testing::AssertionFailure() << "no preview view";
        mView->Update(0.0f);
        NiCamera* camera = FindBelow<NiCamera>(mView->GetObjectByName("cc_preview_camera"));
        if (camera == nullptr)
            return ::testing::AssertionFailure() << "no preview camera";
        auto useCamera = RenderMsg10018::Create();
        useCamera->camera = camera;
        Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(useCamera), KYN_MSG_SITE);
        for (auto [name, kind] : {std::pair{"cc_preview_key", 0}, std::pair{"cc_preview_ambient", 7}})
        {
            NiLight* light = FindBelow<NiLight>(mView->GetObjectByName(name));
            if (light == nullptr)
                return ::testing::AssertionFailure() << "no light " << name;
            auto add = std::make_unique<RenderMsg10000>();
            add->lightKind = kind;
            add->light = light;
            Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(add), KYN_MSG_SITE);
        }
        return ::testing::AssertionSuccess();
    }

    void FrameStep() { mClient.FrameStep(); }
    KYNInterfaceTable& Table() { return GetKYNInterfaceTable(); }
    SDLWindow& Window() { return mWindow; }

    // The presented frame, also saved as the PNG of that name beside the test log (unless the name is empty).
    ::testing::AssertionResult ReadFrame(WindowFrame& frame, const std::string& png)
    {
        int32_t width = 0, height = 0;
        mWindow.GetClientSize(width, height);
        frame.width = width;
        frame.height = height;
        if (!NiRenderer::GetRenderer()->ReadFrontBuffer(frame.rgba) ||
            frame.rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
            return ::testing::AssertionFailure() << "no front buffer";
        if (png.empty())
            return ::testing::AssertionSuccess();
        std::filesystem::create_directories(KYN_TEST_LOG_DIR);
        if (!NiImageFile::Save(std::string(KYN_TEST_LOG_DIR) + "/" + png, NiImageFile::FORMAT_PNG,
                               static_cast<unsigned int>(width), static_cast<unsigned int>(height), frame.rgba))
            return ::testing::AssertionFailure() << "not saved";
        return ::testing::AssertionSuccess();
    }

    // The first object of that kind in the tree below the object.
    template <typename Kind> static Kind* FindBelow(NiAVObject* object)
    {
        if (object == nullptr)
            return nullptr;
        if (Kind* found = NiDynamicCast<Kind>(object))
            return found;
        if (NiNode* node = NiDynamicCast<NiNode>(object))
            for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
                if (Kind* found = FindBelow<Kind>(node->GetAt(i)))
                    return found;
        return nullptr;
    }

private:
    std::filesystem::path mHome;
    bool mInRoot = false;
    KynFrameTimer& mTimer = GetKynFrameTimer();
    KYNClient mClient{KYNClientServices::ProcessWide()};
    StandInAudioEngine mAudio;
    SDLWindow mWindow;
    bool mWindowOpen = false;
    std::string mVideoError;
    KYNClientAssembly mAssembly;
    std::unique_ptr<KYNClientShell> mShell;
    NiNodePtr mView;
};
