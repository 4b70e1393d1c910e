#pragma once

#include "kynruzadezoreru/B3BRIKConnectivity.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class KYNInterfaceTable;

// The brick library's self-test: a private database opened from the test archive on disk, 69 numbered tests
// of the library's public operations run in a fixed order, each inside a guard of its own, and every test
// that did not pass reported in the chat, on the debugger channel and in the log, in test number order. It
// needs no active build mode and touches nothing of the build mode's own database.
class BBBQVPXMTester
{
public:
    static constexpr int32_t kTestCount = 69;
    using Results = std::bitset<kTestCount>;
    // Read below the folder: the made-up brick archive and a model of three of its bricks.
    static constexpr const char* kArchivePath = "/brickdb/db.zip";
    static constexpr const char* kModelPath = "/brickdb/3littlebricks.qbxml";
    static constexpr const char16_t* kApplicationName = u"Tessar Unit Test";
    static constexpr int32_t kReportLevel = 2;
    static const std::array<const char16_t*, kTestCount> kLabels;

    // Reads from the current directory, opens the database through the library's own entry and writes its
    // debugger lines to the standard error stream, unless told otherwise.
    explicit BBBQVPXMTester(KYNInterfaceTable& table);

    void SetFolder(std::string folder) { mFolder = std::move(folder); }
    void SetDatabaseOpener(B3BRIKConnectivity::DatabaseOpener opener) { mOpenDatabase = std::move(opener); }
    void SetDebugOutput(std::FILE* output) { mDebugOutput = output; }

    // Runs the tests and reports the failed ones. A model file that cannot be read whole runs nothing: its
    // error goes to the chat as one line and the answer is false.
    bool Run();
    // Bit n is set when test n ran and passed.
    const Results& GetResults() const { return mPassed; }

    // The whole file as bytes; false with the error text when it cannot be opened or read whole.
    static bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::u16string& error);

private:
    struct Context;

    // Runs one test: it passes when the body answers true without raising an error.
    template <class Body> void Guarded(int32_t test, Body body);
    // Runs one test that passes when its calls raise no error.
    template <class Body> void Ran(int32_t test, Body body);
    void RunDatabaseTests(Context& context);
    void TakeModelBrick(Context& context);
    void RunBrickListTests(Context& context);
    void RunSceneTests(Context& context);
    void RunClickStickTests(Context& context);
    void RunBrickTests(Context& context);
    void RunPartListTests(Context& context);
    void RunHingeTests(Context& context);
    void Report();

    KYNInterfaceTable& mTable;
    std::string mFolder;
    B3BRIKConnectivity::DatabaseOpener mOpenDatabase;
    std::FILE* mDebugOutput;
    Results mPassed;
};
