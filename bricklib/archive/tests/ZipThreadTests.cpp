#include "ArchiveTestSupport.h"

#include "bricklib/ZipPackedMember.h"
#include "bricklib/ZipStorageVolume.h"

#include <atomic>
#include <thread>

namespace ArchiveTest
{
namespace
{

using BRIK::ZipPackedMember;
using BRIK::ZipStorageDirectory;
using ZipThreads = ArchiveFixture;

// What a member must read as: its bytes, or none at all when it is damaged.
struct Expected
{
    std::string name;
    std::string data;
    bool damaged = false;
};

// The offsets of a member's local header and central entry in a plain archive made by BuildZip, found by
// its name, which the local header holds first and the central entry second.
void FindRecords(const std::string& zip, const std::string& name, size_t& local, size_t& central)
{
    local = zip.find(name) - 30;
    central = zip.find(name, local + 30 + name.size()) - 46;
}

// Reads a member the way the brick database does: its packed bytes under the lock, unpacked outside it; a
// member held in memory by an open file is opened instead.
std::string ReadPacked(Directory* archive, ZipStorageDirectory* zip, const std::string& name)
{
    ZipPackedMember packed;
    BRIK::ZipTreeNode* node = zip->GetNode()->FindChild(String(name.c_str()));
    switch (zip->GetVolume()->ReadPacked(node, Mode(true, false, true, true), packed))
    {
    case ZipPackedMember::Outcome::kRefused:
        return "<refused>";
    case ZipPackedMember::Outcome::kInMemory:
    {
        RefPointer<File> file = archive->OpenFile(String(name.c_str()), Mode(true, false, true, true), false);
        if (!file)
            return "<unopened>";
        std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
        return file->Read(bytes.size(), bytes.data()) ? bytes : "<unread>";
    }
    case ZipPackedMember::Outcome::kPacked:
        break;
    }
    std::string bytes(packed.uncompressedSize, '\0');
    return packed.Unpack(reinterpret_cast<uint8_t*>(bytes.data())) ? bytes : "<unpacked>";
}

TEST_F(ZipThreads, ThreadsReadingMembersOfOneVolumeAtOnceEachGetTheirOwnBytesAndDamagedMembersTheirError)
{
    // Deflated members of several sizes, text and noise, a stored one, and two damaged deflated ones: one
    // whose checksum does not match and one whose data does not inflate.
    std::vector<Expected> expected;
    std::vector<ZipMember> members;
    for (int i = 0; i < 12; ++i)
    {
        std::string data = i % 3 == 0
                               ? Noise(1000 + 9000 * i, static_cast<unsigned>(i))
                               : std::string(static_cast<size_t>(500 + 7000 * i), static_cast<char>('a' + i));
        for (size_t at = 0; at < data.size(); at += 97)
            data[at] = static_cast<char>('0' + (at / 97 + i) % 10);
        const std::string name = "m" + std::to_string(i) + ".xml";
        expected.push_back({name, data});
        members.push_back({name, data, static_cast<uint16_t>(i == 5 ? 0 : 8)});
    }
    expected.push_back({"badcrc.xml", std::string(20000, 'c'), true});
    members.push_back({"badcrc.xml", std::string(20000, 'c'), 8});
    expected.push_back({"badstream.xml", Noise(30000, 7), true});
    members.push_back({"badstream.xml", Noise(30000, 7), 8});
    std::string zip = BuildZip(members);
    size_t local = 0, central = 0;
    FindRecords(zip, "badcrc.xml", local, central);
    zip[local + 14] ^= 0x5A;
    zip[central + 16] ^= 0x5A;
    FindRecords(zip, "badstream.xml", local, central);
    // Block type 3 does not exist: the stream stops at its first block.
    zip[local + 30 + std::string("badstream.xml").size()] = static_cast<char>(0xFF);

    PutFile("t.zip", zip);
    RefPointer<Directory> archive = Mount("t.zip");
    ASSERT_TRUE(archive);
    auto* zipDirectory = BRIK::CheckedCast<ZipStorageDirectory>(archive.Get());
    ASSERT_TRUE(zipDirectory);

    constexpr int kThreads = 8;
    constexpr int kRounds = 12;
    std::atomic<int> wrong{0};
    std::atomic<int> checked{0};
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < kRounds; ++round)
                    for (size_t k = 0; k < expected.size(); ++k)
                    {
                        // Each thread starts at another member; odd rounds open files, even ones unpack.
                        const Expected& member = expected[(k + static_cast<size_t>(t) * 5) % expected.size()];
                        const bool packed = (round + t) % 2 == 0;
                        const std::string got = packed ? ReadPacked(archive.Get(), zipDirectory, member.name)
                                                       : ReadAll(archive.Get(), member.name.c_str());
                        const std::string want =
                            member.damaged ? (packed ? "<unpacked>" : "<unopened>") : member.data;
                        if (got != want)
                        {
                            ++wrong;
                            failures[t] =
                                member.name + (packed ? " unpacked: " : " opened: ") + got.substr(0, 16);
                        }
                        ++checked;
                    }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    for (const std::string& failure : failures)
        EXPECT_EQ("", failure);
    EXPECT_EQ(kThreads * kRounds * static_cast<int>(expected.size()), checked.load());

    // The volume is as it was: every member reads again, and nothing stays loaded or located.
    for (const Expected& member : expected)
    {
        EXPECT_EQ(member.damaged ? "<unopened>" : member.data, ReadAll(archive.Get(), member.name.c_str()))
            << member.name;
        const BRIK::ZipFileHeader& header =
            *zipDirectory->GetNode()->FindChild(String(member.name.c_str()))->header;
        EXPECT_TRUE(header.segments.empty()) << member.name;
        EXPECT_EQ(0u, header.dataOffset) << member.name;
        EXPECT_EQ(0u, header.opens.openCount) << member.name;
    }
}

TEST_F(ZipThreads, APackedReadFollowsTheOpenRules)
{
    PutFile("r.zip", BuildZip({{"a.xml", std::string(5000, 'a'), 8}, {"d/b.xml", "b"}}));
    RefPointer<Directory> archive = Mount("r.zip");
    ASSERT_TRUE(archive);
    auto* zip = BRIK::CheckedCast<ZipStorageDirectory>(archive.Get());
    BRIK::ZipTreeNode* a = zip->GetNode()->FindChild(String("a.xml"));
    ASSERT_TRUE(a);
    ZipPackedMember packed;
    const File::OpenMode shared = Mode(true, false, true, false);
    // A directory, a write and a member held exclusively are refused, as an open would be.
    EXPECT_EQ(ZipPackedMember::Outcome::kRefused,
              zip->GetVolume()->ReadPacked(zip->GetNode()->FindChild(String("d")), shared, packed));
    EXPECT_EQ(ZipPackedMember::Outcome::kRefused, zip->GetVolume()->ReadPacked(a, Mode(true, true), packed));
    {
        RefPointer<File> exclusive = archive->OpenFile(String("a.xml"), Mode(true, false), false);
        ASSERT_TRUE(exclusive);
        EXPECT_EQ(ZipPackedMember::Outcome::kRefused, zip->GetVolume()->ReadPacked(a, shared, packed));
    }
    // A member changed through an open file is refused to a reader that does not share writing, and left to
    // an open, which sees the change, for one that does; once written back it reads packed again.
    {
        RefPointer<File> writer = archive->OpenFile(String("a.xml"), Mode(true, true, true, true), false);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->WriteAt(0, 3, "new"));
        EXPECT_EQ(ZipPackedMember::Outcome::kRefused, zip->GetVolume()->ReadPacked(a, shared, packed));
        EXPECT_EQ(ZipPackedMember::Outcome::kInMemory,
                  zip->GetVolume()->ReadPacked(a, Mode(true, false, true, true), packed));
        EXPECT_EQ("new" + std::string(4997, 'a'), ReadPacked(archive.Get(), zip, "a.xml"));
    }
    EXPECT_EQ(ZipPackedMember::Outcome::kPacked, zip->GetVolume()->ReadPacked(a, shared, packed));
    EXPECT_EQ("new" + std::string(4997, 'a'), ReadPacked(archive.Get(), zip, "a.xml"));
}

} // namespace
} // namespace ArchiveTest
