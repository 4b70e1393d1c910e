#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// An append-only log file in a folder; the file reporter builds on it. The file grows line by line while the
// program runs and is read while it grows, so it is appended to in place rather than replaced whole through
// the safe file writer. Text waits in memory until WriteOut; a write-out that fails part-way (a full disk)
// is cut back to the last whole line it wrote, and the next write-out writes again once there is room.
class KynLogFile
{
public:
    KynLogFile() = default;
    virtual ~KynLogFile();
    KynLogFile(const KynLogFile&) = delete;
    KynLogFile& operator=(const KynLogFile&) = delete;

    // Closes the current file (when one is open) and opens path for appending; the result is whether it is
    // open. The path is the program's wide path; it reaches the host as UTF-8, so no character is lost.
    bool Open(const std::u16string& path);
    // Writes out what waits and closes; false when the text did not all reach the file or it would not
    // close.
    bool Close();
    bool IsOpen() const { return mFile >= 0; }

    // Adds text to what waits to be written out.
    void Append(std::string_view text) { mPending.append(text); }
    size_t GetPendingBytes() const { return mPending.size(); }
    // Writes out what waits: true when all of it reached the file (also when nothing waits). Otherwise the
    // lines that did not reach the file whole are dropped, so the file ends with a whole line and the next
    // write-out starts a line of its own.
    bool WriteOut();

    // The first file opened.
    const std::u16string& GetFileName() const { return mPath; }
    bool GetFileName(char16_t* buffer, size_t capacity) const;
    void SetFolder(const std::u16string& folder) { mFolder = folder; }
    const std::u16string& GetFolder() const { return mFolder; }

protected:
    std::u16string mPath;
    std::u16string mFolder;

private:
    std::string mPending;
    int mFile = -1;
};
