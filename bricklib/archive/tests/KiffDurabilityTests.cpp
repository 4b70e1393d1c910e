#include "ArchiveTestSupport.h"
#include "HostFile.h"

#include "bricklib/KiffFile.h"
#include "bricklib/KiffStorageVolume.h"
#include "fuzz/ArchiveExercise.h"
#include "kynutil/testing/KynKillHarness.h"

#include <map>

namespace ArchiveTest
{
namespace
{

using BRIK::KiffFile;
using BRIK::KiffStorageVolume;

// The document, written over itself in one write: every version has the same length.
std::string Doc(int version)
{
    return "DOC" + std::to_string(version + 1) + Noise(40000, 300 + version);
}

// A member that grows by an append and shrinks back, so that every other save moves what lies behind it.
constexpr size_t kShort = 2000;
constexpr size_t kLong = 150000;

std::string Grown(size_t size)
{
    return Noise(kLong, 77).substr(0, size);
}

struct Mounted
{
    RefPointer<File> file;
    RefPointer<KiffFile> archive;
    RefPointer<KiffStorageVolume> volume;
    RefPointer<Directory> root;
};

Mounted MountOn(File* file)
{
    Mounted m;
    m.file = file;
    m.archive = new KiffFile();
    if (!m.archive->Open(file, false))
        return m;
    m.volume = new KiffStorageVolume(m.archive.Get());
    if (m.volume->Open(false, String(u"host.kif"), nullptr))
        m.root = m.volume->GetRootDirectory();
    return m;
}

// What stands past the archive in its bytes: nothing, an edit cut short before it stood, or one that stands.
std::string Leftover(const std::string& bytes)
{
    uint64_t length = 0;
    for (size_t i = 4; i < 12 && i < bytes.size(); ++i)
        length = (length << 8) | static_cast<uint8_t>(bytes[i]);
    if (bytes.size() <= length)
        return "";
    return bytes.compare(bytes.size() - 4, 4, "KIFJ") == 0 ? "standing" : "unfinished";
}

class KiffDurability : public ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        path = ::testing::TempDir() + "kiffdurability-" + std::to_string(::getpid()) + ".kif";
        std::ofstream(path, std::ios::binary | std::ios::trunc).flush();
        {
            RefPointer<HostFile> file(new HostFile(path));
            RefPointer<KiffFile> archive(new KiffFile());
            ASSERT_TRUE(archive->Open(file.Get(), true));
            RefPointer<KiffStorageVolume> volume(new KiffStorageVolume(archive.Get()));
            ASSERT_TRUE(volume->Open(true, String(u"host.kif"), nullptr));
            RefPointer<Directory> root(volume->GetRootDirectory());
            ASSERT_TRUE(WriteAll(root.Get(), "first.txt", std::string(3000, 'f')));
            ASSERT_TRUE(root->CreateChildDirectory(String(u"sub")));
            ASSERT_TRUE(WriteAll(root.Get(), "sub/inner.bin", Noise(3000, 5)));
            ASSERT_TRUE(WriteAll(root.Get(), "doc.bin", Doc(-1)));
            ASSERT_TRUE(WriteAll(root.Get(), "grow.bin", Grown(kShort)));
            ASSERT_TRUE(WriteAll(root.Get(), "last.bin", Noise(5000, 3)));
        }
        original = Bytes();
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        ArchiveFixture::TearDown();
    }

    std::string Bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    Mounted MountHost(int64_t writeBudget = -1, bool writable = true) const
    {
        return MountOn(new HostFile(path, writeBudget, writable));
    }

    // One save of several edits: grow.bin grows (version 0) or shrinks back, the document takes the version
    // in place, a subdirectory comes or goes ahead of both (moving them), and a note comes or goes at the
    // end.
    bool Save(int version, int64_t writeBudget = -1) const
    {
        Mounted m = MountHost(writeBudget);
        if (!m.root)
            return false;
        RefPointer<File> grow = m.root->OpenChildFile(String(u"grow.bin"), Mode(true, true), false, {});
        const std::string grown = Grown(kLong);
        bool ok = grow && (version == 0 ? grow->WriteAt(kShort, kLong - kShort, grown.data() + kShort)
                                        : grow->SetSize(kShort));
        grow = nullptr;
        RefPointer<File> doc = m.root->OpenChildFile(String(u"doc.bin"), Mode(true, true), false, {});
        const std::string text = Doc(version);
        ok = ok && doc && doc->WriteAt(0, text.size(), text.data());
        doc = nullptr;
        RefPointer<Directory> sub = m.root->OpenChildDirectory(String(u"sub"));
        const bool made = sub && sub->HasDirectoryPath({String(u"made")});
        ok = ok && sub &&
             (version == 0 ? made || sub->CreateChildDirectory(String(u"made"))
                           : !made || sub->DeleteChild(String(u"made"), false));
        sub = nullptr;
        const bool noted = m.root->HasChildFile(String(u"note.txt"));
        if (version == 0)
            return ok && (noted || WriteAll(m.root.Get(), "note.txt", "note"));
        return ok && (!noted || m.root->DeleteChild(String(u"note.txt"), false));
    }

    // What is wrong with what the archive shows: every member is one whole version (or the original), and
    // the members no save touches are as they were.
    static std::string CheckMembers(Directory* root)
    {
        if (ReadAll(root, "first.txt") != std::string(3000, 'f') ||
            ReadAll(root, "sub/inner.bin") != Noise(3000, 5) || ReadAll(root, "last.bin") != Noise(5000, 3))
            return "a member that was not edited changed";
        const std::string doc = ReadAll(root, "doc.bin");
        if (doc != Doc(-1) && doc != Doc(0) && doc != Doc(1))
            return "doc.bin holds " + doc.substr(0, 4) + " of " + std::to_string(doc.size()) + " bytes";
        const std::string grow = ReadAll(root, "grow.bin");
        if (grow != Grown(kShort) && grow != Grown(kLong))
            return "grow.bin holds " + std::to_string(grow.size()) + " bytes of neither version";
        // The note is made empty by one edit and takes its text by the next.
        const std::string note = root->HasChildFile(String(u"note.txt")) ? ReadAll(root, "note.txt") : "";
        if (note != "" && note != "note")
            return "note.txt holds " + note;
        return {};
    }

    // As a reader without write access finds the archive, and then as the next writer does, which leaves
    // the file holding the archive alone.
    std::string Check()
    {
        const std::string left = Leftover(Bytes());
        ++seen[left];
        for (const bool writable : {false, true})
        {
            Mounted m = MountHost(-1, writable);
            if (!m.root)
                return std::string("the archive does not mount") + (writable ? "" : " for reading");
            const std::string problem = CheckMembers(m.root.Get());
            if (!problem.empty())
                return problem + (writable ? "" : " (read only)");
        }
        const std::string bytes = Bytes();
        if (!Leftover(bytes).empty())
            return "the file still holds bytes past the archive after a mount";
        if (bytes.size() > original.size() + kLong + 1000)
            return "the archive grew to " + std::to_string(bytes.size()) + " bytes";
        return {};
    }

    std::string path;
    std::string original;
    std::map<std::string, int> seen;
};

TEST_F(KiffDurability, EveryKillLeavesTheOldOrTheNewArchiveWhole)
{
    KynKillHarness harness;
    harness.kills = 120;
    harness.maxDelayMicroseconds = 100000;
    EXPECT_EQ("", harness.Run([this](int version) { return Save(version); }, [this] { return Check(); }));
    // Kills did land inside edits (where writing stops after an edit stands is shown below, by a file that
    // stops taking writes).
    EXPECT_GT(seen["unfinished"] + seen["standing"], 0);
    // Saves still work on what the kills left.
    ASSERT_TRUE(Save(1));
    Mounted m = MountHost();
    ASSERT_TRUE(m.root);
    EXPECT_EQ(Doc(1), ReadAll(m.root.Get(), "doc.bin"));
    EXPECT_EQ(Grown(kShort), ReadAll(m.root.Get(), "grow.bin"));
    EXPECT_FALSE(m.root->HasChildFile(String(u"note.txt")));
}

TEST_F(KiffDurability, AFullDiskFailsTheEditAndLeavesTheVeryBytes)
{
    auto expectOriginal = [this]
    {
        EXPECT_TRUE(Bytes() == original) << "the failed edit is cut back to the very bytes";
        Mounted m = MountHost();
        ASSERT_TRUE(m.root);
        EXPECT_EQ("", CheckMembers(m.root.Get()));
        EXPECT_EQ(Grown(kShort), ReadAll(m.root.Get(), "grow.bin"));
        EXPECT_EQ(Doc(-1), ReadAll(m.root.Get(), "doc.bin"));
    };
    // A file size limit: room for less than the staged edit, and for hardly anything past the archive.
    for (const size_t room : {size_t(100), kLong / 2})
    {
        SCOPED_TRACE(room);
        EXPECT_FALSE(KynKillHarness::SaveOnFullDisk([this](int version) { return Save(version); }, 0,
                                                    static_cast<rlim_t>(original.size() + room)));
        expectOriginal();
    }
    // A disk that fills while the file grows: the new size is granted, the writes into it fail.
    for (const int64_t budget : {int64_t(0), int64_t(4096), static_cast<int64_t>(kLong / 2)})
    {
        SCOPED_TRACE(budget);
        Mounted m = MountHost(budget);
        ASSERT_TRUE(m.root);
        RefPointer<File> grow = m.root->OpenChildFile(String(u"grow.bin"), Mode(true, true), false, {});
        ASSERT_TRUE(grow);
        const std::string grown = Grown(kLong);
        EXPECT_FALSE(grow->WriteAt(kShort, kLong - kShort, grown.data() + kShort));
        // The volume shows what the file holds: the member kept its size and bytes.
        EXPECT_EQ(kShort, grow->GetSize());
        std::string bytes(kShort, '\0');
        EXPECT_TRUE(grow->ReadAt(0, kShort, bytes.data()));
        EXPECT_EQ(Grown(kShort), bytes);
        grow = nullptr;
        EXPECT_EQ("", CheckMembers(m.root.Get()));
        m = Mounted();
        expectOriginal();
    }
    ASSERT_TRUE(Save(0));
    EXPECT_EQ("", Check());
}

// Each edit of a save either stands in the file, in the volume that made it and for every later reader, or
// changed nothing anywhere, wherever writing stops: before the edit stands, while its bytes are copied into
// place, or while its file is cut.
TEST_F(KiffDurability, AnEditStandsOrChangesNothingWhereverWritingStops)
{
    std::map<std::string, int> left;
    for (int failFrom = 1; failFrom < 90; ++failFrom)
    {
        SCOPED_TRACE(failFrom);
        RefPointer<ArchiveExercise::BufferFile> file(new ArchiveExercise::BufferFile(original, failFrom));
        Mounted m = MountOn(file.Get());
        ASSERT_TRUE(m.root);
        RefPointer<File> grow = m.root->OpenChildFile(String(u"grow.bin"), Mode(true, true), false, {});
        ASSERT_TRUE(grow);
        const std::string grown = Grown(kLong);
        const bool grew = grow->WriteAt(kShort, kLong - kShort, grown.data() + kShort);
        grow = nullptr;
        const bool deleted = m.root->DeleteChild(String(u"first.txt"), false);
        const bool noted = WriteAll(m.root.Get(), "note.txt", "note");
        auto expect = [&](Directory* root, const char* who)
        {
            SCOPED_TRACE(who);
            EXPECT_EQ(grew ? Grown(kLong) : Grown(kShort), ReadAll(root, "grow.bin"));
            EXPECT_EQ(deleted ? "<unopened>" : std::string(3000, 'f'), ReadAll(root, "first.txt"));
            EXPECT_EQ(noted ? "note" : "",
                      root->HasChildFile(String(u"note.txt")) ? ReadAll(root, "note.txt") : "");
            EXPECT_EQ(Doc(-1), ReadAll(root, "doc.bin"));
            EXPECT_EQ(Noise(5000, 3), ReadAll(root, "last.bin"));
        };
        expect(m.root.Get(), "the volume that edited");
        const std::string bytes = file->Bytes();
        ++left[Leftover(bytes)];
        // A reader without write access reads a standing edit where its bytes wait.
        String name;
        RefPointer<Directory> reader = MountWrapped(bytes, name);
        ASSERT_TRUE(reader);
        expect(reader.Get(), "a reader");
        reader = nullptr;
        ASSERT_TRUE(memory->DeleteChild(name, true));
        RefPointer<ArchiveExercise::BufferFile> again(new ArchiveExercise::BufferFile(bytes));
        Mounted next = MountOn(again.Get());
        ASSERT_TRUE(next.root);
        expect(next.root.Get(), "the next writer");
        EXPECT_EQ("", Leftover(again->Bytes()));
    }
    // Writing stopped both before edits stood and after.
    EXPECT_GT(left["unfinished"], 0);
    EXPECT_GT(left["standing"], 0);
}

namespace
{
// A member written anew as writers do: its size cut to nothing, then its new bytes, of another length each
// version, and a sync for the answer.
std::string Anew(int version)
{
    return "NEW" + std::to_string(version) + Noise(version == 0 ? 30000 : 52000, 900 + version);
}

bool WriteAnew(Directory* root, int version)
{
    RefPointer<File> doc = root->OpenChildFile(String(u"doc.bin"), Mode(true, true), false, {});
    const std::string text = Anew(version);
    return doc && doc->SetSize(0) && doc->Write(text.size(), text.data()) && doc->Sync();
}
} // namespace

// A member written anew takes two edits, the cut and the bytes: killed anywhere, the archive mounts and the
// member is its old content, empty, or a whole new version; on a full disk the answer is false and the member
// is its old content or empty.
TEST_F(KiffDurability, AMemberWrittenAnewIsOldEmptyOrNewAfterEveryKill)
{
    const auto check = [this]() -> std::string
    {
        Mounted m = MountHost();
        if (!m.root)
            return "the archive does not mount";
        const std::string doc = ReadAll(m.root.Get(), "doc.bin");
        if (doc != Doc(-1) && !doc.empty() && doc != Anew(0) && doc != Anew(1))
            return "doc.bin holds " + std::to_string(doc.size()) + " bytes of no whole version";
        return ReadAll(m.root.Get(), "last.bin") == Noise(5000, 3) ? "" : "last.bin changed";
    };
    KynKillHarness harness;
    harness.kills = 100;
    harness.maxDelayMicroseconds = 60000;
    EXPECT_EQ("", harness.Run(
                      [this](int version)
                      {
                          Mounted m = MountHost();
                          return m.root && WriteAnew(m.root.Get(), version);
                      },
                      check));

    std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
    for (const size_t room : {size_t(100), size_t(20000)})
    {
        SCOPED_TRACE(room);
        EXPECT_FALSE(KynKillHarness::SaveOnFullDisk(
            [this](int version)
            {
                Mounted m = MountHost();
                return m.root && WriteAnew(m.root.Get(), version);
            },
            1, static_cast<rlim_t>(original.size() + room)));
        EXPECT_EQ("", check());
    }
}

// Nothing of a member is held by its open file: a cut and the writes after it are in the archive at once,
// seen by listings, by other files on the member and by another mount, and a write the archive cannot take
// answers false when it is made, not in a trace line when the file is closed.
TEST_F(KiffDurability, ACutMemberIsSeenAtOnceAndAFailedWriteAnswersFalse)
{
    {
        Mounted m = MountHost();
        ASSERT_TRUE(m.root);
        RefPointer<File> doc =
            m.root->OpenChildFile(String(u"doc.bin"), Mode(true, true, true, true), false, {});
        RefPointer<File> other =
            m.root->OpenChildFile(String(u"doc.bin"), Mode(true, false, true, true), false, {});
        ASSERT_TRUE(doc && other);
        ASSERT_TRUE(doc->SetSize(4) && doc->WriteAt(4, 3, "xyz"));
        EXPECT_EQ(7u, doc->GetSize());
        EXPECT_EQ(7u, other->GetSize());
        std::string seen(7, '\0');
        EXPECT_TRUE(other->ReadAt(0, 7, seen.data()));
        EXPECT_EQ(Doc(-1).substr(0, 4) + "xyz", seen);
        BRIK::DescriptorSet listed;
        m.root->ListChildren(String(u"doc.bin"), listed);
        ASSERT_EQ(1u, listed.size());
        EXPECT_EQ(7u, listed.begin()->size);
        EXPECT_EQ(Doc(-1).substr(0, 4) + "xyz", ReadAll(MountHost(-1, false).root.Get(), "doc.bin"));
    }
    // A disk that takes no more bytes: the cut itself is refused, and so is the write after it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
    Mounted m = MountHost(0);
    ASSERT_TRUE(m.root);
    RefPointer<File> doc = m.root->OpenChildFile(String(u"doc.bin"), Mode(true, true), false, {});
    ASSERT_TRUE(doc);
    const std::string text = Anew(0);
    EXPECT_FALSE(doc->SetSize(0) && doc->Write(text.size(), text.data()));
    doc = nullptr;
    m = Mounted();
    EXPECT_TRUE(Bytes() == original);
}

} // namespace
} // namespace ArchiveTest
