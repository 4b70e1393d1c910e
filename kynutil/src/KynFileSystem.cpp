#include "kynutil/KynFileSystem.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "platform/system/SystemFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace
{

bool HostExists(const std::string& host)
{
    struct stat st;
    return ::stat(host.c_str(), &st) == 0;
}

bool IsFolder(const std::string& host)
{
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Percent-encodes a path for the trash's info file, which holds it as a URI path.
std::string EncodeTrashPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
            c == '-' || c == '_' || c == '.' || c == '~')
            out.push_back(static_cast<char>(c));
        else
        {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

bool MoveToTrash(const std::string& trash, const std::string& host)
{
    std::string absolute = host;
    if (absolute.empty() || absolute[0] != '/')
    {
        char cwd[4096];
        if (::getcwd(cwd, sizeof(cwd)) == nullptr)
            return false;
        absolute = std::string(cwd) + "/" + host;
    }
    const size_t slash = absolute.rfind('/');
    const std::string name = absolute.substr(slash + 1);
    if (name.empty() || !HostExists(absolute))
        return false;
    std::string target = name;
    for (int n = 1;
         HostExists(trash + "/files/" + target) || HostExists(trash + "/info/" + target + ".trashinfo"); ++n)
        target = name + "." + std::to_string(n);

    // The info file is written first, with O_EXCL, so that two deletions never claim the same name. That
    // claim is why it does not go through the safe file writer, whose rename would take an existing name;
    // an info file cut by a full disk is removed again below and the file stays where it was.
    const std::string info = trash + "/info/" + target + ".trashinfo";
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    char when[32];
    const time_t now = ::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    ::strftime(when, sizeof(when), "%Y-%m-%dT%H:%M:%S", &local);
    const std::string body =
        "[Trash Info]\nPath=" + EncodeTrashPath(absolute) + "\nDeletionDate=" + when + "\n";
    const bool written = ::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
    ::close(fd);
    if (!written || ::rename(absolute.c_str(), (trash + "/files/" + target).c_str()) != 0)
    {
        ::unlink(info.c_str());
        return false;
    }
    return true;
}

} // namespace

bool FileExists(const std::u16string& path)
{
    return !path.empty() && HostExists(KynHostPath::Resolve(path));
}

bool FileExistsNarrow(const std::string& path)
{
    return !path.empty() && HostExists(KynHostPath::ResolveNarrow(path));
}

bool FindFileInSearchPaths(const std::string& path, const std::vector<std::string>* prefixes,
                           std::string& out)
{
    out = path;
    if (FileExistsNarrow(path))
        return true;
    if (prefixes == nullptr)
        return false;
    for (const auto& prefix : *prefixes)
    {
        const std::string candidate = prefix + path;
        if (FileExistsNarrow(candidate))
        {
            out = candidate;
            return true;
        }
    }
    return false;
}

bool IsFileReadWrite(const std::u16string& path)
{
    const int fd = ::open(KynHostPath::Resolve(path).c_str(), O_RDWR);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool IsFileWriteProtected(const std::u16string& path)
{
    const int fd = ::open(KynHostPath::Resolve(path).c_str(), O_RDWR);
    if (fd >= 0)
    {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EROFS || errno == EPERM;
}

bool CreateDirectoryTree(const std::u16string& path, bool dropLast)
{
    std::u16string copy = ConvertToBackslashes(path);
    if (dropLast)
    {
        const size_t sep = copy.rfind(u'\\');
        if (sep != std::u16string::npos)
            copy.erase(sep);
    }
    while (!copy.empty() && copy.back() == u'\\')
        copy.pop_back();
    if (copy.empty())
        return false;

    // Where the first folder to create ends: after a drive's folder, after a UNC server and share, or after
    // the first component.
    size_t firstEnd = 0;
    const size_t colon = copy.find(u':');
    if (colon != std::u16string::npos)
        firstEnd = copy.find(u'\\', colon + 2);
    else if (copy.size() > 1 && copy[0] == u'\\' && copy[1] == u'\\')
    {
        const size_t server = copy.find(u'\\', 2);
        const size_t share = server == std::u16string::npos ? server : copy.find(u'\\', server + 1);
        firstEnd = share == std::u16string::npos ? share : copy.find(u'\\', share + 1);
    }
    else
        firstEnd = copy.find(u'\\', copy[0] == u'\\' ? 1 : 0);

    bool ok = true;
    size_t end = firstEnd;
    for (;;)
    {
        const std::u16string prefix = end == std::u16string::npos ? copy : copy.substr(0, end);
        const std::string host = KynHostPath::Resolve(prefix);
        struct stat st;
        if (::stat(host.c_str(), &st) == 0)
        {
            if (!S_ISDIR(st.st_mode))
                return false;
        }
        else if (::mkdir(host.c_str(), 0755) != 0 && errno != EEXIST)
            ok = false;
        if (end == std::u16string::npos)
            break;
        end = copy.find(u'\\', end + 1);
    }
    return ok;
}

bool MoveHostFileByCopy(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(in);
        return false;
    }
    const std::string temp = to + ".moving";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0)
    {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(in, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; done < got && ok;)
        {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
        if (!ok)
            break;
    }
    ::close(in);
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), to.c_str()) != 0)
    {
        ::unlink(temp.c_str());
        return false;
    }
    return ::unlink(from.c_str()) == 0;
}

bool MoveFileReplacing(const std::u16string& from, const std::u16string& to)
{
    if (from.empty() || to.empty())
        return false;
    const std::string source = KynHostPath::Resolve(from);
    const std::string target = KynHostPath::Resolve(to);
    if (!HostExists(source))
        return false;
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    return errno == EXDEV && MoveHostFileByCopy(source, target);
}

int MoveFilesToRecycleBin(const std::vector<std::u16string>& paths)
{
    if (paths.empty())
        return 0;
    const std::string data = SystemFolders::GetLocalAppDataFolder();
    if (data.empty())
        return ENOENT;
    const std::string trash = data + "/Trash";
    ::mkdir(trash.c_str(), 0700);
    ::mkdir((trash + "/files").c_str(), 0700);
    ::mkdir((trash + "/info").c_str(), 0700);
    int result = 0;
    for (const auto& path : paths)
        if (!MoveToTrash(trash, KynHostPath::Resolve(ConvertToBackslashes(path))))
            result = EIO;
    return result;
}

void CollectFilesInDirectory(FileList& list, const std::u16string& folder, const char16_t* extension,
                             bool recursive)
{
    const std::string host = KynHostPath::Resolve(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(host.empty() ? "." : host.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get()))
    {
        const std::string name = entry->d_name;
        const std::u16string wideName = UTF8ToWString(name);
        const std::u16string full = folder + u"\\" + wideName;
        bool folderEntry = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            folderEntry = IsFolder(host + "/" + name);
        if (folderEntry)
        {
            if (recursive && name != "." && name != "..")
                CollectFilesInDirectory(list, full, extension, recursive);
        }
        else if (HasExtension(wideName, extension))
            list.AddFile(full);
    }
}

bool HasExtension(const std::u16string& fileName, const char16_t* extension)
{
    if (extension == nullptr)
        return true;
    const size_t dot = fileName.rfind(u'.');
    const std::u16string actual = dot == std::u16string::npos ? std::u16string() : fileName.substr(dot + 1);
    return actual == extension;
}

bool IsNumberedVariant(const std::u16string& baseName, const std::u16string& path)
{
    const std::u16string b = GetBaseName(path);
    if (b.size() < baseName.size() || b.compare(0, baseName.size(), baseName) != 0)
        return false;
    for (size_t i = baseName.size(); i < b.size(); ++i)
        if (b[i] < u'0' || b[i] > u'9')
            return false;
    return true;
}

std::vector<std::vector<std::u16string>> GroupNumberedFiles(const std::vector<std::u16string>& files)
{
    // Either separator ends the folder; the name runs to its first ".".
    const auto nameStart = [](const std::u16string& path)
    {
        const size_t separator = path.find_last_of(u"\\/");
        return separator == std::u16string::npos ? 0 : separator + 1;
    };
    const auto baseName = [&nameStart](const std::u16string& path)
    {
        const size_t start = nameStart(path);
        const size_t dot = path.find(u'.', start);
        return path.substr(start, dot == std::u16string::npos ? std::u16string::npos : dot - start);
    };
    const auto numbered = [](const std::u16string& name, const std::u16string& first)
    {
        return name.size() >= first.size() && name.compare(0, first.size(), first) == 0 &&
               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(first.size()), name.end(),
                           [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    std::vector<std::vector<std::u16string>> groups;
    std::u16string groupFolder;
    std::u16string groupName;
    for (const std::u16string& path : files)
    {
        const std::u16string folder = path.substr(0, nameStart(path));
        const std::u16string name = baseName(path);
        if (groups.empty() || folder != groupFolder || !numbered(name, groupName))
        {
            groups.emplace_back();
            groupFolder = folder;
            groupName = name;
        }
        groups.back().push_back(path);
    }
    return groups;
}

bool CanOpenFile(const std::u16string& folder, const std::u16string& fileName)
{
    FILE* file = std::fopen(KynHostPath::Resolve(folder + u"/" + fileName).c_str(), "r");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

std::u16string GetPathInCurrentDirectory(const std::u16string& relativePath)
{
    char cwd[4096];
    if (::getcwd(cwd, sizeof(cwd)) == nullptr)
        return relativePath;
    return UTF8ToWString(cwd) + u"\\" + relativePath;
}

std::u16string GetTempFilePath(const std::u16string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    return UTF8ToWString(folder) + u"\\" + name;
}

std::u16string GetSpecialFolderPath(int folderId)
{
    constexpr int kRoamingAppData = 0x1A;
    constexpr int kLocalAppData = 0x1C;
    if (folderId != kRoamingAppData && folderId != kLocalAppData)
        return std::u16string();
    return UTF8ToWString(SystemFolders::GetLocalAppDataFolder());
}
