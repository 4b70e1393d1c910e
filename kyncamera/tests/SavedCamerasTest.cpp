/*
 * Checks saving and loading of camera poses as text files, first through the camera interface's
 * messages and then on the parser and the failure texts directly. The fixture answers the question
 * for the data folder with a temporary one, so real files are written and read. Handled messages
 * report success even when the save or load itself is refused, so the outcome is checked in the
 * chat lines, the file's bytes and the camera's pose.
 */
#include "CameraTestKit.h"

#include "client/ConfigMsg4009.h"
#include "kyncamera/CameraFile.h"
#include "kyncamera/CameraMsg3042.h"
#include "kyncamera/CameraMsg3054.h"
#include "kynutil/KynStringConvert.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
// The saved-camera folder under a data folder of its own in the system's temporary folder, with the camera
// interface answering at 6.
class SavedCamerasTest : public CameraTest
{
protected:
    SavedCamerasTest() : cameras(table)
    {
        // Short, so that a case can pad the data folder to the length it needs.
        static int cases = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for the cases within one program.
        root = "/tmp/kc" + std::to_string(getpid()) + "-" + std::to_string(++cases);
        // A process id can come round again, so a folder left by an earlier run is cleared first.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        dataFolder = root.string();
        config.Answer<ConfigMsg4009>(
            [this](ConfigMsg4009& asked)
            {
                // Read at every request, so a case can lengthen or clear dataFolder after the
                // interface has started.
                asked.folder = StringToWString(dataFolder);
                return true;
            });
        table.RegisterInterface(&cameras);
        cameras.Startup();
    }
    ~SavedCamerasTest() override
    {
        cameras.Shutdown();
        std::error_code ignored;
        // One case leaves this file read-only, so its rights are given back before the folder is
        // removed. The forms with an error code are used because in the other cases the file may
        // not exist, and a destructor must not throw.
        std::filesystem::permissions(File("x"), std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path File(const std::string& name) const
    {
        // Built from dataFolder and not from root, so it follows a case that changes the data
        // folder.
        return std::filesystem::path(dataFolder) / "Saved Cameras" / (name + ".qvcamera.txt");
    }

    void Save(const std::u16string& name, int32_t index = 4)
    {
        CameraMsg3054 save;
        save.cameraIndex = index;
        save.name = name;
        // True means that the message was handled, not that a file was written; a refused name
        // gives true as well.
        EXPECT_TRUE(cameras.iSendMessage(&save));
    }

    void Load(const std::u16string& name, int32_t index = 4)
    {
        CameraMsg3042 load;
        load.cameraIndex = index;
        load.name = name;
        EXPECT_TRUE(cameras.iSendMessage(&load));
    }

    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        // Copies the bytes as they are. A file that cannot be opened gives an empty string.
        text << in.rdbuf();
        return text.str();
    }

    static void Write(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be loaded straight after.
        std::ofstream(path, std::ios::binary) << text;
    }

    KYNCameraInterface cameras;
    std::filesystem::path root;
    std::string dataFolder;
};
} // namespace

TEST_F(SavedCamerasTest, AMissingCameraSavesThePresetsByteForByte)
{
    Save(u"preset", 9);
    // The second line is the position, the fifth the up direction and the last the field of view.
    // No camera stands at 9, so these are preset values.
    EXPECT_EQ(Read(File("preset")), "1\n0 0 0\n0 0 1\n-1 0 0\n0 1 0\n0\n");
    EXPECT_EQ(chatLines, std::vector<std::u16string>{u"Saved \"preset\""});
    EXPECT_EQ(chatChannels, std::vector<double>{0.0});
}

TEST_F(SavedCamerasTest, ACameraRoundTripsInSixSignificantDigitsAndASecondSaveReplacesTheFile)
{
    // GetCamera takes its second argument by reference, so it needs a variable; the function keeps
    // that variable out of the test.
    KYNCamera& camera = *[this]
    {
        int32_t r = 4;
        return cameras.GetCamera(4, r);
    }();
    camera.SetPosition(NiPoint3(1.2345678f, -20.5f, 300000.25f));
    Save(u"view");
    // Six significant digits turn 1.2345678 into 1.23457 and drop the fraction of 300000.25. The
    // 23 characters cover the version and position lines.
    EXPECT_EQ(Read(File("view")).substr(0, 23), "1\n1.23457 -20.5 300000\n");
    camera.SetPosition(NiPoint3(4, 5, 6));
    Save(u"view");
    EXPECT_EQ(Read(File("view")).substr(0, 8), "1\n4 5 6\n");
    // Moved away first, so that finding (4, 5, 6) again proves that the load set it.
    camera.SetPosition(NiPoint3(0, 0, 0));
    Load(u"view");
    EXPECT_EQ(camera.GetPosition(), NiPoint3(4, 5, 6));
    EXPECT_EQ(chatLines.back(), u"Loaded \"view\"");
}

TEST_F(SavedCamerasTest, ANameThatMakesThePathLongerThan260IsRefusedWithTheRoomLeft)
{
    // A data folder of 40 characters: joined with "Saved Cameras" the folder has 54.
    dataFolder = (root / std::string(40 - root.string().size() - 1, 'd')).string();
    ASSERT_EQ(dataFolder.size() + 1 + 13, 54u);
    // 54 for the folder, 1 for the separator, 193 for the name and 13 for the ending make 261, one
    // too many. With 192 the path is exactly 260 and is accepted.
    Save(std::u16string(193, u'n'));
    EXPECT_EQ(chatLines.back(), u"That name is too long.  Please choose a name shorter than 193 characters.");
    Save(std::u16string(192, u'n'));
    EXPECT_EQ(chatLines.back(), u"Saved \"" + std::u16string(192, u'n') + u"\"");
}

TEST_F(SavedCamerasTest, AReadOnlyFileIsKept)
{
    Save(u"x");
    const std::string before = Read(File("x"));
    std::filesystem::permissions(File("x"), std::filesystem::perms::owner_read);
    int32_t r = 4;
    // Gives the second save different content, so that an overwritten file could not match the
    // bytes read before.
    cameras.GetCamera(4, r)->SetPosition(NiPoint3(7, 7, 7));
    Save(u"x");
    EXPECT_EQ(chatLines.back(), u"Cannot save camera - file is read-only");
    EXPECT_EQ(Read(File("x")), before);
}

TEST_F(SavedCamerasTest, AFileWithAFieldOfViewOfZeroPlacesTheCameraAndChatsTheLimitFirst)
{
    // The last number is the field of view. Its 0 is refused with a chat line, but the rest of the
    // pose is still applied and the load still counts as done.
    Write(File("zero"), "1\n1 2 3\n0 0 1\n-1 0 0\n0 1 0\n0\n");
    Load(u"zero");
    int32_t r = 4;
    EXPECT_EQ(cameras.GetCamera(4, r)->GetPosition(), NiPoint3(1, 2, 3));
    EXPECT_EQ(chatLines,
              (std::vector<std::u16string>{u"Cannot set FOV less than 5.000000", u"Loaded \"zero\""}));
}

// A name that would leave the saved-camera folder, or hold a control character, is refused both ways.
TEST_F(SavedCamerasTest, NamesWithSeparatorsOrControlCharactersAreRefused)
{
    const std::u16string refused =
        u"Cannot use that camera name - it may not hold \\, / or control characters.";
    int32_t r = 4;
    KYNCamera& camera = *cameras.GetCamera(4, r);
    for (const std::u16string name : {u"../x", u"a\\b", u"a/b", u"a\nb"})
    {
        // This is where the name ../x would lead from the saved-camera folder. With a valid pose
        // there, a load that followed the name would move the camera, and a save would change the
        // file.
        Write(std::filesystem::path(dataFolder) / "x.qvcamera.txt", "1\n1 2 3\n0 0 1\n-1 0 0\n0 1 0\n60\n");
        camera.SetPosition(NiPoint3(9, 9, 9));
        chatLines.clear();
        Load(name);
        Save(name);
        EXPECT_EQ(camera.GetPosition(), NiPoint3(9, 9, 9));
        EXPECT_EQ(chatLines, (std::vector<std::u16string>{refused, refused}));
    }
    EXPECT_EQ(Read(std::filesystem::path(dataFolder) / "x.qvcamera.txt"),
              "1\n1 2 3\n0 0 1\n-1 0 0\n0 1 0\n60\n");
    // Two dots inside a name leave no folder.
    chatLines.clear();
    Save(u"a..b");
    EXPECT_EQ(chatLines, std::vector<std::u16string>{u"Saved \"a..b\""});
    EXPECT_TRUE(std::filesystem::exists(File("a..b")));
}

// The reader takes the numbers it finds in order and 0 from where they end; what follows them is not read,
// and the camera is loaded whatever the file held.
TEST_F(SavedCamerasTest, ShortMalformedAndLongFilesLoadWhatTheirNumbersGive)
{
    struct Case
    {
        // Printed when a check fails, since the texts themselves can be very long.
        const char* what;
        std::string text;
        NiPoint3 position;
        // Tells whether reading got past the position: (0, 0, 0) when the numbers ended before it,
        // (0, 1, 0) when they did not.
        NiPoint3 up;
        float fieldOfView;
    } cases[] = {
        {"short", "1\n1 2 3\n", NiPoint3(1, 2, 3), NiPoint3(0, 0, 0), 0.0f},
        {"not a number", "1\n1 2 nan\n0 0 1\n-1 0 0\n0 1 0\n60\n", NiPoint3(1, 2, 0), NiPoint3(0, 0, 0),
         0.0f},
        {"trailing text", "1\n1 2 3\n0 0 1\n-1 0 0\n0 1 0\n60\nrm -rf\n", NiPoint3(1, 2, 3),
         NiPoint3(0, 1, 0), 60.0f},
        {"10 MB", "1\n1 2 3\n0 0 1\n-1 0 0\n0 1 0\n60\n" + std::string(10 * 1024 * 1024, ' '),
         NiPoint3(1, 2, 3), NiPoint3(0, 1, 0), 60.0f},
    };
    int32_t r = 4;
    KYNCamera& camera = *cameras.GetCamera(4, r);
    for (const Case& c : cases)
    {
        Write(File("f"), c.text);
        // A place that no case expects, so a coordinate left over from the previous case cannot
        // pass for a loaded one.
        camera.SetPosition(NiPoint3(9, 9, 9));
        chatLines.clear();
        Load(u"f");
        EXPECT_EQ(camera.GetPosition(), c.position) << c.what;
        EXPECT_EQ(camera.GetUp(), c.up) << c.what;
        std::vector<std::u16string> chat{u"Loaded \"f\""};
        // A 0 shows as the refusal in the chat, ahead of the loaded line; the camera's own value
        // is compared only when the file gives a usable one.
        if (c.fieldOfView == 0.0f)
        {
            chat.insert(chat.begin(), u"Cannot set FOV less than 5.000000");
        }
        else
        {
            EXPECT_FLOAT_EQ(camera.GetFieldOfView(), c.fieldOfView) << c.what;
        }
        EXPECT_EQ(chatLines, chat) << c.what;
    }
    std::filesystem::remove(File("f"));
}

TEST_F(SavedCamerasTest, WithoutADataFolderOrAFileEachOutcomeIsChatted)
{
    // A folder standing in a saved camera's place is a camera file that is not there.
    std::filesystem::create_directories(File("folder"));
    for (const std::u16string name : {u"none", u"folder"})
    {
        Load(name);
        // The path in the chat is written with backslashes, whatever separator the file system
        // uses.
        EXPECT_EQ(chatLines.back(), u"Failed to load \"" + name + u"\" - check that \"" +
                                        StringToWString(dataFolder) + u"\\Saved Cameras\\" + name +
                                        u".qvcamera.txt\" exists.");
    }
    std::filesystem::remove(File("folder"));
    // An empty folder in an answered request is what counts as having no data directory.
    dataFolder.clear();
    Save(u"a");
    Load(u"a");
    // Compares the last two lines, as the failed loads above have already left theirs in the chat.
    EXPECT_EQ(std::vector<std::u16string>(chatLines.end() - 2, chatLines.end()),
              (std::vector<std::u16string>{u"Cannot save camera - app data directory not found",
                                           u"Cannot load camera - app data directory not found"}));
}

TEST(CameraFileTest, ParseReadsTheNumbersInOrderAndZeroFromWhereTheyEnd)
{
    struct Case
    {
        const char* text;
        // True when all 14 numbers were found: the version, four triples and the field of view.
        // Text after them does not matter.
        bool complete;
        int32_t version;
        float x;
        float fieldOfView;
    } cases[] = {{"1\n0 0 0\n0 0 1\n-1 0 0\n0 1 0\n0\n", true, 1, 0.0f, 0.0f},
                 {"  7 1e3 -2.5 +3 0 0 1 -1 0 0 0 1 0 54.5", true, 7, 1000.0f, 54.5f},
                 {"1 5 0 0 0 0 1 -1 0 0 0 1 0 60 and more", true, 1, 5.0f, 60.0f},
                 {"1 5 0 0 0 0 1 -1 0 0 0 1 0", false, 1, 5.0f, 0.0f},
                 // As a stream reads it: the integer ends at the point, which begins the first number.
                 {"1.5 0 0 0 0 1 -1 0 0 0 1 0 60", true, 1, 0.5f, 60.0f},
                 {"1 5 0 0 0 0 1 -1 0 0 0 1 0 inf", false, 1, 5.0f, 0.0f},
                 {"1 5 0 0 0 0 1 -1 0 0 0 1 0 1e39", false, 1, 5.0f, 0.0f},
                 {"1 nan 0 0 0 0 1 -1 0 0 0 1 0 60", false, 1, 0.0f, 0.0f},
                 {"", false, 0, 0.0f, 0.0f},
                 {"x 1 2", false, 0, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        CameraFile::Pose pose;
        // Starting from -1 shows that the parser itself writes 0 where the numbers end. For
        // example, nan as the first coordinate gives 0 there and also 0 for the field of view,
        // though 60 stands later in the text.
        pose.position.x = -1.0f;
        pose.fieldOfView = -1.0f;
        EXPECT_EQ(CameraFile::Parse(c.text, pose), c.complete) << c.text;
        EXPECT_EQ(pose.version, c.version) << c.text;
        EXPECT_EQ(pose.position.x, c.x) << c.text;
        // inf and 1e39, which is too large for a float, both end the numbers just as a word would,
        // so the field of view is 0 in those cases.
        EXPECT_EQ(pose.fieldOfView, c.fieldOfView) << c.text;
    }
}

// Only a denied open of a file already there is a read-only file; a denied folder is a plain failure.
TEST(CameraFileTest, SaveFailureTextSaysReadOnlyOnlyForADeniedExistingFile)
{
    struct Case
    {
        int error;
        // Matters together with EACCES: a full disk reported for an existing file still gets the
        // plain text.
        bool exists;
        std::u16string_view text;
    } cases[] = {{EACCES, true, u"Cannot save camera - file is read-only"},
                 {EACCES, false, u"Cannot save camera"},
                 {ENOSPC, true, u"Cannot save camera"},
                 {ENOENT, false, u"Cannot save camera"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(CameraFile::SaveFailureText(c.error, c.exists), c.text) << c.error << " " << c.exists;
    }
}
