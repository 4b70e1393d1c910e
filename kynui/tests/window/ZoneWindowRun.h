#pragma once

// The whole client in the sample zone for the UI's window programs: the client started from the tree's root
// as the README's run starts it (logging in to the local test server by itself and playing the character the
// command line names), its main window of 1024 x 768 made on SDL's offscreen driver and drawn through Mesa,
// stepped frame by frame with the test server.
#include "../../kynUIWidgets/tests/window/FrontEndWindow.h"

#include "kyngame/KYNMsg5004.h"
#include "kyntestserver/KynTestServerHost.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// Limits only: every wait ends as soon as what it waits for is there.
constexpr double kWorldLimitSeconds = 180.0;
constexpr double kShowLimitSeconds = 60.0;

inline KYNOBJID LocalPlayer(KYNInterfaceTable& table)
{
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

class ZoneWindowRun
{
public:
    explicit ZoneWindowRun(const char* name) : host("kynnet")
    {
        started = host.Start(0, 0);
        host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
        KYNClientAssembly::Options options;
        options.loginName = "tester";
        options.loginPassword = u"Secret-Pass";
        options.characterName = "Bravo";
        client = std::make_unique<FrontEndWindow>(name, std::move(options),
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
    // Steps until the condition holds; false when it did not within the seconds.
    bool StepUntil(const std::function<bool()>& done, double seconds)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!done())
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds))
                return false;
            Step();
        }
        return true;
    }
    // Steps until the presented frame holds; the last frame read is left in the frame.
    bool StepUntilFrame(WindowFrame& frame, const std::function<bool(const WindowFrame&)>& holds,
                        double seconds)
    {
        uint64_t steps = 0;
        return StepUntil(
            [&]
            {
                // Every few frames: each read waits for the frame to finish.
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
