#include "client/ClientOptions.h"
#include "client/HeadlessMessagePump.h"
#include "client/KYNClient.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFrameTimer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    ClientOptions options;
    std::string error;
    if (!ClientOptions::Parse(arguments, ClientOptions::HasDisplay(), options, error))
    {
        std::fprintf(stderr, "kynclient: %s\n%s", error.c_str(), ClientOptions::Usage());
        return 2;
    }
    if (options.headless)
    {
        // Read by the window layer when it starts SDL.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // The first frame is measured from here, so it includes the whole start-up.
    KynFrameTimer& frameTimer = GetKynFrameTimer();
    frameTimer.Reset();
    frameTimer.Start(0);

    KYNClient client(KYNClientServices::ProcessWide());
    client.Startup();
    // The game data opens with the start-up (from the shipped data file unless USEDB is set); a back end that
    // does not open ends the process.
    GetKYNDataCacheService().CreateDataCache({});
    HeadlessMessagePump pump(options.frameLimit);
    const int result = client.Run(pump);
    GetKYNInterfaceTable().ShutdownAll();
    GetKYNDataCacheService().DeleteDataCache();

    std::printf("kynclient: ran %llu frames%s\n", static_cast<unsigned long long>(client.GetFrameCount()),
                options.headless ? " headless" : "");
    return result;
}
