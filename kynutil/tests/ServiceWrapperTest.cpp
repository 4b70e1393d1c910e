#include "kynutil/ServiceWrapper.h"

#include "TempFolder.h"
#include "kynutil/CommandLineArgs.h"
#include "kynutil/ServiceApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Records how it was run; as a service it waits until stopped, and can have a SIGTERM sent to the process.
class RecordingApp : public ServiceApp
{
public:
    explicit RecordingApp(bool sendTerm = false) : mSendTerm(sendTerm) {}
    void Run(bool asService) override
    {
        runs.push_back(asService);
        if (!asService)
            return;
        std::thread sender;
        if (mSendTerm)
            sender = std::thread(
                []
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    ::kill(::getpid(), SIGTERM);
                });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!stopped && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (sender.joinable())
            sender.join();
    }
    void Stop() override { stopped = true; }

    std::vector<bool> runs;
    std::atomic<bool> stopped = false;

private:
    bool mSendTerm;
};

std::string CurrentUser()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user != nullptr ? user->pw_name : "";
}

CommandLineArgs Args(std::vector<const char*> args)
{
    args.insert(args.begin(), "server");
    return CommandLineArgs(static_cast<int>(args.size()), args.data());
}

std::string OutputOf(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    return text;
}

class ServiceInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", mFolder.Prefix().c_str(), 1);
        mOutput = std::tmpfile();
    }
    void TearDown() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        std::fclose(mOutput);
    }
    std::string Unit() const { return mFolder.Read("systemd/user/zone-relay.service"); }
    std::string Link() const
    {
        return mFolder.Prefix() + "systemd/user/default.target.wants/zone-relay.service";
    }
    bool Enabled() const
    {
        std::error_code error;
        return std::filesystem::is_symlink(Link(), error) &&
               std::filesystem::read_symlink(Link(), error) == GetServiceUnitPath(u"zone-relay");
    }

    TempFolder mFolder;
    std::FILE* mOutput = nullptr;
    RecordingApp mApp;
};

} // namespace

TEST(ServiceOptionsTest, OptionsAreExactAndTheRestPassesThrough)
{
    const ServiceOptions options = ParseServiceOptions(
        Args({"-install", "-manual", "-account", "svc", "-password", "pw", "-port", "9", "-INSTALL"}));
    EXPECT_TRUE(options.install);
    EXPECT_FALSE(options.autoStart);
    EXPECT_FALSE(options.uninstall);
    EXPECT_EQ("svc", options.account);
    EXPECT_EQ("pw", options.password);
    EXPECT_EQ("-port 9 -INSTALL", options.passThrough);

    const ServiceOptions last = ParseServiceOptions(Args({"-x", "-account"}));
    EXPECT_EQ("", last.account);
    EXPECT_EQ("-x", last.passThrough);
    EXPECT_TRUE(last.autoStart);
}

TEST(ServiceRunTest, ConsoleRunAndMissingArguments)
{
    RecordingApp app;
    EXPECT_EQ(0, RunServiceCommandLine(u"zone-relay", &app, Args({"-port", "9"})));
    EXPECT_EQ(std::vector<bool>{false}, app.runs);
    EXPECT_EQ(-1, RunServiceCommandLine(nullptr, &app, Args({})));
    EXPECT_EQ(-1, RunServiceCommandLine(u"zone-relay", nullptr, Args({})));
}

TEST(ServiceRunTest, ServiceRunsUntilSigterm)
{
    RecordingApp app(true);
    std::FILE* output = std::tmpfile();
    char before[4096];
    ASSERT_NE(nullptr, ::getcwd(before, sizeof(before)));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(0, RunServiceCommandLine(u"zone-relay", &app, Args({"-service"}), output));
    EXPECT_TRUE(app.stopped) << "SIGTERM asked the work loop to stop";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    EXPECT_EQ(std::vector<bool>{true}, app.runs);
    EXPECT_EQ("Registered Service Ctrl HandlerStarted Service Ctrl Dispatcher", OutputOf(output));

    char folder[4096];
    ASSERT_TRUE(GetModuleFolder(folder, sizeof(folder), output));
    char now[4096];
    ASSERT_NE(nullptr, ::getcwd(now, sizeof(now)));
    EXPECT_EQ(std::string(folder), std::string(now) + "/") << "the service runs in the executable's folder";
    EXPECT_EQ(0, ::chdir(before));
    std::fclose(output);
}

TEST_F(ServiceInstallTest, InstallWritesAUnitAndUpdatesIt)
{
    const std::string user = CurrentUser();
    EXPECT_EQ(0, RunServiceCommandLine(u"zone-relay", &mApp,
                                       Args({"-install", "-manual", "-account", user.c_str(), "-password",
                                             "hunter2", "-port", "9"}),
                                       mOutput));
    EXPECT_TRUE(mApp.runs.empty());
    char folder[4096];
    ASSERT_TRUE(GetModuleFolder(folder, sizeof(folder), mOutput));
    const std::string unit = Unit();
    EXPECT_NE(std::string::npos, unit.find("ExecStart=\"" + std::string(folder) +
                                           "kynutil_tests\" \"-port\" \"9\" "
                                           "\"-service\"\n"))
        << unit;
    EXPECT_EQ(std::string::npos, unit.find("User=")) << "a user unit runs as its own user";
    EXPECT_EQ(std::string::npos, unit.find("hunter2")) << "the password is never written down";
    EXPECT_EQ(std::string::npos, unit.find("WantedBy")) << "a manual service does not start by itself";
    EXPECT_FALSE(Enabled());

    EXPECT_EQ(0, RunServiceCommandLine(u"zone-relay", &mApp, Args({"-install"}), mOutput));
    EXPECT_NE(std::string::npos,
              Unit().find("ExecStart=\"" + std::string(folder) + "kynutil_tests\" \"-service\"\n"));
    EXPECT_NE(std::string::npos, Unit().find("WantedBy=default.target"));
    EXPECT_TRUE(Enabled()) << "an automatic service is enabled, so it starts at login";
    EXPECT_EQ("Service installed successfully\nService updated successfully\n", OutputOf(mOutput));
}

TEST_F(ServiceInstallTest, AutomaticStartEnablesTheUnitAndManualStartDoesNot)
{
    RunServiceCommandLine(u"zone-relay", &mApp, Args({"-install"}), mOutput);
    EXPECT_TRUE(Enabled());
    RunServiceCommandLine(u"zone-relay", &mApp, Args({"-install", "-manual"}), mOutput);
    EXPECT_FALSE(Enabled()) << "an update to demand start disables the unit";
    EXPECT_EQ(std::string::npos, Unit().find("WantedBy"));
    RunServiceCommandLine(u"zone-relay", &mApp, Args({"-install"}), mOutput);
    ASSERT_TRUE(Enabled());
    RunServiceCommandLine(u"zone-relay", &mApp, Args({"-uninstall"}), mOutput);
    std::error_code error;
    EXPECT_FALSE(std::filesystem::is_symlink(Link(), error)) << "no link is left behind to a removed unit";
}

TEST_F(ServiceInstallTest, AnUpdateKeepsTheAccountAndTheRestOfTheUnit)
{
    std::filesystem::create_directories(mFolder.Prefix() + "systemd/user");
    mFolder.Write("systemd/user/zone-relay.service",
                  "[Unit]\nDescription=Zone relay of the north shard\n\n"
                  "[Service]\nType=forking\nUser=svc\n"
                  "ExecStart=/old/relay -service\nEnvironment=SHARD=north\n");
    RunServiceCommandLine(u"zone-relay", &mApp, Args({"-install", "-account", "other", "-port", "9"}),
                          mOutput);
    EXPECT_EQ("Service updated successfully\n", OutputOf(mOutput));
    const std::string unit = Unit();
    char folder[4096];
    ASSERT_TRUE(GetModuleFolder(folder, sizeof(folder), mOutput));
    EXPECT_EQ("[Unit]\nDescription=Zone relay of the north shard\n\n"
              "[Service]\nType=simple\nUser=svc\nExecStart=\"" +
                  std::string(folder) +
                  "kynutil_tests\" \"-port\" \"9\" \"-service\"\n"
                  "Environment=SHARD=north\n\n[Install]\nWantedBy=default.target\n",
              unit);
}

TEST_F(ServiceInstallTest, AnAccountTheUserUnitCannotRunAsIsRefused)
{
    RunServiceCommandLine(u"zone-relay", &mApp, Args({"-install", "-account", "kyn-no-such-account"}),
                          mOutput);
    EXPECT_EQ("", Unit());
    EXPECT_FALSE(Enabled());
    EXPECT_EQ(
        "A user service always runs as its own user, not as account \"kyn-no-such-account\": install it "
        "as that user\nCreateService failed (1)\n",
        OutputOf(mOutput));
}

TEST_F(ServiceInstallTest, UninstallRemovesTheUnit)
{
    RunServiceCommandLine(u"zone-relay", &mApp, Args({"-install"}), mOutput);
    EXPECT_EQ(0, RunServiceCommandLine(u"zone-relay", &mApp, Args({"-uninstall"}), mOutput));
    EXPECT_EQ("", Unit());
    EXPECT_EQ(0, RunServiceCommandLine(u"zone-relay", &mApp, Args({"-uninstall"}), mOutput));
    EXPECT_EQ(
        "Service installed successfully\nExisting service opened successfully\nService deleted successfully\n"
        "OpenService failed (2)\n",
        OutputOf(mOutput));
}
