/*
 * Feeds arbitrary bytes to the zip or the kif archive code and, when they mount, reads and edits
 * what they contain. The input is copied into a BufferFile, a volume is opened over that file, and
 * WalkAndEdit goes down from the volume's root directory. Results of the edits are ignored, since
 * a damaged archive may refuse them.
 */
#pragma once

#include "bricklib/Directory.h"
#include "bricklib/File.h"
#include "bricklib/KiffFile.h"
#include "bricklib/KiffStorageDirectory.h"
#include "bricklib/KiffStorageVolume.h"
#include "bricklib/ZipStorageDirectory.h"
#include "bricklib/ZipStorageVolume.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ArchiveExercise
{

using BRIK::Directory;
using BRIK::File;
using BRIK::RefPointer;
using BRIK::String;

// An archive file over bytes of its own, so that mounting, reading and editing hostile input touches nothing
// else; it can be told to fail its writes and resizes from the n-th on.
class BufferFile : public File
{
public:
    explicit BufferFile(std::string bytes, int failFrom = 0)
        : File(String(u"input"), nullptr, OpenMode::Make(true, true, false, false)),
          m_bytes(std::move(bytes)), m_failFrom(failFrom)
    {
    }

    // Refers to the live contents, so it shows later edits and is valid only as long as this
    // object.
    const std::string& Bytes() const { return m_bytes; }

protected:
    // A short read still delivers what there is: with 10 bytes and the position at 8, a read of 4
    // copies 2, sets done to 2 and returns false. The subtraction cannot wrap, because the
    // position never passes the end.
    bool DoRead(uint64_t count, void* buffer, uint64_t& done) override
    {
        done = std::min<uint64_t>(count, m_bytes.size() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, static_cast<size_t>(done));
        m_position += done;
        return done == count;
    }
    bool DoWrite(uint64_t count, const void* buffer, uint64_t& done) override
    {
        // A refused write reports zero bytes and leaves contents and position alone; a write is
        // taken whole or not at all.
        done = 0;
        if (Fails() || m_position + count > kLimit)
            return false;
        if (m_position + count > m_bytes.size())
            m_bytes.resize(static_cast<size_t>(m_position + count));
        std::memcpy(m_bytes.data() + m_position, buffer, static_cast<size_t>(count));
        m_position += count;
        done = count;
        return true;
    }
    bool DoSetSize(uint64_t size) override
    {
        if (Fails() || size > kLimit)
            return false;
        m_bytes.resize(static_cast<size_t>(size));
        // Shrinking pulls the position back to the new end, which keeps the rule DoRead relies on.
        // Growing fills with zeros and leaves the position where it was.
        m_position = std::min<uint64_t>(m_position, size);
        return true;
    }
    uint64_t DoGetSize() override { return m_bytes.size(); }
    bool DoSeek(uint64_t position) override
    {
        // The end itself is a valid position, from which a write appends; anything beyond it is
        // refused.
        if (position > m_bytes.size())
            return false;
        m_position = position;
        return true;
    }
    uint64_t DoGetPosition() override { return m_position; }

private:
    // Edits of hostile input may grow the archive, but never without bound.
    static constexpr uint64_t kLimit = 64u << 20;
    // Writes and resizes share one counter. With failFrom at 3 the first two pass, and the third
    // and all later ones fail; at 0 nothing is counted and only kLimit can refuse an edit.
    bool Fails() { return m_failFrom > 0 && ++m_edits >= m_failFrom; }

    std::string m_bytes;
    uint64_t m_position = 0;
    int m_failFrom;
    int m_edits = 0;
};

// Lists, opens and reads every entry below the directory, then tries one edit of each kind.
inline void WalkAndEdit(Directory* directory, int depth)
{
    // The root is depth 0, so nine levels are visited. Together with the cap of 64 entries per
    // directory this bounds the walk on deeply nested or crowded input.
    if (depth > 8)
        return;
    BRIK::DescriptorSet entries;
    directory->ListChildren(String(u"*"), entries);
    int visited = 0;
    for (const BRIK::Descriptor& entry : entries)
    {
        if (++visited > 64)
            break;
        if (entry.attributes.isDirectory)
        {
            if (RefPointer<Directory> child = directory->OpenChildDirectory(entry.name))
                WalkAndEdit(child.Get(), depth + 1);
            continue;
        }
        RefPointer<File> file =
            directory->OpenChildFile(entry.name, File::OpenMode::Make(true, false, true, true), false, {});
        if (!file)
            continue;
        char buffer[4096];
        uint64_t done = 0;
        // Stops at the first failed or empty read, and after 256 rounds of 4096 bytes in any case,
        // so at most 1 MiB of a file is read whatever size it claims.
        for (int reads = 0; reads < 256 && file->Read(sizeof(buffer), buffer, &done) && done > 0; ++reads)
        {
        }
        // The reader is released first, because the writer asks for the file without sharing.
        file = nullptr;
        if (RefPointer<File> writer = directory->OpenChildFile(
                entry.name, File::OpenMode::Make(true, true, false, false), false, {}))
        {
            // Writes five bytes from the start and then cuts to three, so a file that takes both
            // edits ends up as "edi". A file shorter than five bytes is also made to grow on the
            // way.
            writer->WriteAt(0, 5, "edit!");
            writer->SetSize(3);
        }
    }
    directory->CreateChildDirectory(String(u"made"));
    // Asks for a size of 7 but writes only 4 bytes. The handle lives no longer than this
    // statement, so the file is closed by the time it is deleted.
    if (RefPointer<File> made = directory->OpenChildFile(
            String(u"made.txt"), File::OpenMode::Make(true, true, false, false), true, 7))
        made->WriteAt(0, 4, "made");
    directory->DeleteChild(String(u"made.txt"), false);
    // The list was taken before the edits, so this removes an entry the input brought along, be it
    // a file or a directory.
    if (!entries.empty())
        directory->DeleteChild(entries.begin()->name, true);
}

// The volume is opened with create clear, so input that is no zip archive ends here instead of
// being replaced by a fresh one.
inline void ExerciseZip(const uint8_t* data, size_t size)
{
    RefPointer<BufferFile> file(new BufferFile(std::string(reinterpret_cast<const char*>(data), size)));
    RefPointer<BRIK::ZipStorageVolume> volume(new BRIK::ZipStorageVolume(file.Get()));
    if (!volume->Open(false, String(u"input.zip"), nullptr))
        return;
    RefPointer<Directory> root(volume->GetRootDirectory());
    WalkAndEdit(root.Get(), 0);
}

// Input has to pass two checks before the walk: KiffFile must accept the file header, and the
// volume must then open over its chunks. With create clear, empty input is turned away at the
// first.
inline void ExerciseKiff(const uint8_t* data, size_t size)
{
    RefPointer<BufferFile> file(new BufferFile(std::string(reinterpret_cast<const char*>(data), size)));
    RefPointer<BRIK::KiffFile> kiff(new BRIK::KiffFile());
    if (!kiff->Open(file.Get(), false))
        return;
    RefPointer<BRIK::KiffStorageVolume> volume(new BRIK::KiffStorageVolume(kiff.Get()));
    if (!volume->Open(false, String(u"input.kif"), nullptr))
        return;
    RefPointer<Directory> root(volume->GetRootDirectory());
    WalkAndEdit(root.Get(), 0);
}

} // namespace ArchiveExercise
