#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The list an auto-save writes beside its zone file and commits with the rest of the recovery copy: every
// file of the copy with its size and MD5, so that loading the copy tells one save's files from a mix of two.
class QMRecoveryList
{
public:
    struct Entry
    {
        std::u16string path;
        uint64_t size = 0;
        // 32 lower-case hexadecimal digits.
        std::string digest;
    };

    // The list beside a zone file: its name with ".recovery" in place of ".qvz".
    static std::u16string PathFor(const std::u16string& zonePath);
    // One line per file, "digest size path" (the path in UTF-8); files that cannot be read are left out and
    // make the answer false.
    static bool Describe(const std::vector<std::u16string>& files, const std::u16string& suffix,
                         std::string& text);
    // False for a text that is no list: a line of another form, a path past 1,024 bytes, more than 4,096
    // files.
    static bool Parse(const std::string& text, std::vector<Entry>& entries);
    // The first file of the list whose size or MD5 differs from what stands on disk (or that is missing),
    // once any interrupted commit of it is finished; empty when all are the list's.
    static std::u16string FindMismatch(const std::vector<Entry>& entries);
    // What refuses a recovery copy beside its zone file: empty for a zone file without a list (no recovery
    // copy, or one written before the lists) and for a whole copy, else a line saying why.
    static std::u16string CheckRecoveryCopy(const std::u16string& zonePath);
};
