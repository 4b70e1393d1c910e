/*
 * Gives the archive tests their inputs, checks and environment. Little-endian writers and a raw
 * deflate helper feed BuildZip, which lays out zip bytes in memory; the result can go to a Python
 * reader, either one process per archive or one process fed through a pipe. ArchiveFixture
 * registers the storage factories and opens the memory volume, where tests place those bytes as
 * files and mount them as directories. Its read helpers return marker strings such as <unread> on
 * failure, so a failed comparison shows which step stopped.
 */
#pragma once

#include "bricklib/CheckedCast.h"
#include "bricklib/Directory.h"
#include "bricklib/KiffStorageDirectory.h"
#include "bricklib/KiffStorageFactory.h"
#include "bricklib/MemoryDirectory.h"
#include "bricklib/MemoryFile.h"
#include "bricklib/MemoryStorageFactory.h"
#include "bricklib/ObjectFactory.h"
#include "bricklib/ObjectRegistry.h"
#include "bricklib/RootDirectory.h"
#include "bricklib/ZipStorageDirectory.h"
#include "bricklib/ZipStorageFactory.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ArchiveTest
{

using BRIK::Directory;
using BRIK::File;
using BRIK::RefPointer;
using BRIK::String;

inline File::OpenMode Mode(bool read, bool write, bool shareRead = false, bool shareWrite = false)
{
    return File::OpenMode::Make(read, write, shareRead, shareWrite);
}

// Copies by length rather than up to a terminator, so embedded null characters survive.
inline std::u16string Text(const String& s)
{
    return std::u16string(s.GetBuffer(), s.GetLength());
}

// Low byte first whatever the host's byte order: 0x1234 is appended as 34 12.
inline void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

inline void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

inline uint16_t Get16(const std::string& in, size_t at)
{
    // The uint8_t casts stop bytes of 0x80 and above from sign-extending where char is signed.
    // at() throws std::out_of_range when the value would run past the end.
    return static_cast<uint16_t>(static_cast<uint8_t>(in.at(at)) |
                                 (static_cast<uint8_t>(in.at(at + 1)) << 8));
}

inline uint32_t Get32(const std::string& in, size_t at)
{
    // The upper half is widened before the shift, so a top bit of 1 never lands in a signed int.
    return Get16(in, at) | (static_cast<uint32_t>(Get16(in, at + 2)) << 16);
}

inline std::string RawDeflate(const std::string& data)
{
    z_stream z{};
    // Negative window bits select raw deflate with no zlib header or trailer, the form zip members
    // hold.
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single Z_FINISH call below has room to
    // complete without a loop. The string is cut to total_out afterwards.
    std::string out(deflateBound(&z, data.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline uint32_t Crc(const std::string& data)
{
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Bytes that neither deflate nor repeat, the same for the same seed.
inline std::string Noise(size_t size, unsigned seed)
{
    // The C++ standard fixes this generator's sequence, so a seed gives the same bytes on every
    // platform; each output keeps only its low 8 bits.
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(random());
    return out;
}

// A member's bytes read through a file of the directory, or what stopped the read.
inline std::string ReadChild(Directory* directory, const char* name)
{
    RefPointer<File> file = directory->OpenChildFile(String(name), Mode(true, false, true, true), false, {});
    if (!file)
        return "<missing>";
    std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
    return file->Read(bytes.size(), bytes.data()) ? bytes : "<unread>";
}

// One member of a hand-made zip archive.
struct ZipMember
{
    // Written unchanged into both records, so a directory needs its trailing slash given here, as
    // in "d/".
    std::string name;
    std::string data;
    uint16_t method = 0; // 8 deflates the data; any other value stores it as given
    uint16_t flags = 0;  // bit 3 writes a data descriptor
    // Becomes the high byte of the central record's "version made by" field, which tells a reader
    // how to interpret external.
    uint8_t host = 0;
    uint32_t external = 0;
};

// Hand-made zip bytes: local records, central directory and end record, with the knobs the fixtures need.
inline std::string BuildZip(const std::vector<ZipMember>& members, const std::string& comment = "",
                            uint16_t disk = 0)
{
    std::string local, central;
    for (const ZipMember& m : members)
    {
        const std::string packed = m.method == 8 ? RawDeflate(m.data) : m.data;
        const bool descriptor = m.flags & 8;
        // Taken before this member's local record is appended, so it is where that record starts;
        // the first member gets 0.
        const uint32_t offset = static_cast<uint32_t>(local.size());
        Put32(local, 0x04034B50);
        Put16(local, 20);
        Put16(local, m.flags);
        Put16(local, m.method);
        Put32(local, 0);
        // With a descriptor, the CRC and both sizes are zero here and follow the data instead. The
        // central record carries the real values in either case.
        Put32(local, descriptor ? 0 : Crc(m.data));
        Put32(local, descriptor ? 0 : static_cast<uint32_t>(packed.size()));
        Put32(local, descriptor ? 0 : static_cast<uint32_t>(m.data.size()));
        Put16(local, static_cast<uint16_t>(m.name.size()));
        Put16(local, 0);
        local += m.name;
        local += packed;
        if (descriptor)
        {
            // The descriptor is written without its optional signature, so it is exactly 12 bytes:
            // CRC, packed size, full size.
            Put32(local, Crc(m.data));
            Put32(local, static_cast<uint32_t>(packed.size()));
            Put32(local, static_cast<uint32_t>(m.data.size()));
        }
        Put32(central, 0x02014B50);
        // Host 3, for example, gives 0x0314: host in the high byte, format version 2.0 in the low
        // one.
        Put16(central, static_cast<uint16_t>((m.host << 8) | 20));
        Put16(central, 20);
        Put16(central, m.flags);
        Put16(central, m.method);
        Put32(central, 0);
        Put32(central, Crc(m.data));
        Put32(central, static_cast<uint32_t>(packed.size()));
        Put32(central, static_cast<uint32_t>(m.data.size()));
        Put16(central, static_cast<uint16_t>(m.name.size()));
        // Four zero fields in a row: extra length, comment length, starting disk and internal
        // attributes.
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, m.external);
        Put32(central, offset);
        central += m.name;
    }
    std::string out = local + central;
    Put32(out, 0x06054B50);
    // Written both as this disk's number and as the disk where the central directory starts; a
    // nonzero value describes a split archive.
    Put16(out, disk);
    Put16(out, disk);
    // Entries on this disk, then entries in total. Both are 16-bit, so keep the list below 65536
    // members.
    Put16(out, static_cast<uint16_t>(members.size()));
    Put16(out, static_cast<uint16_t>(members.size()));
    Put32(out, static_cast<uint32_t>(central.size()));
    // The central directory directly follows the local records, so their total length is its
    // offset.
    Put32(out, static_cast<uint32_t>(local.size()));
    Put16(out, static_cast<uint16_t>(comment.size()));
    return out + comment;
}

// Lets an independent reader (Python's zipfile) test every member of the archive.
inline bool PassesIndependentCheck(const std::string& bytes, const std::string& tag)
{
    // The process id and tag keep test processes running side by side from overwriting each
    // other's archive.
    const std::string path =
        ::testing::TempDir() + "zipcheck-" + std::to_string(::getpid()) + "-" + tag + ".zip";
    {
        // The enclosing block closes the stream, so the whole archive is on disk before Python
        // opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The script path is relative, so the tests must run from the directory that holds
    // zipcheck.py.
    const std::string command = "python3 zipcheck.py '" + path + "'";
    const int status = std::system(command.c_str());
    std::remove(path.c_str());
    return status == 0;
}

// The independent reader beside a test that makes many archives: one Python process tests each archive
// handed to it (and removes it) while the test goes on; Refused waits for it and counts the refusals, which
// it names on standard error.
class IndependentChecks
{
public:
    explicit IndependentChecks(const std::string& tag)
        : m_prefix(::testing::TempDir() + "zipchecks-" + std::to_string(::getpid()) + "-" + tag + "-"),
          m_reader(::popen("python3 zipcheck.py --each", "w"))
    {
    }
    // Waits for the reader even if the test never asked for the count; after an earlier Refused
    // call this does nothing more.
    ~IndependentChecks() { Refused(); }
    IndependentChecks(const IndependentChecks&) = delete;
    IndependentChecks& operator=(const IndependentChecks&) = delete;

    void Check(const std::string& bytes)
    {
        const std::string path = m_prefix + std::to_string(m_count++) + ".zip";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is sent.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (m_reader)
        {
            std::fprintf(m_reader, "%s\n", path.c_str());
            // A pipe stream is normally fully buffered; without the flush the reader would receive
            // paths late, in bulk.
            std::fflush(m_reader);
        }
    }
    int Refused()
    {
        if (m_reader)
        {
            // Closing the pipe gives the reader end of input, and pclose then blocks until it
            // exits. Clearing m_reader makes later calls return the stored count instead of
            // closing twice.
            const int status = ::pclose(m_reader);
            m_reader = nullptr;
            // The count travels as an exit code, which holds 0 to 255; a reader ended by a signal
            // counts as 255.
            m_refused = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
        }
        return m_refused;
    }

private:
    std::string m_prefix;
    FILE* m_reader;
    int m_count = 0;
    // Stays 255 if the reader could not be started, so that case cannot pass for zero refusals.
    int m_refused = 255;
};

// A fresh library with the memory volume mounted and the two archive factories registered in the order and
// ranks the library's start uses.
class ArchiveFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BRIK::ObjectRegistry::Instance().Clear();
        RefPointer<BRIK::ObjectFactory> objects = BRIK::ObjectFactory::Instance();
        kiffFactory = new BRIK::KiffStorageFactory();
        zipFactory = MakeZipFactory();
        memoryFactory = new BRIK::MemoryStorageFactory();
        // A failed ASSERT here leaves SetUp at once; GoogleTest then skips the test body but still
        // runs TearDown.
        ASSERT_TRUE(objects->Register(typeid(BRIK::KiffStorageDirectory), kiffFactory.Get(),
                                      typeid(Directory), BRIK::ObjectFactory::kRankChunkedArchive));
        ASSERT_TRUE(objects->Register(typeid(BRIK::ZipStorageDirectory), zipFactory.Get(), typeid(Directory),
                                      BRIK::ObjectFactory::kRankZip));
        ASSERT_TRUE(objects->Register(typeid(BRIK::MemoryDirectory), memoryFactory.Get(), typeid(Directory),
                                      BRIK::ObjectFactory::kRankMemory));
        ASSERT_TRUE(objects->Register(typeid(BRIK::MemoryFile), memoryFactory.Get(), typeid(File),
                                      BRIK::ObjectFactory::kRankMemory));
        root = BRIK::GetRootDirectory();
        memory = root->OpenDirectory(String(u"memory"), false);
        ASSERT_TRUE(memory);
    }

    void TearDown() override
    {
        // The fixture's own references go before the registry is cleared, directories ahead of the
        // factories.
        memory = nullptr;
        root = nullptr;
        kiffFactory = nullptr;
        zipFactory = nullptr;
        memoryFactory = nullptr;
        BRIK::ObjectRegistry::Instance().Clear();
    }

    // Override this to run the fixture with a derived factory. It is called from SetUp because a
    // constructor would not reach the override. The returned object passes to zipFactory's
    // reference.
    virtual BRIK::ZipStorageFactory* MakeZipFactory() { return new BRIK::ZipStorageFactory(); }

    // A file of the memory volume holding the bytes.
    void PutFile(const char* name, const std::string& bytes)
    {
        RefPointer<File> file = memory->OpenFile(String(name), Mode(true, true), true);
        ASSERT_TRUE(file);
        // Empties an existing file first, so shorter new contents leave no old tail behind.
        ASSERT_TRUE(file->SetSize(0));
        if (!bytes.empty())
        {
            ASSERT_TRUE(file->Write(bytes.size(), bytes.data()));
        }
    }

    // The bytes of a memory file as they are, even while an archive volume holds it open.
    std::string Raw(const char* name)
    {
        // Goes to the volume's node directly instead of opening the file, so no open mode has to
        // agree with the one already held.
        auto* volume = BRIK::CheckedCast<BRIK::MemoryDirectory>(memory.Get());
        const BRIK::MemoryDirectoryNode* node = volume->GetNode()->FindChild(String(name));
        if (!node)
            return "<missing>";
        // A node without data yields an empty string, since building a std::string from a null
        // pointer is not allowed.
        return node->data ? std::string(reinterpret_cast<const char*>(node->data), node->size)
                          : std::string();
    }

    RefPointer<Directory> Mount(const char* name) { return memory->OpenDirectory(String(name), false); }

    // Mounts bytes the caller keeps, as a file of the memory volume that nothing may write (the way the
    // library mounts the brick database); name is the file's, for taking it away once nothing holds it.
    RefPointer<Directory> MountWrapped(const std::string& bytes, String& name)
    {
        // The size is narrowed to 32 bits, so the buffer must be smaller than 4 GiB.
        RefPointer<File> wrapped =
            memoryFactory->GetVolume()->WrapBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (!wrapped)
            return nullptr;
        // The name is kept for the caller and the open below, then this handle is released so that
        // it is not still holding the file during the mount.
        name = wrapped->GetName();
        wrapped = nullptr;
        return memory->OpenDirectory(name, false);
    }

    static std::string ReadAll(Directory* directory, const char* name)
    {
        // Shares both reading and writing, so this open does not itself shut out other handles on
        // the file.
        RefPointer<File> file = directory->OpenFile(String(name), Mode(true, false, true, true), false);
        if (!file)
            return "<unopened>";
        std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
        if (!file->Read(bytes.size(), bytes.data()))
            return "<unread>";
        return bytes;
    }

    static bool WriteAll(Directory* directory, const char* name, const std::string& bytes)
    {
        RefPointer<File> file = directory->OpenFile(String(name), Mode(true, true), true);
        // Stops at the first step that fails, and true means that open, truncate and write all
        // succeeded.
        return file && file->SetSize(0) && file->Write(bytes.size(), bytes.data());
    }

    RefPointer<BRIK::KiffStorageFactory> kiffFactory;
    RefPointer<BRIK::ZipStorageFactory> zipFactory;
    RefPointer<BRIK::MemoryStorageFactory> memoryFactory;
    RefPointer<Directory> root;
    RefPointer<Directory> memory;
};

} // namespace ArchiveTest
