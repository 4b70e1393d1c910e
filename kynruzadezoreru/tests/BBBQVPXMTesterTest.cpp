/*
 * Drives the brick library self-test against a scripted recording library and, in two cases,
 * against the real one. The fixture builds a small folder with a model file and an archive, Run()
 * points the tester at it, and the cases compare four outcomes: the result bits, the chat lines,
 * the debugger text and the captured log. The shared script carries the faults to inject into the
 * fake library and brings back the calls made and the count of live references. A false return
 * from Run() means that the tests did not run at all, while failed tests still return true and
 * show up in the results.
 */
#include "kynruzadezoreru/BBBQVPXMTester.h"
#include "kynruzadezoreru/BBBManager.h"

#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/RecordingBrickLibrary.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace Fake = RecordingBrickLibrary;
namespace fs = std::filesystem;

// The self-test among a UI interface that keeps its chat lines, reading its files from a folder of the case's
// own and opening the recording library over them; the debugger lines go to a file the case reads.
class BrickLibrarySelfTest : public ::testing::Test
{
protected:
    BrickLibrarySelfTest() : ui(KYN_INTERFACE_UI), script(std::make_shared<Fake::Script>())
    {
        table.RegisterInterface(&ui);
        // Chat lines are kept in arrival order, so a case can check the order of the reports as
        // well as their text. Messages other than SendChat pass without a record.
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UISendMessage::kID)
            {
                // The cast relies on the msgID check just above; the base message carries no other
                // type information here.
                auto& send = static_cast<UISendMessage&>(message);
                if (send.name.GetString() == std::string("SendChat"))
                {
                    EXPECT_EQ(send.args.GetMember("chatChannel").GetNumber(), 0.0);
                    chat.push_back(WStringToString(send.args.GetMember("chatVal").GetStringW()));
                }
            }
        };
        // The test's own name is part of the path, so two cases of one process work in different
        // folders and cannot see each other's files.
        folder = fs::temp_directory_path() /
                 ("qvpxm-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder / "brickdb");
        Write("brickdb/3littlebricks.qbxml", "<QBXML/>");
        // The archive has 40 bytes, and the fake opener in Run() expects exactly that size.
        // Changing one number means changing the other.
        Write("brickdb/db.zip", std::string(40, 'z'));
        debugger = std::tmpfile();
        // The log capture is one object shared by the process, so lines from an earlier case would
        // otherwise be counted in this one.
        KynLogCapture::Get().Clear();
    }
    ~BrickLibrarySelfTest() override
    {
        std::fclose(debugger);
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        // Looks at the script in place at the end. A case that swaps scripts has to check each one
        // itself before replacing it.
        EXPECT_EQ(script->live, 0) << "a brick library reference was left held";
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps the byte count exact on platforms that translate line ends, which
        // matters for the archive's size.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    // Runs the self-test on the recording library, or on the real one.
    bool Run(bool fakeLibrary = true)
    {
        // A fresh tester per run means that no result bits carry over when a case calls Run() in a
        // loop.
        BBBQVPXMTester tester(table);
        tester.SetFolder(folder.string());
        tester.SetDebugOutput(debugger);
        if (fakeLibrary)
        {
            // The lambda captures the fixture and not the script, so it uses whichever script is
            // current when the library is opened. The loop over failure cases depends on this.
            tester.SetDatabaseOpener(
                [this](const void*, int32_t size, const char16_t* name, int32_t major,
                       int32_t minor) -> BRIK::QVDBS*
                {
                    EXPECT_EQ(size, 40);
                    EXPECT_EQ(std::u16string(name), u"Tessar Unit Test");
                    EXPECT_EQ(major, 0);
                    EXPECT_EQ(minor, 0);
                    // Recorded here by hand because the database object that records later calls
                    // does not exist yet.
                    script->calls.push_back("CreateQVDBS");
                    return new Fake::Database(script);
                });
        }
        const bool ran = tester.Run();
        // The results are copied out before the tester goes out of scope, so cases can read them
        // after the run.
        results = tester.GetResults();
        return ran;
    }

    std::string DebuggerText() const
    {
        std::string text;
        // The tester's writes leave the position at the end of the stream. Going back to the start
        // gives the whole text, and C also requires a repositioning between writing and reading
        // the same stream.
        std::rewind(debugger);
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof(buffer), debugger)) > 0)
        {
            text.append(buffer, read);
        }
        return text;
    }

    static std::vector<std::string> Reports(const std::set<int32_t>& failed)
    {
        std::vector<std::string> lines;
        for (const int32_t test : failed)
        {
            // The set iterates in ascending order, so the lines come out by test number whatever
            // order the tests ran in. For {10, 13, 39, 66} the label of 10 comes first. The number
            // is used directly as an index into kLabels, so it must be below kTestCount.
            lines.push_back(WStringToString(BBBQVPXMTester::kLabels[static_cast<size_t>(test)]) + " Failed");
        }
        return lines;
    }
    static std::set<int32_t> Range(int32_t first, int32_t last)
    {
        std::set<int32_t> tests;
        // Both ends are included: Range(55, 63) gives nine numbers.
        for (int32_t test = first; test <= last; ++test)
        {
            tests.insert(test);
        }
        return tests;
    }

    KYNInterfaceTable table;
    RecordingInterface ui;
    // Shared with the fake database, which receives the same pointer, so its calls and reference
    // count can be read here after the run.
    Fake::ScriptPtr script;
    fs::path folder;
    std::FILE* debugger = nullptr;
    std::vector<std::string> chat;
    BBBQVPXMTester::Results results;
};

TEST_F(BrickLibrarySelfTest, RunsTheTestsInTheirOrderAndPassesAWorkingLibrary)
{
    using Calls = std::vector<std::string>;
    const Calls list = {"BrickList.GetNumberOfBricks", "BrickList.GetBrick"};
    const auto Join = [](std::initializer_list<Calls> parts)
    {
        Calls all;
        for (const Calls& part : parts)
        {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    // The calls that put the model back into an emptied scene. They come before tests 13, 14 and
    // 15, because the test before each one has changed the scene.
    const Calls reload = {"Scene.RemoveAllBricks", "DBS.CreateBrickList", "DBS.CreateBrickList",
                          "Scene.Load"};
    // Fetches one brick from the scene through a list; the test that follows works on that brick.
    const Calls sceneBrick = {"Scene.GetBricks", "BrickList.GetNumberOfBricks", "BrickList.GetBrick"};
    const Calls expected = Join({
        // 0, 2 to 7, then the brick of the model's first design.
        {"CreateQVDBS", "DBS.GetScene", "DBS.CreateBrickList", "DBS.LoadBrickList", "DBS.GetClickStick",
         "DBS.GetHingeManipulator", "DBS.CreatePartList", "DBS.LoadBrickList"},
        list,
        {"Brick.GetDesignID", "DBS.CreateBrick 10"},
        // 35, 34, 36, 37, 39, 40, 38.
        {"BrickList.AddBrick"},
        list,
        {"BrickList.GetNumberOfBricks", "BrickList.RemoveBrick", "BrickList.Clone", "DBS.CreateBrickList",
         "BrickList.CloneBricks", "BrickList.RemoveAllBricks"},
        // 8 to 11.
        {"Scene.RemoveAllBricks", "Scene.GetNumberOfBricks", "DBS.CreateBrickList", "DBS.CreateBrickList",
         "Scene.Load", "Scene.Save", "DBS.CreateBrickList", "Scene.PickupBricks"},
        // 12, 13, 14.
        reload,
        sceneBrick,
        {"DBS.CreateBrickList", "BrickList.AddBrick", "Scene.Remove"},
        reload,
        sceneBrick,
        {"DBS.CreateBrickList", "Scene.GetConnectedBricks", "Scene.GetNumberOfBricks"},
        // 15 in its two parts.
        reload,
        sceneBrick,
        {"DBS.CreateBrickList", "BrickList.AddBrick", "Scene.Remove", "Scene.UndoRemoveBrick",
         "Scene.RemoveAllBricks", "Scene.Load"},
        sceneBrick,
        sceneBrick,
        {"DBS.CreateBrickList", "BrickList.AddBrick", "BrickList.AddBrick", "Scene.Remove",
         "Scene.UndoRemove"},
        // 16, 17.
        {"DBS.CreatePartList", "Scene.RayPick", "DBS.CreatePartList", "Scene.FrustumPick"},
        // 18 to 33.
        {"ClickStick.GetContent",
         "DBS.CreateBrickList",
         "DBS.CreateBrickList",
         "ClickStick.SetContent(list)",
         "ClickStick.SetContent(brick)",
         "ClickStick.CanInsert",
         "ClickStick.Insert",
         "ClickStick.SetSizeConstraint",
         "ClickStick.GetNumberOfBricks",
         "ClickStick.GetTransformation",
         "ClickStick.Clear",
         "ClickStick.IsActive",
         "ClickStick.GetGridHeight",
         "ClickStick.SetGridHeight",
         "ClickStick.GetSizeConstraint",
         "ClickStick.GetRepeat",
         "ClickStick.SetRepeat",
         "ClickStick.Rotate 0",
         "ClickStick.Rotate 1",
         "ClickStick.Rotate 3",
         "ClickStick.Rotate 5",
         "ClickStick.Rotate 2",
         "ClickStick.Rotate 4",
         "ClickStick.Rotate 6",
         "ClickStick.Translate 0",
         "ClickStick.Translate 1"},
        // 41 to 54.
        {"Brick.GetNumberOfParts", "Brick.GetNumberOfBones", "Brick.GetNumberOfSurfaces",
         "Brick.GetAnnotation", "Brick.GetDesignID", "Brick.GetPartDesignID", "Brick.SetMaterial",
         "Brick.GetMaterial", "Brick.GetDecoration", "Brick.SetDecoration", "Brick.GetTransformation",
         "Brick.GetUser", "Brick.SetUser", "Brick.Clone"},
        // 55, 59 to 63, 56 to 58.
        {"PartList.AddPart", "PartList.GetNumberOfParts", "PartList.GetNumberOfParts", "PartList.GetPart",
         "PartList.GetNumberOfParts", "PartList.GetPickedPart", "PartList.AsBrickList", "PartList.Clone",
         "PartList.RemovePart", "PartList.RemoveAllParts", "PartList.RemoveBrick"},
        // 64 to 68; 1 releases the database.
        sceneBrick,
        {"HM.SetActivePart", "HM.ChangeRotation", "HM.Next", "HM.GetHingeType", "HM.GetHingeLocation"},
    });
    // Fatal, because comparing the calls of a run that did not start would only bury the cause.
    ASSERT_TRUE(Run());
    // Compares the full sequence, so an added, dropped or moved library call in the tester fails
    // here until the list above is changed to match.
    EXPECT_EQ(script->calls, expected);
    // With the brick of the model's first design, list test 34 and the brick tests pass too.
    EXPECT_TRUE(results.all()) << results;
    EXPECT_TRUE(chat.empty());
    EXPECT_EQ(DebuggerText(), "");
}

TEST_F(BrickLibrarySelfTest, ReportsTheFailedTestsInLabelOrderOnEveryChannel)
{
    struct Case
    {
        const char* name;
        // Both sets use the spelling of the recorded calls, including an argument where one is
        // recorded, as in "DBS.CreateBrick 10".
        std::set<std::string> raises;
        std::set<std::string> refuses;
        std::set<int32_t> failed;
    };
    const Case cases[] = {
        // Run order puts 66 before 39's neighbours are reported, and 10 after 35.
        {"errors and refusals",
         {"HM.Next", "BrickList.Clone", "Scene.GetConnectedBricks"},
         {"Scene.Save"},
         {10, 13, 39, 66}},
        // The part list tests then have no list to run on.
        {"an error before a test's guard",
         {"DBS.CreatePartList"},
         {},
         []
         {
             // Tests 55 to 63 need the part list made in test 7, and tests 16 and 17 each create a
             // list of their own through the same call. That makes twelve failures from one error.
             std::set<int32_t> failed = Range(55, 63);
             failed.insert({7, 16, 17});
             return failed;
         }()},
        // Without the model's brick the list holds none: 34 fails and the brick tests never run.
        {"no brick of the model's design",
         {},
         {"DBS.CreateBrick 10"},
         []
         {
             // Besides the fourteen brick tests, 34, 36, 60 and 61 fail as well, eighteen in all.
             std::set<int32_t> failed = Range(41, 54);
             failed.insert({34, 36, 60, 61});
             return failed;
         }()},
        {"a scene of one brick", {}, {}, {15}},
        // Without a manipulator its five tests pass unrun.
        {"no hinge manipulator", {}, {"DBS.GetHingeManipulator"}, {6}},
        {"no scene",
         {},
         {"DBS.GetScene"},
         []
         {
             // Tests 8 to 17 work on the scene, 2 is the test that obtains it, and 64 needs a
             // brick taken from it.
             std::set<int32_t> failed = Range(8, 17);
             failed.insert({2, 64});
             return failed;
         }()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new script per case starts with no recorded calls and no live references, so faults
        // and counts do not leak from the previous row.
        script = std::make_shared<Fake::Script>();
        script->raises = c.raises;
        script->refuses = c.refuses;
        // This row is recognised by its name, as the table has no field for the brick count.
        // Renaming the row without this line would run it with the default count, and test 15
        // would no longer be the expected failure.
        if (std::string(c.name) == "a scene of one brick")
        {
            script->bricksPerLoad = 1;
        }
        chat.clear();
        KynLogCapture::Get().Clear();
        // The old temporary file still holds the previous case's lines, so it is closed and
        // replaced before the tester writes again.
        std::fclose(debugger);
        debugger = std::tmpfile();
        ASSERT_TRUE(Run());
        const std::vector<std::string> expected = Reports(c.failed);
        EXPECT_EQ(chat, expected);
        std::string debuggerLines;
        std::vector<std::string> logged;
        for (const std::string& line : expected)
        {
            // A debugger line is the label text with "2:" in front and a line end behind, while
            // chat and log carry the bare text.
            debuggerLines += "2:" + line + "\n";
        }
        for (const auto& [level, text] : KynLogCapture::Get().lines)
        {
            // The capture can hold lines from other code, so the level and the ending together
            // pick out the reports.
            if (level == BBBQVPXMTester::kReportLevel && WStringToString(text).ends_with(" Failed"))
            {
                logged.push_back(WStringToString(text));
            }
        }
        EXPECT_EQ(DebuggerText(), debuggerLines);
        EXPECT_EQ(logged, expected);
        // Checked inside the loop because the next round replaces the script, and the destructor
        // sees just the last one.
        EXPECT_EQ(script->live, 0) << "a brick library reference was left held";
    }
}

TEST_F(BrickLibrarySelfTest, AMissingArchiveFailsEveryTest)
{
    for (const char* archive : {"missing", "not a database"})
    {
        SCOPED_TRACE(archive);
        chat.clear();
        if (std::string(archive) == "missing")
        {
            // The fake opener is installed in this run and would hand out a database, so the
            // failures show that the tester itself notices the absent archive.
            fs::remove(folder / "brickdb/db.zip");
            ASSERT_TRUE(Run());
        }
        else
        {
            // The file now exists but holds 31 filler bytes, and the real library has to refuse
            // it.
            Write("brickdb/db.zip", std::string(31, 'z'));
            ASSERT_TRUE(Run(false));
        }
        EXPECT_TRUE(results.none()) << results;
        // The numbers run from 0 to kTestCount - 1, so each label is expected once, in order.
        EXPECT_EQ(chat, Reports(Range(0, BBBQVPXMTester::kTestCount - 1)));
    }
}

TEST_F(BrickLibrarySelfTest, AMissingModelFileIsOneChatLineAndRunsNothing)
{
    fs::remove(folder / "brickdb/3littlebricks.qbxml");
    // Unlike an absent archive, an absent model file stops the run before the library is opened,
    // which is why the result is false and no call is recorded.
    EXPECT_FALSE(Run());
    EXPECT_EQ(chat, std::vector<std::string>{"Failed to open a file"});
    EXPECT_TRUE(script->calls.empty());
    EXPECT_EQ(DebuggerText(), "");

    // The build mode's message runs the test in the working folder and says so even then.
    const fs::path previous = fs::current_path();
    // TestQV_PXM takes no folder, so the process's working folder is moved to the case's own for
    // the call and put back straight after it.
    fs::current_path(folder);
    chat.clear();
    BBBManager::TestQV_PXM(table);
    fs::current_path(previous);
    EXPECT_EQ(chat, std::vector<std::string>{"Failed to open a file"});
}

TEST_F(BrickLibrarySelfTest, TheRealLibraryPassesEveryTestOverItsOwnFiles)
{
    folder = KYN_RESOURCE_FOLDER;
    ASSERT_TRUE(Run(false));
    EXPECT_TRUE(results.all()) << results;
    // The condition keeps front() from being called on an empty vector, since the message is
    // evaluated only when the expectation fails but must be valid to write for both outcomes.
    EXPECT_TRUE(chat.empty()) << (chat.empty() ? "" : chat.front());
    // The folder is the resource folder itself: nothing of it may go.
    folder = fs::temp_directory_path() / "qvpxm-nothing-to-remove";
}

} // namespace
