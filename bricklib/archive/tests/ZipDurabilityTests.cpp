#include "ArchiveTestSupport.h"
#include "HostFile.h"

#include "bricklib/ZipStorageFile.h"
#include "bricklib/ZipStorageVolume.h"
#include "kynutil/testing/KynKillHarness.h"

namespace ArchiveTest
{
namespace
{

// The edited member's two versions, self-checking noise that is stored as it is, one growing the record
// past the other so that every edit moves the members after it.
std::string Version(int version)
{
    return "VER" + std::to_string(version) + Noise(version == 0 ? 180000 : 24000, 100 + version);
}

class ZipDurability : public ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        path = ::testing::TempDir() + "zipdurability-" + std::to_string(::getpid()) + ".zip";
        original = BuildZip(
            {{"first.txt", std::string(3000, 'f'), 8}, {"doc.bin", "ORIGINAL"}, {"last.bin", Noise(5000, 3)}},
            "archive comment");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(original.data(), static_cast<std::streamsize>(original.size()));
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        ArchiveFixture::TearDown();
    }

    struct Mounted
    {
        RefPointer<HostFile> file;
        RefPointer<BRIK::ZipStorageVolume> volume;
        RefPointer<Directory> root;
    };
    Mounted MountHost(int64_t writeBudget = -1) const
    {
        Mounted m;
        m.file = new HostFile(path, writeBudget);
        m.volume = new BRIK::ZipStorageVolume(m.file.Get());
        if (m.volume->Open(false, String(u"host.zip"), nullptr))
            m.root = m.volume->GetRootDirectory();
        return m;
    }

    // One save: the document takes the version, and a note comes (version 0) or goes (version 1).
    bool Save(int version, int64_t writeBudget = -1) const
    {
        Mounted m = MountHost(writeBudget);
        if (!m.root)
            return false;
        RefPointer<File> member = m.root->OpenChildFile(String(u"doc.bin"), Mode(true, true), false, {});
        const std::string text = Version(version);
        if (!member || !member->SetSize(0) || !member->Write(text.size(), text.data()) ||
            !BRIK::CheckedCast<BRIK::ZipStorageFile>(member.Get())->Commit())
            return false;
        member = nullptr;
        if (version == 0)
        {
            RefPointer<File> note = m.root->OpenChildFile(String(u"note.txt"), Mode(true, true), true, {});
            return note && note->Write(4, "note") &&
                   BRIK::CheckedCast<BRIK::ZipStorageFile>(note.Get())->Commit();
        }
        return !m.root->HasChildFile(String(u"note.txt")) || m.root->DeleteChild(String(u"note.txt"), false);
    }

    // What is wrong with the archive on disk: it mounts, the document is one whole version or the original,
    // every other member is whole, and the file does not grow from save to save.
    std::string Check() const
    {
        Mounted m = MountHost();
        if (!m.root)
            return "the archive does not mount";
        const std::string doc = ReadChild(m.root.Get(), "doc.bin");
        if (doc != "ORIGINAL" && doc != Version(0) && doc != Version(1))
            return "doc.bin holds " + std::to_string(doc.size()) + " bytes of no version";
        if (ReadChild(m.root.Get(), "first.txt") != std::string(3000, 'f') ||
            ReadChild(m.root.Get(), "last.bin") != Noise(5000, 3))
            return "a member that was not edited changed";
        // The note is made empty by one edit and takes its text by the next.
        const std::string note =
            m.root->HasChildFile(String(u"note.txt")) ? ReadChild(m.root.Get(), "note.txt") : "";
        if (note != "" && note != "note")
            return "note.txt holds " + note;
        if (m.file->GetSize() > 3 * Version(0).size())
            return "the archive grew to " + std::to_string(m.file->GetSize()) + " bytes";
        return {};
    }

    std::string path;
    std::string original;
};

TEST_F(ZipDurability, EveryKillLeavesAMountableArchiveOfTheOldOrTheNewMember)
{
    KynKillHarness harness;
    harness.kills = 150;
    harness.maxDelayMicroseconds = 40000;
    EXPECT_EQ("", harness.Run([this](int version) { return Save(version); }, [this] { return Check(); }));
    // Saves still work on what the kills left.
    ASSERT_TRUE(Save(1));
    Mounted m = MountHost();
    ASSERT_TRUE(m.root);
    EXPECT_EQ(Version(1), ReadChild(m.root.Get(), "doc.bin"));
    EXPECT_FALSE(m.root->HasChildFile(String(u"note.txt")));
}

TEST_F(ZipDurability, AFullDiskUndoesTheGrowAndLeavesTheArchiveAsItWas)
{
    auto expectOriginal = [this]
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(original, bytes) << "the failed grow is rolled back to the very bytes";
        Mounted m = MountHost();
        ASSERT_TRUE(m.root);
        EXPECT_EQ("ORIGINAL", ReadChild(m.root.Get(), "doc.bin"));
        EXPECT_EQ(Noise(5000, 3), ReadChild(m.root.Get(), "last.bin"));
    };
    // A file size limit: room for less than the staged tail, and for hardly anything past the archive.
    for (const size_t room : {size_t(100), Version(0).size() / 2})
    {
        SCOPED_TRACE(room);
        EXPECT_FALSE(KynKillHarness::SaveOnFullDisk([this](int version) { return Save(version); }, 0,
                                                    static_cast<rlim_t>(original.size() + room)));
        expectOriginal();
    }
    // A disk that fills while the file grows: the new size is granted, the writes into it fail.
    for (const int64_t budget : {int64_t(0), int64_t(4096), static_cast<int64_t>(Version(0).size() / 2)})
    {
        SCOPED_TRACE(budget);
        Mounted m = MountHost(budget);
        ASSERT_TRUE(m.root);
        RefPointer<File> member = m.root->OpenChildFile(String(u"doc.bin"), Mode(true, true), false, {});
        const std::string text = Version(0);
        ASSERT_TRUE(member && member->SetSize(0) && member->Write(text.size(), text.data()));
        EXPECT_FALSE(BRIK::CheckedCast<BRIK::ZipStorageFile>(member.Get())->Commit());
        // The volume that failed goes on: the archive under it is the one it mounted.
        EXPECT_TRUE(m.volume->IsWritable());
        expectOriginal();
    }
    ASSERT_TRUE(Save(0));
    EXPECT_EQ("", Check());
}

TEST_F(ZipDurability, AnArchiveCutAfterItsLastCompleteEndRecordMountsFromThatRecord)
{
    // What a kill while staging leaves: the new records past the end record, cut anywhere.
    const std::string staged = original + Noise(70000, 9) + std::string("PK\x05\x06", 4) + "cut";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(staged.data(), static_cast<std::streamsize>(staged.size()));
    Mounted m = MountHost();
    ASSERT_TRUE(m.root);
    EXPECT_EQ("ORIGINAL", ReadChild(m.root.Get(), "doc.bin"));
    EXPECT_EQ(std::string(3000, 'f'), ReadChild(m.root.Get(), "first.txt"));
    // The next edit goes on from the archive that was found, and drops what lay past it.
    ASSERT_TRUE(Save(1));
    m = MountHost();
    ASSERT_TRUE(m.root);
    EXPECT_EQ(Version(1), ReadChild(m.root.Get(), "doc.bin"));
    EXPECT_LT(m.file->GetSize(), original.size() + Version(1).size() + 200);
}

} // namespace
} // namespace ArchiveTest
