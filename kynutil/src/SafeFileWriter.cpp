#include "kynutil/SafeFileWriter.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The mark a commit of files together leaves beside a target while it replaces them: the targets' paths,
// one a line, the first being the target whose mark decides the commit.
std::u16string CommitMarkPath(const std::u16string& path)
{
    return path + u"~commit";
}

std::vector<std::u16string> ReadCommitMark(const std::string& markHost)
{
    std::ifstream file(markHost, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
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

bool MarkExists(const std::u16string& member)
{
    return HostExists(KynHostPath::Resolve(CommitMarkPath(member)));
}

// Renames every member's temporary file over it, then removes the marks, the deciding one last, so that a
// kill at any point leaves a state the next reader completes the same way. The writer itself (byWriter)
// holds every temporary file; a reader renames only those of members whose marks are still there, since a
// member's mark goes only after all renames, and a temporary file beside a member without a mark is a
// later write's.
bool CompleteMarkedCommit(const std::vector<std::u16string>& members, bool byWriter)
{
    bool renamed = true;
    for (const std::u16string& member : members)
    {
        const std::string tempHost = KynHostPath::Resolve(member + u"~");
        if (!byWriter && (!MarkExists(member) || !HostExists(tempHost)))
        {
            continue;
        }
        const std::string targetHost = KynHostPath::Resolve(member);
        if (std::rename(tempHost.c_str(), targetHost.c_str()) != 0)
        {
            GetKynLogger().LogF(4, u"Failed to write temp file for %s", member.c_str());
            renamed = false;
            continue;
        }
        SafeFileWriter::SyncFolderOf(targetHost);
    }
    if (!renamed)
    {
        // The marks stay, so that the next reader tries the renames again.
        return false;
    }
    for (size_t i = members.size(); i-- > 0;)
    {
        const std::string markHost = KynHostPath::Resolve(CommitMarkPath(members[i]));
        RemoveHostFile(markHost);
        SafeFileWriter::SyncFolderOf(markHost);
    }
    return true;
}

} // namespace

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
    if (TempExists())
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
    return CompleteTempFile() && ReplaceTarget();
}

bool SafeFileWriter::CommitTogether(std::initializer_list<SafeFileWriter*> writers)
{
    bool usable = writers.size() != 0;
    std::string list;
    for (SafeFileWriter* writer : writers)
    {
        usable = usable && writer != nullptr && writer->m_opened && !writer->m_isRead &&
                 writer->m_path.find(u'\n') == std::u16string::npos;
        if (usable)
        {
            list += WStringToUTF8(writer->m_path) + "\n";
        }
    }
    bool complete = usable;
    for (SafeFileWriter* writer : writers)
    {
        complete = complete && writer->CompleteTempFile();
    }
    const auto discardAll = [&writers]
    {
        for (SafeFileWriter* writer : writers)
        {
            if (writer != nullptr)
            {
                writer->Discard();
            }
        }
    };
    if (!complete)
    {
        discardAll();
        return false;
    }
    if (writers.size() == 1)
    {
        return (*writers.begin())->ReplaceTarget();
    }
    // Every other target's mark first: the first target's mark is the step after which the new files are
    // the committed ones.
    std::vector<std::u16string> members;
    for (SafeFileWriter* writer : writers)
    {
        members.push_back(writer->m_path);
    }
    bool marked = true;
    for (size_t i = 1; i <= members.size() && marked; ++i)
    {
        const std::u16string& member = members[i % members.size()];
        marked = WriteWholeFile(CommitMarkPath(member), list.data(), list.size());
    }
    if (!marked)
    {
        for (const std::u16string& member : members)
        {
            RemoveHostFile(KynHostPath::Resolve(CommitMarkPath(member)));
        }
        discardAll();
        return false;
    }
    for (SafeFileWriter* writer : writers)
    {
        writer->m_opened = false;
    }
    return CompleteMarkedCommit(members, true);
}

void SafeFileWriter::FinishInterruptedCommit(const std::u16string& path)
{
    const std::string markHost = KynHostPath::Resolve(CommitMarkPath(path));
    if (!HostExists(markHost))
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
    if (MarkExists(members.front()))
    {
        GetKynLogger().LogF(3, u"completing the interrupted replacement of %s", members.front().c_str());
        CompleteMarkedCommit(members, false);
        return;
    }
    // The deciding mark was never written: the old files stand. A marked member's temporary file is the
    // interrupted commit's and goes with its mark; the first member has no mark yet, and its temporary file
    // may already be a later write's.
    for (const std::u16string& member : members)
    {
        if (MarkExists(member))
        {
            RemoveHostFile(KynHostPath::Resolve(member + u"~"));
            RemoveHostFile(KynHostPath::Resolve(CommitMarkPath(member)));
        }
        RemoveHostFile(KynHostPath::Resolve(CommitMarkPath(member) + u"~"));
    }
    RemoveHostFile(markHost);
}
