#include "kynutil/SafeFileWriter.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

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
    : SafeFileWriter(StringToWString(path), StringToWString(mode), keepBackup)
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

bool SafeFileWriter::CommitWrite()
{
    const std::string tempHost = KynHostPath::Resolve(m_tempPath);
    const std::string targetHost = KynHostPath::Resolve(m_path);
    if (m_writeFile != nullptr)
    {
        // A write the caller did not check (a full disk) leaves the stream's error flag: that content is
        // never committed.
        const bool written = std::ferror(m_writeFile) == 0;
        const bool flushed = written && std::fflush(m_writeFile) == 0 && ::fsync(fileno(m_writeFile)) == 0;
        const bool closed = std::fclose(m_writeFile) == 0;
        m_writeFile = nullptr;
        if (!flushed || !closed)
        {
            // The data may not all be on disk: the old target stays, and the temporary file goes.
            GetKynLogger().LogF(4, u"Failed to write temp file for %s", m_path.c_str());
            std::error_code error;
            std::filesystem::remove(tempHost, error);
            m_opened = false;
            return false;
        }
    }
    if (std::rename(tempHost.c_str(), targetHost.c_str()) != 0)
    {
        GetKynLogger().LogF(4, u"Failed to write temp file for %s", m_path.c_str());
        return false;
    }
    SyncFolderOf(targetHost);
    m_opened = false;
    return true;
}
