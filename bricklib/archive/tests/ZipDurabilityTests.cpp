#include "ArchiveTestSupport.h"
#include "HostFile.h"

#include "bricklib/ZipStorageFile.h"
#include "bricklib/ZipStorageVolume.h"
#include "kynutil/testing/KynKillHarness.h"

namespace ArchiveTest
{
namespace
{

// The bytes that follow the comment of the archive's last end record: none in an archive every zip reader
// opens, as the others look for the end record only near the end of the file.
size_t PastComment(const std::string& bytes)
{
    const size_t at = bytes.rfind(std::string("PK\x05\x06", 4));
    if (at == std::string::npos || at + 22 > bytes.size())
        return bytes.size();
    return bytes.size() - (at + 22 + Get16(bytes, at + 20));
}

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

    std::string Bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // What is wrong with the archive on disk (an independent reader, when given, opens it as it is, with
    // every member whole): it mounts, the document is one whole version or the original, every other member
    // is whole, and the file does not grow from save to save.
    std::string Check(IndependentChecks* checks = nullptr) const
    {
        if (checks)
            checks->Check(Bytes());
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
    IndependentChecks checks("killed");
    EXPECT_EQ("", harness.Run([this](int version) { return Save(version); }, [&] { return Check(&checks); }));
    // Other zip readers, which look for the end record only near the end of the file, open every one too.
    EXPECT_EQ(0, checks.Refused());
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

// Bytes past an archive's last complete end record (a signature further on with no whole record after it)
// are either what an edit of this volume cut short left (the zeros the file grew by, then its staged records)
// or another writer's. The mount reads the archive below them and never changes the file; only the first
// kind is cleared, by the next edit, and another writer's bytes leave the archive unchanged for good.
TEST_F(ZipDurability, BytesPastTheLastCompleteEndRecordAreLeftToTheNextEditOnlyWhenTheyAreOurs)
{
    const std::string tail = std::string("PK\x05\x06", 4) + "cut";
    for (const bool ours : {true, false})
    {
        SCOPED_TRACE(ours ? "an edit cut short" : "another writer's bytes");
        const std::string staged = original + (ours ? std::string(70000, '\0') : Noise(70000, 9)) + tail;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(staged.data(), static_cast<std::streamsize>(staged.size()));
        Mounted m = MountHost();
        ASSERT_TRUE(m.root);
        EXPECT_EQ("ORIGINAL", ReadChild(m.root.Get(), "doc.bin"));
        EXPECT_EQ(std::string(3000, 'f'), ReadChild(m.root.Get(), "first.txt"));
        EXPECT_TRUE(staged == Bytes());
        if (!ours)
        {
            EXPECT_FALSE(m.root->OpenChildFile(String(u"doc.bin"), Mode(true, true), false, {}));
            EXPECT_FALSE(m.root->CreateChildDirectory(String(u"made")));
            EXPECT_FALSE(m.root->DeleteChild(String(u"first.txt"), true));
            m = Mounted();
            EXPECT_FALSE(Save(1));
            EXPECT_TRUE(staged == Bytes());
            continue;
        }
        m = Mounted();
        // The next edit goes on from the archive that was found, and other readers open it again.
        ASSERT_TRUE(Save(1));
        EXPECT_TRUE(PassesIndependentCheck(Bytes(), "cut"));
        m = MountHost();
        ASSERT_TRUE(m.root);
        EXPECT_EQ(Version(1), ReadChild(m.root.Get(), "doc.bin"));
        EXPECT_LT(m.file->GetSize(), original.size() + Version(1).size() + 200);
    }
}

// Bytes appended after an archive's end record and comment by another writer stay, and so the archive
// is never changed; an archive that ends with its comment is edited as always.
TEST_F(ZipDurability, BytesAppendedAfterTheEndRecordKeepTheArchiveUnchanged)
{
    const std::string appended = original + "appended by another writer";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(appended.data(), static_cast<std::streamsize>(appended.size()));
    EXPECT_FALSE(Save(1));
    EXPECT_TRUE(appended == Bytes());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(original.data(), static_cast<std::streamsize>(original.size()));
    EXPECT_TRUE(Save(1));
}

TEST_F(ZipDurability, EveryEditLeavesNothingPastTheEndRecordsComment)
{
    IndependentChecks checks("edited");
    std::mt19937 random(5);
    for (int edit = 0; edit < 40; ++edit)
    {
        SCOPED_TRACE(edit);
        Mounted m = MountHost();
        ASSERT_TRUE(m.root);
        // Members on both sides of the 64 KiB other readers search, made, rewritten and removed.
        const std::string name = "m" + std::to_string(random() % 4) + ".bin";
        if (random() % 4 == 0 && m.root->HasChildFile(String(name.c_str())))
        {
            ASSERT_TRUE(m.root->DeleteChild(String(name.c_str()), false));
        }
        else
        {
            RefPointer<File> member = m.root->OpenChildFile(String(name.c_str()), Mode(true, true), true, {});
            const std::string data =
                Noise(random() % 3 == 0 ? 100000 + random() % 50000 : random() % 3000, edit);
            ASSERT_TRUE(member && member->SetSize(0) && member->Write(data.size(), data.data()));
            ASSERT_TRUE(BRIK::CheckedCast<BRIK::ZipStorageFile>(member.Get())->Commit());
        }
        m = Mounted();
        const std::string bytes = Bytes();
        EXPECT_EQ(0u, PastComment(bytes));
        checks.Check(bytes);
    }
    EXPECT_EQ(0, checks.Refused());
}

TEST_F(ZipDurability, AnArchiveWhoseDirectoryPassesTheSearchEditsWhole)
{
    // More than the 64 KiB other readers search: its edits grow the file at once, as there is no room
    // for a copy of the directory near the end.
    std::vector<ZipMember> members;
    for (int i = 0; i < 1500; ++i)
        members.push_back({"member-with-a-long-name-" + std::to_string(i) + ".txt", std::to_string(i)});
    members.push_back({"doc.bin", "ORIGINAL"});
    const std::string large = BuildZip(members, "archive comment");
    ASSERT_GT(large.size(), 1500u * 70);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(large.data(), static_cast<std::streamsize>(large.size()));
    ASSERT_TRUE(Save(0));
    Mounted m = MountHost();
    ASSERT_TRUE(m.root);
    EXPECT_EQ(Version(0), ReadChild(m.root.Get(), "doc.bin"));
    EXPECT_EQ("1499", ReadChild(m.root.Get(), "member-with-a-long-name-1499.txt"));
    EXPECT_EQ("note", ReadChild(m.root.Get(), "note.txt"));
    m = Mounted();
    EXPECT_EQ(0u, PastComment(Bytes()));
    EXPECT_TRUE(PassesIndependentCheck(Bytes(), "large"));
}

} // namespace
} // namespace ArchiveTest
