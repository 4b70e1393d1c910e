#pragma once

#include <cstdio>
#include <string>

// Opens a whole file for reading or writing so that a write replaces the target only once it is complete:
// the caller writes into path + "~", and Commit flushes it to disk and renames it over the target in one
// step.
class SafeFileWriter
{
public:
    SafeFileWriter(const std::u16string& path, const std::u16string& mode, bool keepBackup);
    // Widened byte by byte.
    SafeFileWriter(const std::string& path, const std::string& mode, bool keepBackup);
    // Closes a handle still open; renames and deletes nothing, so an unfinished write never reaches the
    // target.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // The C library's error number of the open, 0 on success (then *file is the stream to use).
    int Open(FILE** file);
    // Read: closes and removes a leftover temporary file. Write: flush, sync, rename over the target, sync
    // the folder; on failure the target keeps its old content and a later Commit tries again.
    bool Commit();
    bool TempExists() const;

    const std::u16string& GetPath() const { return m_path; }
    const std::u16string& GetTempPath() const { return m_tempPath; }

private:
    bool CommitWrite();

    std::u16string m_mode;
    std::u16string m_path;
    std::u16string m_tempPath;
    FILE* m_readFile = nullptr;
    FILE* m_writeFile = nullptr;
    bool m_isRead = false;
    bool m_keepBackup = false;
    bool m_opened = false;
};
