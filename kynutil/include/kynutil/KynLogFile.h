#pragma once

#include <fstream>
#include <string>

// An append-only log file in a folder; the file reporter builds on it.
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
    // Flush and close; false when the stream would not close.
    bool Close();
    bool IsOpen() const { return mIsOpen; }

    // The first file opened.
    const std::u16string& GetFileName() const { return mPath; }
    bool GetFileName(char16_t* buffer, size_t capacity) const;
    void SetFolder(const std::u16string& folder) { mFolder = folder; }
    const std::u16string& GetFolder() const { return mFolder; }
    std::ofstream& GetStream() { return mStream; }

protected:
    std::u16string mPath;
    std::ofstream mStream;
    std::u16string mFolder;
    bool mIsOpen = false;
};
