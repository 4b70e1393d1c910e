#pragma once

#include "client/KYNCFGInterface.h"

#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynLogger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh folder per test, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() / ("kynconfig-" + std::to_string(::getpid()) + "-" +
                                                         test->test_suite_name() + "-" + test->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }

    // The folder as a string ending with "/", the way the store takes folders.
    std::string Folder(const std::string& sub = {}) const
    {
        std::filesystem::path folder = sub.empty() ? path : path / sub;
        std::filesystem::create_directories(folder);
        return folder.string() + "/";
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::filesystem::path file = path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream file(path / name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path / name); }

    std::filesystem::path path;
};

// An interface slot that hands every message to the test, which records or answers it.
class FakeInterface : public KYNMainInterface
{
public:
    using Handler = std::function<bool(BaseMessage&)>;

    FakeInterface(int32_t id, Handler handler) : id(id), handler(std::move(handler)) {}

    bool iSendMessage(BaseMessage* message) override { return handler(*message); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t id;
    Handler handler;
};

// What the process-wide logger delivers, kept per test. The logger cannot drop a reporter, so one capture
// is installed for the whole test program, below every threshold.
class LogCapture
{
public:
    struct Line
    {
        int32_t level;
        std::u16string text;
    };

    LogCapture()
    {
        static bool installed = []
        {
            GetKynLogger().AddReporter(std::make_unique<Sink>());
            return true;
        }();
        (void)installed;
        Lines().clear();
    }

    static std::vector<Line>& Lines()
    {
        static std::vector<Line> lines;
        return lines;
    }

    // Lines of the level whose text contains the part.
    size_t Count(int32_t level, const std::u16string& part) const
    {
        size_t count = 0;
        for (const Line& line : Lines())
        {
            count += line.level == level && line.text.find(part) != std::u16string::npos;
        }
        return count;
    }

private:
    class Sink : public KynLogger::Reporter
    {
    public:
        Sink() : Reporter(0) {}
        bool Log(const char16_t* text, int32_t level) override
        {
            Lines().push_back({level, text});
            return true;
        }
    };
};

// A configuration interface on the test's folders that leaves the process-wide logger and translator alone.
inline KYNCFGInterface::Setup TestSetup(const TempFolder& temp, const std::string& runFolder,
                                        KYNInterfaceTable& table, KYNHardwareSource* hardware = nullptr,
                                        KynLogger* logger = nullptr)
{
    KYNCFGInterface::Setup setup;
    setup.appDataFolder = temp.Folder("appdata");
    setup.workingFolder = temp.Folder(runFolder);
    setup.hardware = hardware;
    setup.table = &table;
    setup.logger = logger;
    setup.installReporters = logger != nullptr;
    setup.loadLocale = false;
    return setup;
}
