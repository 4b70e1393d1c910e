#pragma once

#include "bricklib/File.h"
#include "bricklib/KiffChunk.h"
#include "bricklib/KiffImage.h"
#include "bricklib/KiffJournal.h"
#include "bricklib/Path.h"

#include <functional>
#include <optional>
#include <vector>

namespace BRIK
{

// A ".kif" archive file as its outermost chunk: the 18-byte file header and the chunks that follow it.
// Changes are edits: they build the new archive over the old one in memory (KiffImage) and reach the file
// only when the outermost edit ends, staged past the archive with a record of where the bytes go
// (KiffJournal) and then copied into place, so that a kill or a full disk leaves the old archive or the
// new one, whole.
class KiffFile : public KiffChunk
{
public:
    static constexpr uint32_t kHeaderSize = 18;
    static constexpr uint16_t kVersion = 1;

    KiffFile();
    ~KiffFile() override;

    // Attaches the archive file and checks its header; an empty file gets a fresh header only with create.
    // An edit a kill cut short is finished when its record is whole and dropped otherwise (the file is cut
    // back when it can be written); without write access the finished archive is read where it waits.
    bool Open(File* file, bool create);

    // Runs change as one edit. Edits nest: only the outermost one reaches the file. A change that fails, or
    // a file that cannot take the edit, leaves the file, the image and every live chunk as they were.
    bool Edit(const std::function<bool()>& change);

    bool WriteHeader() override;
    bool SetContentSize(uint64_t size) override;
    bool MoveInParent(uint64_t from, uint64_t to, uint64_t count) override;
    bool ReadInParent(uint64_t position, uint64_t count, void* buffer, uint64_t& done) override;
    bool WriteInParent(uint64_t position, uint64_t count, const void* data, uint64_t& done) override;

    File* GetFile() const { return m_file.Get(); }

private:
    bool Recover(uint64_t storedLength);
    // Ends the outermost edit: commits it, or puts everything back.
    bool EndEdit(bool changed);
    bool Commit();
    bool Stage(KiffJournal& journal);
    // The archive takes a journal's new bytes; until they are copied into place it is read from them.
    void Take(const KiffJournal& journal);

    RefPointer<File> m_file;
    KiffImage m_image;
    // The archive's length in the file.
    uint64_t m_stored = 0;
    // A journal that stands but could not be copied into place; the next edit finishes it first.
    std::optional<KiffJournal> m_unapplied;
    int m_edits = 0;
    bool m_editFailed = false;
    std::vector<SavedState> m_before;
    KiffImage m_imageBefore;
};

} // namespace BRIK
