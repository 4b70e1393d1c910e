#pragma once

// The world editor's front in the whole client's presented frame, shared by its window programs (each starts
// the client once): the client started from the tree's root as the README's run starts it (logging in to the
// local test server by itself and playing the character the command line names), in the sample zone, its main
// window made on SDL's offscreen driver and drawn through Mesa, stepped frame by frame; the movie's colours
// and places in the 1024 x 768 window.
#include "../../../kynUIWidgets/tests/window/FrontEndWindow.h"

#include "kyngame/KYNMsg5004.h"
#include "kyntestserver/KynTestServerHost.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using Clock = std::chrono::steady_clock;

constexpr double kWorldLimitSeconds = 180.0;
constexpr double kShowLimitSeconds = 60.0;

// The movie's colours: its top bar, buttons and right panel.
constexpr uint32_t kBarColour = 0x30343C;
constexpr uint32_t kButtonColour = 0x4A5060;
constexpr uint32_t kPanelColour = 0x262A30;

// In the 1024 x 768 window the movie is 960 x 768 at x = 64 (three quarters of its 1280 x 1024): its top bar
// from y 0 to 30 and its right panel from x 844 to the edge.
constexpr int kBarBottom = 30;
constexpr int kPanelLeft = 844;

inline KYNOBJID LocalPlayer(KYNInterfaceTable& table)
{
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

inline double Share(const WindowFrame& frame, int x0, int y0, int x1, int y1,
                    const std::function<bool(uint32_t)>& test)
{
    return static_cast<double>(frame.Count(x0, y0, x1, y1, test)) / ((x1 - x0) * (y1 - y0));
}

inline bool BarOrButton(uint32_t colour)
{
    return colour == kBarColour || colour == kButtonColour;
}

inline bool Panel(uint32_t colour)
{
    return colour == kPanelColour;
}

class EditorWindow
{
public:
    EditorWindow() : host("kynnet")
    {
        started = host.Start(0, 0);
        host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
        KYNClientAssembly::Options options;
        options.loginName = "tester";
        options.loginPassword = u"Secret-Pass";
        options.characterName = "Bravo";
        client = std::make_unique<FrontEndWindow>("kyn-editor-window", std::move(options),
                                                  "AUTHSERVERPORT=1:" + std::to_string(host.GetAuthPort()) +
                                                      "\nWIDTH=1:1024\nHEIGHT=1:768\n");
    }

    KYNInterfaceTable& Table() { return client->Table(); }

    void Step()
    {
        host.Poll();
        client->FrameStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bool StepUntil(const std::function<bool()>& done, double seconds)
    {
        const Clock::time_point start = Clock::now();
        while (!done())
        {
            if (Clock::now() - start > std::chrono::duration<double>(seconds))
                return false;
            Step();
        }
        return true;
    }
    bool StepUntilFrame(WindowFrame& frame, const std::function<bool(const WindowFrame&)>& holds,
                        double seconds)
    {
        uint64_t steps = 0;
        return StepUntil(
            [&]
            {
                if (steps++ % 8 != 0)
                    return false;
                return client->ReadFrame(frame, "") && holds(frame);
            },
            seconds);
    }

    KynTestServerHost host;
    bool started = false;
    std::unique_ptr<FrontEndWindow> client;
};
