#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

// Opens a whole file for reading or writing so that a write replaces the target only once it is complete:
// the caller writes into path + "~", and Commit flushes it to disk and renames it over the target in one
// step. Files that belong together (a model's render and physics files) are replaced together by
// CommitTogether.
class SafeFileWriter
{
public:
    SafeFileWriter(const std::u16string& path, const std::u16string& mode, bool keepBackup);
    // A narrow path is read as the host's paths are (KynHostPath::WidenNarrow).
    SafeFileWriter(const std::string& path, const std::string& mode, bool keepBackup);
    // Closes a handle still open; renames and deletes nothing, so an unfinished write never reaches the
    // target.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // The C library's error number of the open, 0 on success (then *file is the stream to use). Both modes
    // first finish a commit of files together that a kill interrupted (FinishInterruptedCommit).
    int Open(FILE** file);
    // Read: closes and removes a leftover temporary file. Write: a stream that met a write error, or whose
    // flush, sync, close or rename fails, is thrown away with its temporary file and answers false; else the
    // temporary file is renamed over the target and the folder synced. The target keeps its old content
    // whenever the answer is false.
    bool Commit();
    // Commits the files of several writers (each opened for writing and written) as one step: each file is
    // first completed under its temporary name, then every target but the first gets a commit mark beside
    // it, each target's old file a second name (path + "~kept~"), then the first target's mark is written
    // (the step that decides), the temporary files are renamed and the marks removed. A reader that
    // finishes interrupted commits first therefore finds all the old files or all the new ones, whenever
    // the writer was killed. True when every target holds its new file. False when each keeps its old one:
    // a file cannot be completed, a mark or a second name cannot be made (a folder stands at a target), or
    // a rename is refused after the decision, and then the renamed targets get their old files back. Either
    // way nothing of the commit stays beside the targets. Only when putting an old file back fails too is
    // the commit left to the next reader, which is logged.
    static bool CommitTogether(std::initializer_list<SafeFileWriter*> writers);
    static bool CommitTogether(const std::vector<SafeFileWriter*>& writers);

    // While one is open on a thread, a write committed there only completes its file under the temporary
    // name, and the group's Commit replaces every target as CommitTogether does: for a save of files that
    // code of their own writes one after the other (a zone with its terrain and scenes). Destroyed without
    // its Commit, it removes the files it holds and the targets keep their content. Groups nest; the inner
    // one is open until it ends.
    class CommitGroup
    {
    public:
        CommitGroup();
        ~CommitGroup();
        CommitGroup(const CommitGroup&) = delete;
        CommitGroup& operator=(const CommitGroup&) = delete;
        // Closes the group and commits what it holds; false, every target as it was, when that fails or a
        // file could not be held.
        bool Commit();
        // The targets whose files the group holds, complete under their temporary names.
        const std::vector<std::u16string>& GetHeldPaths() const { return m_paths; }

    private:
        friend class SafeFileWriter;
        void Close();

        CommitGroup* m_outer;
        std::vector<std::u16string> m_paths;
        bool m_open = true;
        bool m_usable = true;
    };
    // What a reader of a file that may be committed together with others does before it opens it: a
    // commit that had written its deciding mark is completed, one that had not is undone (its temporary
    // files and marks removed). Costs one look-up when nothing was interrupted.
    static void FinishInterruptedCommit(const std::u16string& path);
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

private:
    bool CommitWrite();
    // Flushes, syncs and closes the stream of a write; on failure the temporary file is removed.
    bool CompleteTempFile();
    // Renames the temporary file over the target.
    bool ReplaceTarget();

    std::u16string m_mode;
    std::u16string m_path;
    std::u16string m_tempPath;
    FILE* m_readFile = nullptr;
    FILE* m_writeFile = nullptr;
    bool m_isRead = false;
    bool m_keepBackup = false;
    bool m_opened = false;
};
