#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class KynQuickCheckTable;
class ResourceManifest;

// Tells whether a file of the resource folder is the one the manifest lists; a file whose size and write
// time match its quick-check record is trusted without hashing it again.
class ResMgrFileChecker
{
public:
    // The manifest may be null: then every file is current.
    ResMgrFileChecker(const ResourceManifest* manifest, KynQuickCheckTable& quickCheck);

    // Lower-case hexadecimal MD5 of the bytes.
    static std::string HashText(const uint8_t* bytes, size_t count);

    // The relative path names the manifest record and the quick-check key, the host path the file itself.
    bool IsCurrent(const std::string& relative, const std::string& hostPath, const uint8_t* bytes,
                   size_t count) const;
    // Records the hash of a file just stored, so that the next check needs no hashing.
    void Remember(const std::string& relative, const std::string& hostPath, const uint8_t* bytes,
                  size_t count) const;

private:
    const ResourceManifest* m_manifest;
    KynQuickCheckTable& m_quickCheck;
};
