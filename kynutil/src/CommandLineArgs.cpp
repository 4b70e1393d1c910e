/*
 * Holds a program's arguments as UTF-16 strings, taken from the running process or from a given
 * argv, for look-up by position or exact text.
 */
#include "kynutil/CommandLineArgs.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"

CommandLineArgs::CommandLineArgs()
{
    // The kernel keeps the arguments as zero-terminated strings, one after the other.
    std::string all;
    ReadWholeFile("/proc/self/cmdline", all);
    size_t start = 0;
    while (start < all.size())
    {
        size_t end = all.find('\0', start);
        // A last argument without its terminator still counts. Empty arguments are kept: "a",
        // zero, zero, "b", zero gives "a", "" and "b".
        if (end == std::string::npos)
            end = all.size();
        mArgs.push_back(UTF8ToWString(std::string_view(all).substr(start, end - start)));
        start = end + 1;
    }
}

CommandLineArgs::CommandLineArgs(int argc, const char* const* argv)
{
    for (int i = 0; i < argc && argv != nullptr; ++i)
        mArgs.push_back(UTF8ToWString(argv[i] != nullptr ? argv[i] : ""));
}

const std::u16string& CommandLineArgs::Get(int32_t index) const
{
    static const std::u16string kEmpty;
    // The reference for a bad index is to a static empty string, so it stays valid.
    return index < 0 || index >= Count() ? kEmpty : mArgs[static_cast<size_t>(index)];
}

int32_t CommandLineArgs::Find(const std::u16string& text) const
{
    for (size_t i = 0; i < mArgs.size(); ++i)
        if (mArgs[i] == text)
            return static_cast<int32_t>(i);
    return -1;
}
