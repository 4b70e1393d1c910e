/*
 * Exercises a table of file records (name, hash, size, modified time) that is kept in memory under
 * normalised keys and stored as comma-separated lines. The fixture gives a test its own folder and
 * a clock that moves only when told to, so file contents and the save interval are under the
 * test's control. Tests load a written file or set records, then read them back by key, by name
 * through GetHash, or through a second table loaded from the saved file. The last ones cover saves
 * that fail and saves that run beside a thread setting records.
 */
#include "kynutil/KynQuickCheckTable.h"

#include "TempFolder.h"
#include "platform/system/ManualClock.h"

#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

class QuickCheckTableTest : public ::testing::Test
{
protected:
    // The order of these members matters: mTable is built from the clock and the folder's prefix,
    // so both must be declared, and thus constructed, before it.
    TempFolder mFolder;
    ManualClock mClock{1000, 5000};
    KynQuickCheckTable mTable{mClock, mFolder.Prefix()};
};

} // namespace

TEST(QuickCheckKeyTest, KeysStartAtTheResourceFolder)
{
    // Whatever stands before client\res is cut off, and a name without that folder gets it put in
    // front. So res\x becomes client\res\res\x, since res alone does not count as the resource
    // folder. Doubled separators collapse into one.
    const struct
    {
        const char* name;
        const char* key;
    } cases[] = {
        {"C:\\game\\client\\res\\Textures\\A.dds", "client\\res\\textures\\a.dds"},
        {"Client/Res/Textures/A.dds", "client\\res\\textures\\a.dds"},
        {"textures\\a.dds", "client\\res\\textures\\a.dds"},
        {"res\\x", "client\\res\\res\\x"},
        {"client\\\\res\\\\x", "client\\res\\x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.key, KynQuickCheckTable::MakeKey(c.name)) << c.name;
}

TEST_F(QuickCheckTableTest, LoadNormalisesNamesWithoutTheResourceRule)
{
    // Only the two lines with four fields become records. The lines with five and with two fields
    // are passed over without failing the load.
    mFolder.Write("quickcheck.txt", "textures/Foo.DDS,abc,10,1.5\n"
                                    "a,b,c,d,e\n"
                                    "Client\\Res\\Bar.txt,def,20,2.5\r\n"
                                    "short,line\n");
    ASSERT_TRUE(mTable.Load("quickcheck.txt"));
    EXPECT_EQ(2u, mTable.GetRecordCount());

    KynQuickCheckTable::Record record;
    // Loading lower-cases the name and turns its slashes, but puts no client\res in front, so the
    // key stays textures\foo.dds.
    ASSERT_TRUE(mTable.GetRecordByKey("textures\\foo.dds", record));
    EXPECT_EQ("abc", record.hash);
    EXPECT_EQ(10u, record.size);
    EXPECT_EQ("1.5", record.modifiedTime);

    std::string hash = "stale";
    // GetHash looks under the full resource key, which a name loaded without the folder does not
    // have. A miss also clears the caller's string, so no stale hash survives.
    EXPECT_FALSE(mTable.GetHash("client\\res\\textures\\foo.dds", hash));
    EXPECT_EQ("", hash);
    // The carriage return of a CR LF line end is a separator, not part of the time.
    EXPECT_TRUE(mTable.GetHash("bar.txt", hash));
    EXPECT_EQ("def", hash);
    ASSERT_TRUE(mTable.GetRecordByKey("client\\res\\bar.txt", record));
    EXPECT_EQ("2.5", record.modifiedTime);
}

TEST_F(QuickCheckTableTest, RefusesMissingNamesAndFiles)
{
    EXPECT_FALSE(mTable.Load(nullptr));
    EXPECT_FALSE(mTable.Load(""));
    EXPECT_FALSE(mTable.Load("absent.txt"));
    EXPECT_FALSE(mTable.Save(""));
    EXPECT_FALSE(mTable.SetRecord("a.dds", "", 1, "1"));
    EXPECT_FALSE(mTable.SetRecord(nullptr, "h", 1, "1"));
    // An empty time is refused here, whereas SetRecord accepts a null time and looks it up from
    // the file.
    EXPECT_FALSE(mTable.SetRecordFrom(KynQuickCheckTable::Record{"a.dds", "h", 1, ""}));
    EXPECT_FALSE(mTable.NeedsSave());
}

TEST_F(QuickCheckTableTest, SetRecordKeysByTheResourcePathAndSavesInKeyOrder)
{
    ASSERT_TRUE(mTable.SetRecord("C:\\game\\client\\res\\Textures\\B.dds", "h2", 2, "2.000000"));
    ASSERT_TRUE(mTable.SetRecord("Textures/A.dds", "h1", 1, "1.000000"));
    // This name has the same key as the one before, so it replaces that record: three calls leave
    // two records, with h3 for a.dds. The file lists a.dds first although b.dds was set first.
    ASSERT_TRUE(mTable.SetRecord("textures\\a.dds", "h3", 3, "3.000000"));
    ASSERT_TRUE(mTable.Save("quickcheck.txt"));
    EXPECT_EQ("client\\res\\textures\\a.dds,h3,3,3.000000\n"
              "client\\res\\textures\\b.dds,h2,2,2.000000\n",
              mFolder.Read("quickcheck.txt"));

    KynQuickCheckTable reloaded(mClock, mFolder.Prefix());
    ASSERT_TRUE(reloaded.Load("quickcheck.txt"));
    std::string hash;
    EXPECT_TRUE(reloaded.GetHash("Textures/B.DDS", hash));
    EXPECT_EQ("h2", hash);
}

TEST_F(QuickCheckTableTest, SetRecordWithoutTimeTakesTheFileWriteTime)
{
    const std::string path = mFolder.Write("asset.dds", "x");
    const std::string missing = mFolder.Prefix() + "missing.dds";
    // With a null time the table asks the file system under the path as given, while the record
    // itself is filed under the key made from that path. A file that is not there yields a time of
    // zero, not a refusal.
    ASSERT_TRUE(mTable.SetRecord(path.c_str(), "h", 1, nullptr));
    ASSERT_TRUE(mTable.SetRecord(missing.c_str(), "h", 1, nullptr));

    KynQuickCheckTable::Record record;
    ASSERT_TRUE(mTable.GetRecordByKey(KynQuickCheckTable::MakeKey(path), record));
    const double seconds = std::stod(record.modifiedTime);
    EXPECT_GT(seconds, 1.6e9);
    // Counts the digits after the point: for "0.000000" that is 8 - 1 - 1 = 6.
    EXPECT_EQ(6u, record.modifiedTime.size() - record.modifiedTime.find('.') - 1);
    ASSERT_TRUE(mTable.GetRecordByKey(KynQuickCheckTable::MakeKey(missing), record));
    EXPECT_EQ("0.000000", record.modifiedTime);
}

TEST_F(QuickCheckTableTest, SetRecordFromUpdatesTheLoadedRecordOrAddsItAsGiven)
{
    mFolder.Write("quickcheck.txt", "Textures/A.dds,old,1,1.0\n");
    ASSERT_TRUE(mTable.Load("quickcheck.txt"));
    // The name matches the loaded record whatever its case. Hash, size and time are replaced, but
    // the record keeps its stored, normalised name.
    ASSERT_TRUE(mTable.SetRecordFrom({"TEXTURES\\A.DDS", "new", 9, "9.0"}));
    // No record matches, so this one is added under the name exactly as given, with its capital
    // letters and forward slash. It is then found by that same spelling.
    ASSERT_TRUE(mTable.SetRecordFrom({"Other/B.dds", "b", 2, "2.0"}));

    KynQuickCheckTable::Record record;
    ASSERT_TRUE(mTable.GetRecordByKey("textures\\a.dds", record));
    EXPECT_EQ("new", record.hash);
    EXPECT_EQ(9u, record.size);
    EXPECT_EQ("textures\\a.dds", record.name);
    EXPECT_TRUE(mTable.GetRecordByKey("Other/B.dds", record));
}

TEST_F(QuickCheckTableTest, SavesOnlyWhenChangedAndTheIntervalHasPassed)
{
    EXPECT_EQ(240000u, KynQuickCheckTable::kSaveIntervalMs);
    ASSERT_TRUE(mTable.SetRecord("a.dds", "h", 1, "1"));
    ASSERT_TRUE(mTable.Save("quickcheck.txt"));
    EXPECT_FALSE(mTable.NeedsSave());

    // The interval runs from the last save. Time alone does not ask for a save; a changed record
    // is needed too.
    mClock.Advance(240000);
    EXPECT_FALSE(mTable.NeedsSave()) << "nothing changed since the save";
    ASSERT_TRUE(mTable.SetRecord("b.dds", "h", 1, "1"));
    EXPECT_FALSE(mTable.NeedsSave()) << "exactly the interval is not more than it";
    // Now 240001 ms have passed since the save, which is the first value above the interval.
    mClock.Advance(1);
    EXPECT_TRUE(mTable.NeedsSave());
}

TEST_F(QuickCheckTableTest, RefusesFieldsTheSavedLinesCannotCarry)
{
    // Commas and line ends separate the fields and records of the file. Saved as it is, "a,b.dds"
    // would make a line of five fields, which Load passes over, so the record would be lost.
    const struct
    {
        const char* name;
        const char* hash;
        const char* time;
    } cases[] = {
        {"a,b.dds", "h", "1"},  {"a.dds", "h,2", "1"}, {"a.dds", "h", "1,5"},
        {"a\nb.dds", "h", "1"}, {"a.dds", "h\r", "1"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(mTable.SetRecord(c.name, c.hash, 1, c.time)) << c.name << " " << c.hash << " " << c.time;
        EXPECT_FALSE(mTable.SetRecordFrom({c.name, c.hash, 1, c.time})) << c.name << " " << c.hash;
    }
    // The refusals come before any change: neither a record nor the mark for saving is left
    // behind.
    EXPECT_EQ(0u, mTable.GetRecordCount());
    EXPECT_FALSE(mTable.IsDirty());
}

namespace
{

// Runs the call in a child process without the superuser's rights (permissions do not bind root), answering
// what the call answered.
bool RunUnprivileged(const std::function<bool()>& call)
{
    // The child works on a copy of the process, so whatever the call changes in memory, such as
    // the table's dirty flag, is lost with it. Only the exit code comes back: 0 for true, 1 for
    // false.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The order counts: groups go first, then the group id, then the user id, because without
        // the superuser's user id the process may no longer change the others.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(call() ? 0 : 1);
    }
    int status = 0;
    // The caller expects false, so a child that could not be started or did not exit normally
    // answers true and makes the test fail.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return true;
    // Code 2 would also come out as false and look like the expected refusal, so it is reported as
    // a failure of its own.
    EXPECT_NE(2, WEXITSTATUS(status)) << "could not drop the superuser's rights";
    return WEXITSTATUS(status) == 0;
}

} // namespace

TEST_F(QuickCheckTableTest, FailedSaveAnswersFalseAndKeepsTheOldFileWhole)
{
    const std::string old = "client\\res\\old.dds,h0,1,1.0\n";
    mFolder.Write("quickcheck.txt", old);
    ASSERT_TRUE(mTable.SetRecord("a.dds", "h1", 1, "1"));

    // A full disk: the bytes go to a device that takes none.
    std::filesystem::create_symlink("/dev/full", mFolder.Prefix() + "quickcheck.txt~");
    // Save writes to the name with the tilde first. The link leads those bytes to /dev/full, so
    // the failure must be noticed before the old file is replaced.
    EXPECT_FALSE(mTable.Save("quickcheck.txt"));
    EXPECT_EQ(old, mFolder.Read("quickcheck.txt"));
    EXPECT_TRUE(mTable.IsDirty()) << "the records are still to be saved";
    // Removes the link, not the device. Left in place it would make the check below find a
    // temporary file.
    std::filesystem::remove(mFolder.Prefix() + "quickcheck.txt~");

    // A folder the client may not write into.
    std::filesystem::permissions(mFolder.Prefix(), std::filesystem::perms(0555));
    EXPECT_FALSE(RunUnprivileged([this] { return mTable.Save("quickcheck.txt"); }));
    std::filesystem::permissions(mFolder.Prefix(), std::filesystem::perms(0755));
    EXPECT_EQ(old, mFolder.Read("quickcheck.txt"));
    EXPECT_FALSE(std::filesystem::exists(mFolder.Prefix() + "quickcheck.txt~"));

    // The save replaces the whole file: old.dds disappears because this table never loaded it.
    ASSERT_TRUE(mTable.Save("quickcheck.txt"));
    EXPECT_FALSE(mTable.IsDirty());
    EXPECT_EQ("client\\res\\a.dds,h1,1,1\n", mFolder.Read("quickcheck.txt"));
}

TEST_F(QuickCheckTableTest, ARecordSetDuringASaveStaysForTheNext)
{
    // Whenever the table says it is clean, the file holds every record: a record the download thread set
    // while a save was writing is never marked saved by it.
    for (int round = 0; round < 50; ++round)
    {
        std::thread download(
            [this, round]
            {
                // Round and index make each name unique, so a round adds exactly 20 records and
                // the loop below is sure to reach its count.
                for (int i = 0; i < 20; ++i)
                    mTable.SetRecord(("r" + std::to_string(round) + "_" + std::to_string(i)).c_str(), "h", 1,
                                     "1");
            });
        while (mTable.GetRecordCount() < size_t(round + 1) * 20)
            mTable.Save("quickcheck.txt");
        // Joined before the flag is read, so no record can arrive between that check and the
        // comparison. The ASSERTs below may also leave the test, and destroying a thread that is
        // still joinable ends the process.
        download.join();
        // A dirty table is a valid outcome here, as the last records may have come during the last
        // save. Only the claim to be clean is put to the test.
        if (!mTable.IsDirty())
        {
            KynQuickCheckTable reloaded(mClock, mFolder.Prefix());
            ASSERT_TRUE(reloaded.Load("quickcheck.txt"));
            ASSERT_EQ(mTable.GetRecordCount(), reloaded.GetRecordCount()) << "round " << round;
        }
    }
    ASSERT_TRUE(mTable.Save("quickcheck.txt"));
    EXPECT_FALSE(mTable.IsDirty());
}
