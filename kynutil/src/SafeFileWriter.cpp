#include "kynutil/SafeFileWriter.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace
{
std::u16string Lower(const std::u16string& mode)
{
    std::u16string lower;
    for (char16_t c : mode)
    {
        lower += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    return lower;
}

bool IsReadMode(const std::u16string& mode)
{
    return Lower(mode) == u"r" || Lower(mode) == u"rb";
}

bool HostExists(const std::string& hostPath)
{
    std::error_code error;
    return std::filesystem::exists(hostPath, error);
}

void RemoveHostFile(const std::string& hostPath)
{
    std::error_code error;
    std::filesystem::remove(hostPath, error);
}

// The group whose commits the writers of this thread hold back; null when none is open.
thread_local SafeFileWriter::CommitGroup* t_openGroup = nullptr;

// The mark a commit of files together leaves beside a target while it replaces them: the targets' paths,
// one a line, the first being the target whose mark decides the commit.
std::u16string CommitMarkPath(const std::u16string& path)
{
    return path + u"~commit";
}

// A second name of a target's old file, made before the commit is decided, so that a commit whose renames
// cannot all be made puts the old files back instead of leaving some new.
std::u16string KeptPath(const std::u16string& path)
{
    return path + u"~kept~";
}

std::vector<std::u16string> ReadCommitMark(const std::string& markHost)
{
    std::string text;
    ReadWholeFile(markHost, text);
    std::vector<std::u16string> members;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        if (end > start)
        {
            members.push_back(UTF8ToWString(text.substr(start, end - start)));
        }
        start = end + 1;
    }
    return members;
}

// One file of a commit of files together, by the host paths of its target and of what stands beside it.
struct Member
{
    explicit Member(const std::u16string& member)
        : path(member), target(KynHostPath::Resolve(member)), temp(KynHostPath::Resolve(member + u"~")),
          mark(KynHostPath::Resolve(CommitMarkPath(member))),
          markTemp(KynHostPath::Resolve(CommitMarkPath(member) + u"~")),
          kept(KynHostPath::Resolve(KeptPath(member))), keptCopy(KynHostPath::Resolve(KeptPath(member) + u"~"))
    {
    }
    std::u16string path;
    std::string target;
    std::string temp;
    std::string mark;
    std::string markTemp;
    std::string kept;
    // A second name of the kept old file, which takes the target's place when a commit is undone: the kept
    // name itself stays until the undoing is over.
    std::string keptCopy;
};

std::vector<Member> MembersOf(const std::vector<std::u16string>& paths)
{
    return std::vector<Member>(paths.begin(), paths.end());
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// Gives every target's old file its kept name. A target that is no file (a folder) cannot be replaced by one
// and refuses the commit here, while nothing has changed.
bool KeepOldTargets(const std::vector<Member>& members)
{
    for (const Member& member : members)
    {
        RemoveHostFile(member.kept);
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(member.target, error);
        if (!std::filesystem::exists(status))
        {
            continue;
        }
        if (std::filesystem::is_directory(status) || ::link(member.target.c_str(), member.kept.c_str()) != 0)
        {
            GetKynLogger().LogF(4, u"Failed to write temp file for %s: its old file cannot be kept aside",
                                member.path.c_str());
            return false;
        }
    }
    return true;
}

// Renames the temporary files over their targets. Only members whose marks are still there: a member's mark
// goes only after every rename, and a temporary file beside a member without a mark is a later write's.
bool RenameNewFiles(const std::vector<Member>& members)
{
    for (const Member& member : members)
    {
        if (!HostExists(member.mark) || !HostExists(member.temp))
        {
            continue;
        }
        if (std::rename(member.temp.c_str(), member.target.c_str()) != 0)
        {
            GetKynLogger().LogF(4, u"Failed to write temp file for %s", member.path.c_str());
            return false;
        }
        // A rename between two names of one file leaves both.
        RemoveHostFile(member.temp);
        SafeFileWriter::SyncFolderOf(member.target);
    }
    return true;
}

// Puts every renamed member back as it stood before the renames: its new file under the temporary name again
// and its old one (or none) under the target's. The deciding mark stays until all are back, so that a kill
// on the way leaves a commit the next reader still completes; the old file keeps its kept name until then
// too, since that reader renames the new files over their targets once more before it puts them back.
bool RestoreOldFiles(const std::vector<Member>& members)
{
    for (const Member& member : members)
    {
        if (!HostExists(member.mark))
        {
            continue;
        }
        const bool hadOld = HostExists(member.kept);
        bool restored = true;
        if (!HostExists(member.temp))
        {
            restored = hadOld ? ::link(member.target.c_str(), member.temp.c_str()) == 0
                              : std::rename(member.target.c_str(), member.temp.c_str()) == 0;
        }
        if (restored && hadOld && !SameFile(member.kept, member.target))
        {
            RemoveHostFile(member.keptCopy);
            restored = ::link(member.kept.c_str(), member.keptCopy.c_str()) == 0 &&
                       std::rename(member.keptCopy.c_str(), member.target.c_str()) == 0;
        }
        if (!restored)
        {
            return false;
        }
        SafeFileWriter::SyncFolderOf(member.target);
    }
    return true;
}

// Removes what an undecided commit left beside its members, marks last.
void RemoveUndecidedCommit(const std::vector<Member>& members)
{
    for (const Member& member : members)
    {
        RemoveHostFile(member.temp);
        RemoveHostFile(member.kept);
        RemoveHostFile(member.keptCopy);
        RemoveHostFile(member.markTemp);
    }
    for (const Member& member : members)
    {
        RemoveHostFile(member.mark);
        SafeFileWriter::SyncFolderOf(member.mark);
    }
}

// Finishes a commit whose deciding mark is written: the new files take their targets' places, or, when a
// rename is refused, the old files are put back and the commit undone. True only when every target holds its
// new file; false when each holds its old one, or (logged) when even that could not be done, and then the
// next reader tries again.
bool FinishDecidedCommit(const std::vector<Member>& members)
{
    if (RenameNewFiles(members))
    {
        for (const Member& member : members)
        {
            RemoveHostFile(member.kept);
            RemoveHostFile(member.keptCopy);
        }
        for (size_t i = members.size(); i-- > 0;)
        {
            RemoveHostFile(members[i].mark);
            SafeFileWriter::SyncFolderOf(members[i].mark);
        }
        return true;
    }
    if (!RestoreOldFiles(members))
    {
        GetKynLogger().LogF(4,
                            u"The files replaced together with %s are left between their old and new content",
                            members.front().path.c_str());
        return false;
    }
    // Undecided again: from here on every member is its old file.
    RemoveHostFile(members.front().mark);
    SafeFileWriter::SyncFolderOf(members.front().mark);
    RemoveUndecidedCommit(members);
    GetKynLogger().LogF(4, u"The files replaced together with %s keep their old content",
                        members.front().path.c_str());
    return false;
}

// Replaces the targets of files completed under their temporary names, as one step when there are several.
bool CommitCompletedFiles(const std::vector<std::u16string>& paths)
{
    const std::vector<Member> members = MembersOf(paths);
    if (members.size() == 1)
    {
        if (std::rename(members[0].temp.c_str(), members[0].target.c_str()) != 0)
        {
            GetKynLogger().LogF(4, u"Failed to write temp file for %s", members[0].path.c_str());
            RemoveHostFile(members[0].temp);
            return false;
        }
        SafeFileWriter::SyncFolderOf(members[0].target);
        return true;
    }
    std::string list;
    for (const std::u16string& path : paths)
    {
        list += WStringToUTF8(path) + "\n";
    }
    // The marks are written at once, also while a group holds other commits of this thread back.
    SafeFileWriter::CommitGroup* const held = t_openGroup;
    t_openGroup = nullptr;
    const auto reopen = [held] { t_openGroup = held; };
    // Every other target's mark first, then the old files kept aside: the first target's mark is the step
    // after which the new files are the committed ones.
    bool decided = true;
    for (size_t i = 1; i <= members.size() && decided; ++i)
    {
        decided = SafeFileWriter::WriteWholeFile(CommitMarkPath(paths[i % paths.size()]), list.data(),
                                                 list.size()) &&
                  (i != members.size() - 1 || KeepOldTargets(members));
    }
    if (!decided)
    {
        RemoveUndecidedCommit(members);
        reopen();
        return false;
    }
    const bool committed = FinishDecidedCommit(members);
    reopen();
    return committed;
}
} // namespace

SafeFileWriter::CommitGroup::CommitGroup() : m_outer(t_openGroup)
{
    t_openGroup = this;
}

SafeFileWriter::CommitGroup::~CommitGroup()
{
    Close();
    for (const std::u16string& path : m_paths)
    {
        RemoveHostFile(KynHostPath::Resolve(path + u"~"));
    }
}

void SafeFileWriter::CommitGroup::Close()
{
    if (m_open && t_openGroup == this)
    {
        t_openGroup = m_outer;
    }
    m_open = false;
}

bool SafeFileWriter::CommitGroup::Commit()
{
    // Closed first: the marks of the commit are files of their own, written at once.
    Close();
    std::vector<std::u16string> paths;
    paths.swap(m_paths);
    if (!m_usable)
    {
        for (const std::u16string& path : paths)
        {
            RemoveHostFile(KynHostPath::Resolve(path + u"~"));
        }
        return false;
    }
    return paths.empty() || CommitCompletedFiles(paths);
}

bool SafeFileWriter::WriteWholeFile(const std::u16string& path, const void* bytes, size_t count)
{
    SafeFileWriter writer(path, u"wb", false);
    FILE* file = nullptr;
    if (writer.Open(&file) != 0 || file == nullptr)
    {
        return false;
    }
    if (std::fwrite(bytes, 1, count, file) != count)
    {
        writer.Discard();
        return false;
    }
    return writer.Commit();
}

void SafeFileWriter::SyncFolderOf(const std::string& hostPath)
{
    std::string folder = std::filesystem::path(hostPath).parent_path().string();
    const int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0)
    {
        ::fsync(handle);
        ::close(handle);
    }
}

SafeFileWriter::SafeFileWriter(const std::u16string& path, const std::u16string& mode, bool keepBackup)
    : m_mode(mode), m_path(path), m_tempPath(path + u"~"), m_isRead(IsReadMode(mode)),
      m_keepBackup(keepBackup)
{
}

SafeFileWriter::SafeFileWriter(const std::string& path, const std::string& mode, bool keepBackup)
    : SafeFileWriter(KynHostPath::WidenNarrow(path), StringToWString(mode), keepBackup)
{
}

SafeFileWriter::~SafeFileWriter()
{
    for (FILE* file : {m_readFile, m_writeFile})
    {
        if (file != nullptr)
        {
            std::fflush(file);
            std::fclose(file);
        }
    }
}

void SafeFileWriter::Discard()
{
    if (m_isRead || !m_opened)
    {
        return;
    }
    if (m_writeFile != nullptr)
    {
        std::fclose(m_writeFile);
        m_writeFile = nullptr;
    }
    std::error_code error;
    std::filesystem::remove(KynHostPath::Resolve(m_tempPath), error);
    m_opened = false;
}

bool SafeFileWriter::TempExists() const
{
    return HostExists(KynHostPath::Resolve(m_tempPath));
}

int SafeFileWriter::Open(FILE** file)
{
    // The C library takes its mode letters in lower case only.
    const std::string mode = WStringToUTF8(Lower(m_mode));
    FinishInterruptedCommit(m_path);
    FILE* opened = nullptr;
    if (m_isRead)
    {
        // A temporary file left behind is a write that never reached its commit: the target is the last
        // complete copy, so the leftover is never taken in its place.
        if (m_keepBackup && TempExists())
        {
            GetKynLogger().LogF(3, u"ignoring unfinished temporary file %s", m_tempPath.c_str());
        }
        opened = std::fopen(KynHostPath::Resolve(m_path).c_str(), mode.c_str());
        m_readFile = opened;
    }
    else
    {
        opened = std::fopen(KynHostPath::Resolve(m_tempPath).c_str(), mode.c_str());
        m_writeFile = opened;
    }
    if (opened == nullptr)
    {
        return errno != 0 ? errno : EIO;
    }
    if (file != nullptr)
    {
        *file = opened;
    }
    m_opened = true;
    return 0;
}

bool SafeFileWriter::Commit()
{
    if (!m_opened)
    {
        return false;
    }
    if (!m_isRead)
    {
        return CommitWrite();
    }
    if (m_readFile != nullptr)
    {
        std::fclose(m_readFile);
        m_readFile = nullptr;
    }
    // A temporary file an open group holds is a finished write waiting for its commit, not a leftover.
    const CommitGroup* group = t_openGroup;
    const bool held = group != nullptr &&
                      std::find(group->m_paths.begin(), group->m_paths.end(), m_path) != group->m_paths.end();
    if (!held && TempExists())
    {
        std::error_code error;
        std::filesystem::remove(KynHostPath::Resolve(m_tempPath), error);
    }
    m_opened = false;
    return true;
}

bool SafeFileWriter::CompleteTempFile()
{
    if (m_writeFile == nullptr)
    {
        return true;
    }
    // A write the caller did not check (a full disk) leaves the stream's error flag: that content is never
    // committed.
    const bool written = std::ferror(m_writeFile) == 0;
    const bool flushed = written && std::fflush(m_writeFile) == 0 && ::fsync(fileno(m_writeFile)) == 0;
    const bool closed = std::fclose(m_writeFile) == 0;
    m_writeFile = nullptr;
    if (flushed && closed)
    {
        return true;
    }
    // The data may not all be on disk: the old target stays, and the temporary file goes.
    GetKynLogger().LogF(4, u"Failed to write temp file for %s", m_path.c_str());
    RemoveHostFile(KynHostPath::Resolve(m_tempPath));
    m_opened = false;
    return false;
}

bool SafeFileWriter::ReplaceTarget()
{
    const std::string tempHost = KynHostPath::Resolve(m_tempPath);
    const std::string targetHost = KynHostPath::Resolve(m_path);
    m_opened = false;
    if (std::rename(tempHost.c_str(), targetHost.c_str()) != 0)
    {
        // The complete file could not take the target's place: it would only hold the space it took.
        GetKynLogger().LogF(4, u"Failed to write temp file for %s", m_path.c_str());
        RemoveHostFile(tempHost);
        return false;
    }
    SyncFolderOf(targetHost);
    return true;
}

bool SafeFileWriter::CommitWrite()
{
    CommitGroup* group = t_openGroup;
    if (group == nullptr)
    {
        return CompleteTempFile() && ReplaceTarget();
    }
    if (!CompleteTempFile())
    {
        group->m_usable = false;
        return false;
    }
    m_opened = false;
    if (m_path.find(u'\n') != std::u16string::npos)
    {
        group->m_usable = false;
    }
    if (std::find(group->m_paths.begin(), group->m_paths.end(), m_path) == group->m_paths.end())
    {
        group->m_paths.push_back(m_path);
    }
    return true;
}

bool SafeFileWriter::CommitTogether(std::initializer_list<SafeFileWriter*> writers)
{
    return CommitTogether(std::vector<SafeFileWriter*>(writers));
}

bool SafeFileWriter::CommitTogether(const std::vector<SafeFileWriter*>& writers)
{
    bool usable = !writers.empty();
    for (SafeFileWriter* writer : writers)
    {
        usable = usable && writer != nullptr && writer->m_opened && !writer->m_isRead &&
                 writer->m_path.find(u'\n') == std::u16string::npos;
    }
    bool complete = usable;
    for (SafeFileWriter* writer : writers)
    {
        complete = complete && writer->CompleteTempFile();
    }
    if (!complete)
    {
        for (SafeFileWriter* writer : writers)
        {
            if (writer != nullptr)
            {
                writer->Discard();
            }
        }
        return false;
    }
    std::vector<std::u16string> paths;
    for (SafeFileWriter* writer : writers)
    {
        paths.push_back(writer->m_path);
        writer->m_opened = false;
    }
    return CommitCompletedFiles(paths);
}

void SafeFileWriter::FinishInterruptedCommit(const std::u16string& path)
{
    const std::string markHost = KynHostPath::Resolve(CommitMarkPath(path));
    std::error_code status;
    // Only a file is a mark; a folder of that name is no commit's and is read as none.
    if (!std::filesystem::is_regular_file(markHost, status))
    {
        return;
    }
    const std::vector<std::u16string> members = ReadCommitMark(markHost);
    // A mark names the file it stands beside; one that does not was not written by a commit of this file,
    // and nothing it names is touched.
    bool ownMark = false;
    for (const std::u16string& member : members)
    {
        std::error_code error;
        ownMark = ownMark ||
                  std::filesystem::equivalent(KynHostPath::Resolve(CommitMarkPath(member)), markHost, error);
    }
    if (!ownMark)
    {
        GetKynLogger().LogF(3, u"ignoring a commit mark that does not name %s", path.c_str());
        RemoveHostFile(markHost);
        return;
    }
    const std::vector<Member> marked = MembersOf(members);
    if (HostExists(marked.front().mark))
    {
        GetKynLogger().LogF(3, u"completing the interrupted replacement of %s", members.front().c_str());
        FinishDecidedCommit(marked);
        return;
    }
    // The deciding mark was never written: the old files stand. A marked member's temporary file is the
    // interrupted commit's and goes with its mark; the first member has no mark yet, and its temporary file
    // may already be a later write's.
    for (const Member& member : marked)
    {
        if (HostExists(member.mark))
        {
            RemoveHostFile(member.temp);
            RemoveHostFile(member.mark);
        }
        RemoveHostFile(member.kept);
        RemoveHostFile(member.keptCopy);
        RemoveHostFile(member.markTemp);
    }
    RemoveHostFile(markHost);
}
