/*
 * Tells whether the files of a recovery copy all belong to one save. Describe turns a set of files
 * into lines of MD5 digest, size and path; CheckRecoveryCopy looks for such a list beside the zone
 * file, reads it back with Parse and has FindMismatch compare its entries with the files on disk.
 * An empty string from the check means no objection, which is also the answer when there is no
 * list.
 */
#include "kynlevel/editor/QMRecoveryList.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/Md5.h"
#include "kynutil/SafeFileWriter.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
constexpr size_t kMaxPathBytes = 1024;
constexpr size_t kMaxEntries = 4096;
// Far above any list of that many files.
constexpr uintmax_t kMaxListBytes = kMaxEntries * (kMaxPathBytes + 64);

// The size and MD5 of a host file; false when it is no regular file or cannot be read whole.
bool DigestOf(const std::string& host, uint64_t& size, std::string& digest)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(host, error))
        return false;
    std::ifstream file(host, std::ios::binary);
    Md5Context context;
    Md5Init(context);
    size = 0;
    char block[1 << 16];
    while (file)
    {
        file.read(block, sizeof block);
        const std::streamsize got = file.gcount();
        Md5Update(context, reinterpret_cast<const uint8_t*>(block), static_cast<int32_t>(got));
        size += static_cast<uint64_t>(got);
    }
    // The last, short read sets eof, and its bytes are still counted through gcount. A loop that
    // ended without eof means the file did not open or a read failed.
    if (!file.eof())
        return false;
    uint8_t raw[16];
    Md5Final(context, raw);
    char hex[32];
    Md5ToHex(raw, hex);
    digest.assign(hex, sizeof hex);
    return true;
}

bool IsDigest(const std::string& text)
{
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}
} // namespace

std::u16string QMRecoveryList::PathFor(const std::u16string& zonePath)
{
    // The dot counts as an extension only after the last separator: maps/zone.dat gives
    // maps/zone.recovery, but maps/a.b/zone gives maps/a.b/zone.recovery.
    const size_t dot = zonePath.find_last_of(u'.');
    const size_t separator = zonePath.find_last_of(u"/\\");
    const bool extension =
        dot != std::u16string::npos && (separator == std::u16string::npos || dot > separator);
    return (extension ? zonePath.substr(0, dot) : zonePath) + u".recovery";
}

bool QMRecoveryList::Describe(const std::vector<std::u16string>& files, const std::u16string& suffix,
                              std::string& text)
{
    bool all = true;
    for (const std::u16string& path : files)
    {
        uint64_t size = 0;
        std::string digest;
        // The file is read under its suffixed name but listed without the suffix, so FindMismatch
        // looks for it under the plain name. An unreadable file is left out and turns the result
        // false, while the other lines are still added.
        if (!DigestOf(KynHostPath::Resolve(path + suffix), size, digest))
        {
            all = false;
            continue;
        }
        text += digest + " " + std::to_string(size) + " " + WStringToUTF8(path) + "\n";
    }
    return all;
}

bool QMRecoveryList::Parse(const std::string& text, std::vector<Entry>& entries)
{
    entries.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t first = line.find(' ');
        // Only the first two spaces split the line, so a path may contain spaces itself.
        const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos || entries.size() == kMaxEntries)
            return false;
        const std::string digest = line.substr(0, first);
        const std::string size = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        // Any number of 19 digits fits in 64 bits, so stoull below cannot go out of range.
        if (!IsDigest(digest) || size.empty() || size.size() > 19 ||
            size.find_first_not_of("0123456789") != std::string::npos || path.empty() ||
            path.size() > kMaxPathBytes)
            return false;
        entries.push_back({UTF8ToWString(path), std::stoull(size), digest});
        if (entries.back().path.empty())
            return false;
    }
    return !entries.empty();
}

std::u16string QMRecoveryList::FindMismatch(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries)
    {
        // Comes before the digest is taken, since finishing a commit may change what stands at
        // this path.
        SafeFileWriter::FinishInterruptedCommit(entry.path);
        uint64_t size = 0;
        std::string digest;
        if (!DigestOf(KynHostPath::Resolve(entry.path), size, digest) || size != entry.size ||
            digest != entry.digest)
            return entry.path;
    }
    return {};
}

std::u16string QMRecoveryList::CheckRecoveryCopy(const std::u16string& zonePath)
{
    const std::u16string listPath = PathFor(zonePath);
    SafeFileWriter::FinishInterruptedCommit(listPath);
    const std::string host = KynHostPath::Resolve(listPath);
    std::error_code error;
    if (!std::filesystem::exists(host, error))
        return {};
    const uintmax_t bytes = std::filesystem::file_size(host, error);
    std::string text;
    // A list over the limit, or one whose size cannot be had, is not read. The text then stays
    // empty, which Parse refuses because it yields no entries.
    if (!error && bytes <= kMaxListBytes)
    {
        ReadWholeFile(host, text);
    }
    std::vector<Entry> entries;
    if (!Parse(text, entries))
        return u"its list of files " + listPath + u" cannot be read";
    const std::u16string mismatch = FindMismatch(entries);
    if (!mismatch.empty())
        return u"the file " + mismatch + u" is not of the save its other files are of";
    return {};
}
