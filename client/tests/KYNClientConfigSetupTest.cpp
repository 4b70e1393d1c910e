#include "client/KYNClientConfigSetup.h"

#include "client/KYNReporter.h"
#include "client/KYNSDLMessageBox.h"
#include "client/SetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/movie/GFxDebugMessageHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

// The program's configuration interface puts errors before the player in SDL's box and lets the UI kit's own
// messages into the logger; the client reporter used to have no box, so a windowed error showed nothing.
TEST(KYNClientConfigSetup, InstallsTheMessageBoxAndTheUIKitsHandler)
{
    // A box must not wait for a player here: the dummy driver answers at once.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kynclient-config-setup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "run");
    std::ofstream(folder / "run" / "boot.cfg") << "LOGGING=1:4\n";
    KynLogCapture& capture = KynLogCapture::Get();

    KYNCFGInterface::Setup setup = MakeClientConfigSetup();
    EXPECT_EQ(&KYNSDLMessageBox::Get(), setup.messageBox);
    EXPECT_TRUE(static_cast<bool>(setup.enableCrashHandlers));
    setup.enableCrashHandlers = nullptr;
    setup.appDataFolder = (folder / "appdata").string() + "/";
    setup.workingFolder = (folder / "run").string() + "/";
    KYNInterfaceTable table;
    setup.table = &table;
    KynLogger logger;
    setup.logger = &logger;
    setup.loadLocale = false;
    GFxDebugMessageHandler::Set(nullptr);
    {
        KYNCFGInterface cfg(std::move(setup));
        table.RegisterInterface(&cfg);
        EXPECT_EQ(&KYNReporter::HandleUIKitMessage, GFxDebugMessageHandler::Get());

        // A first start stores the tier defaults, full screen among them.
        SetCfgDataMsg windowed;
        windowed.create = true;
        windowed.cfgData.SetUInt32(u"WINDOWED", 1u);
        cfg.iSendMessage(&windowed);
        capture.Clear();
        logger.Log(u"Unable to create renderer", 4);
        EXPECT_TRUE(capture.Contains(u"Message box \"Tessar Error\" not shown (no display)", 2));
        logger.Shutdown();
    }
    GFxDebugMessageHandler::Set(nullptr);
    std::filesystem::remove_all(folder);
}

} // namespace
