#include "ArchiveTestSupport.h"

#include "bricklib/ZipStorageVolume.h"

namespace ArchiveTest
{
namespace
{

using ZipFixtures = ArchiveFixture;
using Attributes = BRIK::DirectoryElement::Attributes;

constexpr uint8_t kUnix = 3;

TEST_F(ZipFixtures, MountsAndReadsEachKindOfArchive)
{
    const std::string text = "brick brick brick brick brick brick brick brick";
    struct Case
    {
        const char* what;
        std::string bytes;
        bool mounts;
        const char* member;   // read back when the archive mounts
        const char* expected; // its content, or "<unopened>"
        uint8_t attributes;   // of the member (or directory) through the parent
    };
    ZipMember deflated{"d.txt", text, 8};
    ZipMember descriptor{"dd.txt", text, 8, 8};
    ZipMember dosHidden{"h.txt", "x", 0, 0, 0, 0x02 | 0x01};
    ZipMember unixExec{"run.sh", "#!", 0, 0, kUnix, 0755u << 16};
    ZipMember unixReadOnly{"ro.txt", "r", 0, 0, kUnix, 0444u << 16};
    ZipMember encrypted{"e.txt", "secret", 0, 1};
    ZipMember method12{"b.txt", "not bzip2", 12};
    std::string signatureComment = "note PK";
    signatureComment += std::string("\x05\x06", 2);
    const Case cases[] = {
        {"stored", BuildZip({{"s.txt", "plain"}}), true, "s.txt", "plain", 0x0E},
        {"deflated", BuildZip({deflated}), true, "d.txt", text.c_str(), 0x0E},
        {"data descriptor", BuildZip({descriptor}), true, "dd.txt", text.c_str(), 0x0E},
        {"DOS read-only hidden", BuildZip({dosHidden}), true, "h.txt", "x", 0x12},
        {"Unix executable", BuildZip({unixExec}), true, "run.sh", "#!", 0x2E},
        {"Unix read-only", BuildZip({unixReadOnly}), true, "ro.txt", "r", 0x02},
        {"comment ending in the signature", BuildZip({{"s.txt", "plain"}}, signatureComment), false, "", "",
         0},
        {"disk 1", BuildZip({{"s.txt", "plain"}}, "", 1), false, "", "", 0},
        {"encrypted flag", BuildZip({encrypted}), true, "e.txt", "<unopened>", 0x0E},
        {"method 12", BuildZip({method12}), true, "b.txt", "<unopened>", 0x0E},
        {"comment", BuildZip({{"s.txt", "plain"}}, "a comment"), true, "s.txt", "plain", 0x0E},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PutFile("case.zip", c.bytes);
        RefPointer<Directory> archive = Mount("case.zip");
        ASSERT_EQ(c.mounts, static_cast<bool>(archive));
        EXPECT_EQ(c.bytes, Raw("case.zip")); // mounting never writes
        if (!archive)
            continue;
        EXPECT_EQ(c.expected, ReadAll(archive.Get(), c.member));
        Attributes attributes;
        ASSERT_TRUE(archive->GetChildAttributes(String(c.member), attributes));
        EXPECT_EQ(c.attributes, attributes.ToByte());
    }
}

TEST_F(ZipFixtures, TreeOfNamesCaseDirectoriesAndRoot)
{
    PutFile("tree.zip", BuildZip({{"Assemblies/a.qbxml", "A"},
                                  {"assemblies/B.qbxml", "B"},
                                  {"Assemblies/A.QBXML", "second"},
                                  {"models/", ""},
                                  {"", ""},
                                  {"deep/er/x.txt", "x"}}));
    RefPointer<Directory> archive = Mount("tree.zip");
    ASSERT_TRUE(archive);
    // One directory node for both spellings; the second name of one spelling is unreachable.
    BRIK::DescriptorSet listed;
    archive->List(String(u"assemblies/*"), listed);
    ASSERT_EQ(2u, listed.size());
    EXPECT_EQ("A", ReadAll(archive.Get(), "ASSEMBLIES/A.qbxml"));
    EXPECT_EQ("B", ReadAll(archive.Get(), "Assemblies/b.QBXML"));
    // An enumeration walks the tree itself and skips the directories.
    std::vector<std::string> enumerated;
    archive->BeginEnumeration();
    EXPECT_TRUE(archive->AtEnd()); // the root holds directories only
    archive->EndEnumeration();
    RefPointer<Directory> assemblies = archive->OpenDirectory(String(u"assemblies"), false);
    ASSERT_TRUE(assemblies);
    for (assemblies->BeginEnumeration(); !assemblies->AtEnd(); assemblies->NextEntry())
    {
        RefPointer<File> file = assemblies->OpenCurrentFile(Mode(true, false, true, true), {});
        ASSERT_TRUE(file);
        std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
        ASSERT_TRUE(file->Read(bytes.size(), bytes.data()));
        enumerated.push_back(bytes);
    }
    assemblies->EndEnumeration();
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), enumerated);
    auto* volume = BRIK::CheckedCast<BRIK::ZipStorageDirectory>(archive.Get())->GetVolume();
    EXPECT_EQ(6u, volume->GetEntryCount());

    // Directories that occur only inside deeper names have no record: 0x01, zero times, setting fails.
    Attributes attributes;
    ASSERT_TRUE(archive->GetChildAttributes(String(u"deep"), attributes));
    EXPECT_EQ(0x01, attributes.ToByte());
    BRIK::DirectoryElement::Times times;
    ASSERT_TRUE(archive->GetChildTimes(String(u"deep"), times));
    EXPECT_EQ(BRIK::DirectoryElement::Times(), times);
    EXPECT_FALSE(archive->SetChildAttributes(String(u"deep"), attributes));
    RefPointer<Directory> deep = archive->OpenDirectory(String(u"deep/er"), false);
    ASSERT_TRUE(deep);
    EXPECT_FALSE(deep->SetAttributes(Attributes::FromByte(0x03)));

    // A name ending in "/" is a directory with a record, which takes attributes.
    ASSERT_TRUE(archive->GetChildAttributes(String(u"models"), attributes));
    EXPECT_TRUE(attributes.isDirectory);
    EXPECT_TRUE(archive->SetChildAttributes(String(u"models"), Attributes::FromByte(0x0F)));
    // The empty name's record sits on the root, so the root keeps attributes too.
    EXPECT_TRUE(archive->SetAttributes(Attributes::FromByte(0x0B)));
    EXPECT_EQ(0x0B, archive->GetAttributes().ToByte());
}

TEST_F(ZipFixtures, ArchivesMadeByPythonZipfileMount)
{
    // fixtures/make_fixtures.py writes these with the standard zipfile module.
    for (const char* fixture : {"fixtures/python_mixed.zip", "fixtures/python_descriptor.zip"})
    {
        SCOPED_TRACE(fixture);
        std::ifstream in(fixture, std::ios::binary);
        ASSERT_TRUE(in);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PutFile("py.zip", bytes);
        RefPointer<Directory> archive = Mount("py.zip");
        ASSERT_TRUE(archive);
        EXPECT_EQ(std::string(2000, 'k'), ReadAll(archive.Get(), "bricks/deflated.txt"));
        EXPECT_EQ("stored bytes", ReadAll(archive.Get(), "bricks/stored.bin"));
        EXPECT_TRUE(archive->HasDirectoryPath({String(u"bricks")}));
    }
}

TEST_F(ZipFixtures, NamesWithDotComponentsStayUnreachable)
{
    PutFile("dots.zip",
            BuildZip({{"../escape.txt", "e"}, {"a/../../b.txt", "b"}, {"./c.txt", "c"}, {"ok.txt", "k"}}));
    RefPointer<Directory> archive = Mount("dots.zip");
    ASSERT_TRUE(archive);
    BRIK::DescriptorSet listed;
    archive->List(String(u"*"), listed);
    ASSERT_EQ(2u, listed.size()); // "ok.txt" and "a"
    for (const BRIK::Descriptor& d : listed)
        EXPECT_TRUE(d.name == String(u"ok.txt") || d.name == String(u"a"));
    EXPECT_EQ("<unopened>", ReadAll(archive.Get(), "escape.txt"));
    EXPECT_EQ("<unopened>", ReadAll(memory.Get(), "escape.txt"));
    EXPECT_EQ("k", ReadAll(archive.Get(), "ok.txt"));
}

TEST_F(ZipFixtures, EmptyNameComponentsAndZip64MarkersAreRefused)
{
    std::string zip64 = BuildZip({{"a.txt", "a"}});
    // Claim a ZIP64 size in the central entry (compressed size field at 46 + 30 + 1 + 20).
    const size_t central = 30 + 5 + 1;
    zip64.replace(central + 20, 4, std::string(4, '\xFF'));
    for (const std::string& bytes : {BuildZip({{"/abs.txt", "x"}}), BuildZip({{"a//b.txt", "x"}}), zip64})
    {
        PutFile("bad.zip", bytes);
        EXPECT_FALSE(Mount("bad.zip"));
        EXPECT_EQ(bytes, Raw("bad.zip"));
    }
}

TEST_F(ZipFixtures, MembersLargerThanTheLimitOrRunningPastTheDataAreRefused)
{
    // "big.bin" deflated; field offsets in the local header and in the central entry that follows.
    const std::string base = BuildZip({{"big.bin", std::string(1000, 'z'), 8}});
    const size_t central = base.find(std::string("PK\x01\x02", 4));
    auto patched = [&](size_t localField, size_t centralField, uint32_t value)
    {
        std::string bytes = base;
        std::string field;
        Put32(field, value);
        bytes.replace(localField, 4, field);
        bytes.replace(central + centralField, 4, field);
        return bytes;
    };
    // An uncompressed size of 300 MiB is refused before anything of that size is allocated.
    PutFile("huge.zip", patched(22, 24, 300u << 20));
    RefPointer<Directory> archive = Mount("huge.zip");
    ASSERT_TRUE(archive);
    EXPECT_EQ("<unopened>", ReadAll(archive.Get(), "big.bin"));
    EXPECT_FALSE(archive->OpenFile(String(u"big.bin"), Mode(true, true), false));
    archive = nullptr;
    // Compressed data claimed to run past the local records into the central directory.
    PutFile("past.zip", patched(18, 20, static_cast<uint32_t>(central)));
    EXPECT_FALSE(Mount("past.zip"));
    // A full 16-bit count is a count, unless a ZIP64 locator stands before the end record.
    std::string zip64 = base;
    const size_t end = zip64.find(std::string("PK\x05\x06", 4));
    zip64.replace(end + 8, 4, std::string(4, '\xFF'));
    std::string locator("PK\x06\x07", 4);
    locator += std::string(16, '\0');
    zip64.insert(end, locator);
    std::string size;
    Put32(size, static_cast<uint32_t>(end + 20 - central));
    zip64.replace(end + 20 + 12, 4, size); // the directory now ends at the locator's end
    PutFile("zip64.zip", zip64);
    EXPECT_FALSE(Mount("zip64.zip"));
}

} // namespace
} // namespace ArchiveTest
