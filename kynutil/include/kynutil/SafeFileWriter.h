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
    // Read: closes and removes a leftover temporary file. Write: a stream that met a write error, or whose
    // flush, sync or close fails, is thrown away with its temporary file and answers false; else the
    // temporary file is renamed over the target and the folder synced. The target keeps its old content
    // whenever the answer is false.
    bool Commit();
    bool TempExists() const;
    // Write: gives up an unfinished write, closing and removing the temporary file; the target stays.
    void Discard();

    // Writes the bytes as the file's whole content (opened "wb", no backup): false, with the file as it was,
    // when it cannot be opened or a write, flush or rename fails.
    static bool WriteWholeFile(const std::u16string& path, const void* bytes, size_t count);

    // A rename is durable only once the folder holding the names is on disk too: syncs the folder of the
    // host path. For writers that rename files of their own.
    static void SyncFolderOf(const std::string& hostPath);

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
