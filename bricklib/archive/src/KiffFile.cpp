/*
 * Keeps a chunked archive in one file so that a change to it stands whole or not at all. Changes
 * go through Edit, which nests: writes, moves and resizes inside it alter only m_image, the map of
 * what the archive should hold, and the outermost Edit commits them. Commit stages the changed
 * bytes past the archive as a KiffJournal, marks the journal as standing, then copies the bytes
 * into place. Open hands a header length that disagrees with the file's size to Recover. m_stored
 * is the archive's length on disk, while m_image's size is the length that reads see.
 */
#include "bricklib/KiffFile.h"

#include "bricklib/Crc32.h"
#include "bricklib/Stream.h"
#include "bricklib/TraceHook.h"

#include <algorithm>
#include <cstring>

namespace BRIK
{

namespace
{

constexpr char kMagic[4] = {'K', 'I', 'F', 'F'};
constexpr uint64_t kBlock = 1u << 20;

// The fields take 4 + 8 + 2 + 4 = 18 bytes. Open reads them back in the same order, so both must
// change together.
void HeaderBytes(uint64_t length, uint8_t* bytes)
{
    std::memcpy(bytes, kMagic, 4);
    Stream out(bytes + 4, KiffFile::kHeaderSize - 4, true);
    out.WriteUInt64(length);
    out.WriteUInt16(KiffFile::kVersion);
    out.WriteUInt32(0);
}

void Report(const char16_t* what)
{
    TraceHook::Instance().Trace(String(what), true);
}

} // namespace

KiffFile::KiffFile() : KiffChunk(kHeaderSize)
{
    m_root = this;
}

KiffFile::~KiffFile() = default;

bool KiffFile::Open(File* file, bool create)
{
    // A second call while a file is attached fails and leaves that file in use. Failures further
    // down clear m_file, so another Open can follow.
    if (m_file || !file)
        return false;
    m_file = file;
    m_header = ChunkHeader();
    if (create && file->GetSize() == 0)
    {
        // One write at the end of the file: a kill leaves it empty or with a whole header.
        uint8_t bytes[kHeaderSize];
        HeaderBytes(kHeaderSize, bytes);
        if (file->WriteAt(0, kHeaderSize, bytes))
        {
            m_header.size = m_stored = kHeaderSize;
            m_image.Reset(kHeaderSize);
            return true;
        }
        m_file = nullptr;
        return false;
    }
    uint8_t bytes[kHeaderSize];
    if (!file->ReadAt(0, kHeaderSize, bytes))
    {
        m_file = nullptr;
        return false;
    }
    Stream in(bytes, kHeaderSize, true);
    in.SetPosition(4);
    uint64_t length = 0;
    uint16_t version = 0;
    uint32_t reserved = 0;
    in.ReadUInt64(length);
    in.ReadUInt16(version);
    in.ReadUInt32(reserved);
    // With a header length of 1000, a file of 1600 bytes may hold an edit cut short, so Recover
    // looks for it. A file of 900 bytes has lost part of the archive; no journal is found and the
    // open fails.
    const bool whole = length == file->GetSize();
    if (std::memcmp(bytes, kMagic, 4) != 0 || version != kVersion || length < kHeaderSize ||
        (!whole && !Recover(length)))
    {
        m_file = nullptr;
        return false;
    }
    if (whole)
    {
        m_stored = length;
        m_image.Reset(length);
    }
    // After a standing edit is taken over, the header bytes read above may still hold the old
    // length. The image already has the new one, so the size comes from there.
    m_header.size = m_image.GetSize();
    m_header.reserved = reserved;
    return true;
}

// Settles a file whose size and header length disagree. When it returns true, m_stored and m_image
// are both set, which Open relies on.
bool KiffFile::Recover(uint64_t storedLength)
{
    KiffJournal journal;
    switch (KiffJournal::Read(*m_file, storedLength, journal))
    {
    case KiffJournal::Found::None:
        return false;
    case KiffJournal::Found::Unfinished:
        Report(u"Chunked archive: an edit cut short before it stood is dropped");
        // A file opened only for reading keeps its tail. That does no harm to reads, since the
        // image ends at storedLength.
        if (m_file->GetMode().write)
            m_file->SetSize(storedLength);
        m_stored = storedLength;
        m_image.Reset(storedLength);
        return true;
    case KiffJournal::Found::Standing:
        Report(u"Chunked archive: an edit cut short after it stood is finished");
        // A standing edit must be honoured even if it can't be copied into place now, so the other
        // branch reads its bytes from where they are staged.
        if (m_file->GetMode().write && journal.Apply(*m_file))
        {
            m_stored = journal.newLength;
            m_image.Reset(journal.newLength);
        }
        else
        {
            Take(journal);
        }
        return true;
    }
    return false;
}

// Goes on with an edit that stands but isn't fully in place. Targets that were only partly
// overwritten don't matter, because the image reads those ranges from the staged bytes. The next
// outermost Edit tries the copy again before it changes anything.
void KiffFile::Take(const KiffJournal& journal)
{
    m_unapplied = journal;
    m_stored = journal.oldLength;
    m_image.Redirect(journal.newLength, journal.extents, journal.staged);
}

// Runs the change with m_edits as the nesting depth. Only the outermost call saves the state to go
// back to and commits; inner calls just report whether their part worked.
bool KiffFile::Edit(const std::function<bool()>& change)
{
    if (m_edits++ == 0)
    {
        if (m_unapplied)
        {
            // The staged bytes lie past the archive, where a new edit would stage its own, so they
            // must be in place first.
            if (m_file->GetMode().write && m_unapplied->Apply(*m_file))
            {
                m_stored = m_unapplied->newLength;
                m_image.Reset(m_stored);
                m_unapplied.reset();
            }
            else
            {
                // Keeps the change from running at all, so EndEdit puts back the state saved below
                // and returns false.
                m_editFailed = true;
            }
        }
        SaveStates(m_before);
        m_imageBefore = m_image;
    }
    bool changed = false;
    try
    {
        changed = !m_editFailed && change();
    }
    catch (...)
    {
        // The containers' own errors pass through; the archive stays as it was before the edit.
        if (--m_edits == 0)
            EndEdit(false);
        throw;
    }
    if (--m_edits > 0)
    {
        // One failed inner change spoils the whole edit, even if the outer change ignores the
        // result and returns true.
        m_editFailed = m_editFailed || !changed;
        return changed;
    }
    return EndEdit(changed);
}

// Commits, or puts the chunk states and the image back as they were when the outermost edit began.
// The saved copies are dropped either way, ready for the next edit.
bool KiffFile::EndEdit(bool changed)
{
    const bool committed = changed && !m_editFailed && Commit();
    if (!committed)
    {
        RestoreStates(m_before);
        m_image = m_imageBefore;
    }
    m_before.clear();
    m_imageBefore = KiffImage();
    m_editFailed = false;
    return committed;
}

bool KiffFile::Commit()
{
    const std::vector<KiffImage::Extent> changes = m_image.Changes();
    // An edit that left each byte and the length as they were needs no write, so it succeeds even
    // on a file opened for reading.
    if (changes.empty() && m_image.GetSize() == m_stored)
        return true;
    if (!m_file || !m_file->GetMode().write)
        return false;
    // What an earlier edit that failed left past the archive goes first.
    if (m_file->GetSize() != m_stored && !m_file->SetSize(m_stored))
        return false;
    KiffJournal journal;
    journal.extents = changes;
    journal.oldLength = m_stored;
    journal.newLength = m_image.GetSize();
    // With 1000 bytes stored and changes reaching up to 1500, staging starts at 1500 or a little
    // above. When the archive shrinks from 1000 to 600, it still starts no lower than 1000, since
    // the old bytes must survive until the edit stands.
    uint64_t end = 0;
    for (const KiffImage::Extent& extent : changes)
    {
        journal.stagedSize += extent.length;
        end = std::max(end, extent.target + extent.length);
    }
    // Above both the archive and every place the bytes go, so the copy into place never overwrites them.
    journal.Place(std::max(m_stored, end));
    if (!Stage(journal))
    {
        m_file->SetSize(m_stored);
        Report(u"Chunked archive edit failed; the archive is left as it was");
        return false;
    }
    // The edit stands from here on.
    if (journal.Apply(*m_file))
    {
        m_stored = journal.newLength;
        m_image.Reset(m_stored);
    }
    else
    {
        // The edit already stands, so a failed copy doesn't make it fail: the result is still
        // true.
        Take(journal);
    }
    return true;
}

// Writes only at or above m_stored, so the old archive stays whole whatever step fails.
bool KiffFile::Stage(KiffJournal& journal)
{
    // The file takes its whole new size first and then the footer that says an edit is under way, so a
    // mount tells an edit cut short from damage at every moment; the footer that says it stands comes last.
    const std::vector<uint8_t> underWay = journal.Footer(false);
    if (!m_file->SetSize(journal.End()) ||
        !m_file->WriteAt(journal.FooterAt(), underWay.size(), underWay.data()) || !m_file->Sync())
        return false;
    // Empty only when neither loop below has anything to do; otherwise each step moves at least
    // one byte. The first loop writes the block while it still holds zeros.
    std::vector<uint8_t> block(
        static_cast<size_t>(std::min(std::max(journal.stagedSize, journal.staged - m_stored), kBlock)));
    // The room the copy into place fills past the old end is taken now, so a full disk fails the edit here,
    // before it stands.
    for (uint64_t at = m_stored; at < journal.staged;)
    {
        const uint64_t step = std::min<uint64_t>(block.size(), journal.staged - at);
        if (!m_file->WriteAt(at, step, block.data()))
            return false;
        at += step;
    }
    uint64_t at = journal.staged;
    for (const KiffImage::Extent& extent : journal.extents)
    {
        for (uint64_t done = 0; done < extent.length;)
        {
            const uint64_t step = std::min<uint64_t>(block.size(), extent.length - done);
            uint64_t got = 0;
            // Reads through the image, so pending bytes, zeros and ranges moved from elsewhere in
            // the archive are all staged as plain bytes.
            if (!m_image.Read(*m_file, extent.target + done, step, block.data(), got) ||
                !m_file->WriteAt(at, step, block.data()))
                return false;
            journal.dataCrc = UpdateCrc32(journal.dataCrc, block.data(), static_cast<size_t>(step));
            done += step;
            at += step;
        }
    }
    // The standing footer needs the finished dataCrc, so it is built after the loop. The first
    // Sync puts the bytes and the table on disk before the footer that vouches for them is
    // written.
    const std::vector<uint8_t> table = journal.Table();
    const std::vector<uint8_t> stands = journal.Footer(true);
    return (table.empty() || m_file->WriteAt(journal.TableAt(), table.size(), table.data())) &&
           m_file->Sync() && m_file->WriteAt(journal.FooterAt(), stands.size(), stands.data()) &&
           m_file->Sync();
}

bool KiffFile::WriteHeader()
{
    return Edit(
        [&]
        {
            uint8_t bytes[kHeaderSize];
            HeaderBytes(m_header.size, bytes);
            uint64_t done = 0;
            return WriteInParent(0, kHeaderSize, bytes, done);
        });
}

bool KiffFile::SetContentSize(uint64_t size)
{
    // The header's new length joins the same edit as the resize, so the two can't come apart. A
    // content size of 100 gives an archive of 118 bytes.
    return Edit(
        [&]
        {
            if (!m_file)
                return false;
            m_image.Resize(size + kHeaderSize);
            m_header.size = size + kHeaderSize;
            return WriteHeader();
        });
}

bool KiffFile::MoveInParent(uint64_t from, uint64_t to, uint64_t count)
{
    return Edit(
        [&]
        {
            if (!m_file)
                return false;
            // Only the map changes here; the bytes are copied when the outermost edit is staged.
            m_image.Move(from, to, count);
            return true;
        });
}

// Sees the writes of an edit still under way, since it reads through the image and not straight
// from the file.
bool KiffFile::ReadInParent(uint64_t position, uint64_t count, void* buffer, uint64_t& done)
{
    done = 0;
    return m_file && m_image.Read(*m_file, position, count, buffer, done);
}

bool KiffFile::WriteInParent(uint64_t position, uint64_t count, const void* data, uint64_t& done)
{
    return Edit(
        [&]
        {
            done = 0;
            if (!m_file)
                return false;
            m_image.Write(position, count, data);
            // Says that the image took the bytes. Inside a larger edit they reach the file only
            // when the outermost Edit commits.
            done = count;
            return true;
        });
}

} // namespace BRIK
