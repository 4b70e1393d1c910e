/*
 * Decides by MD5 whether a file matches the hash in the manifest, and remembers hashes so that an
 * unchanged file need not be hashed again. IsCurrent uses and refreshes the quick check table, and
 * Remember fills it for a file that was just stored. Both go through HashText, so their hashes are
 * comparable.
 */
#include "kynresmgr2/ResMgrFileChecker.h"

#include "kynutil/KynQuickCheckTable.h"
#include "kynutil/Md5.h"
#include "kynutil/ResourceManifest.h"

#include <strings.h>

#include <algorithm>

// Gives 32 hex digits. A file of 2.5 GiB is fed in steps of 1, 1 and 0.5 GiB; with a count of zero
// the loop is skipped and the result is the digest of no data.
std::string ResMgrFileChecker::HashText(const uint8_t* bytes, size_t count)
{
    Md5Context context;
    Md5Init(context);
    // The digest takes signed lengths, so a large file goes in steps.
    constexpr size_t kStep = size_t{1} << 30;
    for (size_t offset = 0; offset < count; offset += kStep)
    {
        Md5Update(context, bytes + offset, static_cast<int32_t>(std::min(kStep, count - offset)));
    }
    uint8_t digest[16];
    Md5Final(context, digest);
    char hex[32];
    Md5ToHex(digest, hex);
    // Two digits for each of the 16 bytes fill the buffer and leave no room for a terminator, so
    // the length is passed.
    return std::string(hex, sizeof(hex));
}

ResMgrFileChecker::ResMgrFileChecker(const ResourceManifest* manifest, KynQuickCheckTable& quickCheck)
    : m_manifest(manifest), m_quickCheck(quickCheck)
{
}

// A file without a listed hash counts as current.
bool ResMgrFileChecker::IsCurrent(const std::string& relative, const std::string& hostPath,
                                  const uint8_t* bytes, size_t count) const
{
    const ResourceManifest::Record* listed = m_manifest ? m_manifest->Find(relative.c_str()) : nullptr;
    if (listed == nullptr || listed->text1.empty())
    {
        return true;
    }
    KynQuickCheckTable::Record known;
    std::string hash;
    // The stored hash is reused only if both size and write time agree; otherwise the file is
    // hashed and its record replaced.
    if (m_quickCheck.GetRecordByKey(KynQuickCheckTable::MakeKey(relative), known) && known.size == count &&
        known.modifiedTime == KynQuickCheckTable::WriteTimeText(hostPath))
    {
        hash = known.hash;
    }
    else
    {
        hash = HashText(bytes, count);
        m_quickCheck.SetRecord(relative.c_str(), hash.c_str(), static_cast<uint32_t>(count),
                               KynQuickCheckTable::WriteTimeText(hostPath).c_str());
    }
    // A remembered hash is still compared with the manifest, so a changed manifest takes effect
    // without hashing again.
    return strcasecmp(hash.c_str(), listed->text1.c_str()) == 0;
}

// Hashes without consulting the table, and stores the result for a later IsCurrent.
void ResMgrFileChecker::Remember(const std::string& relative, const std::string& hostPath,
                                 const uint8_t* bytes, size_t count) const
{
    m_quickCheck.SetRecord(relative.c_str(), HashText(bytes, count).c_str(), static_cast<uint32_t>(count),
                           KynQuickCheckTable::WriteTimeText(hostPath).c_str());
}
