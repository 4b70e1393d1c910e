#pragma once

// What the editor's file savers' tests share: a scratch folder of each case's own and a stream that fails
// after a number of bytes, as a full disk does.

#include "kynutil/KynHostPath.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

// The whole file; empty when it does not exist.
inline std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The chat lines of a journal whose chat messages are described by their text, in order.
inline std::vector<std::string> ChatLinesOf(const std::vector<std::string>& journal)
{
    std::vector<std::string> lines;
    for (const std::string& line : journal)
        if (line.rfind("send 14 ", 0) == 0)
            lines.push_back(line.substr(line.find(' ', 8) + 1));
    return lines;
}

// A folder of the case's own, with a space, a letter beyond ASCII and "res" in its name.
struct ScratchFolder
{
    explicit ScratchFolder(const std::string& prefix = "kyn res terrain é")
    {
        path = std::filesystem::temp_directory_path() /
               std::filesystem::u8path(prefix + " " + std::to_string(::getpid()) + "-" +
                                       std::to_string(++s_count));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    // The folder as the level names it: wide, with "\" separators and one at the end.
    std::u16string Wide() const
    {
        const std::u8string text = path.u8string();
        std::u16string wide = KynHostPath::WidenNarrow(std::string(text.begin(), text.end()));
        for (char16_t& unit : wide)
            if (unit == u'/')
                unit = u'\\';
        return wide + u'\\';
    }
    std::filesystem::path path;
    static inline int s_count = 0;
};

// A stream that passes the first limit bytes to the real file and refuses the rest, as a full disk does.
class FailingSink
{
public:
    FailingSink(FILE* target, size_t limit) : m_target(target), m_limit(limit)
    {
        cookie_io_functions_t functions{};
        functions.write = &FailingSink::Write;
        m_file = fopencookie(this, "wb", functions);
        std::setvbuf(m_file, nullptr, _IONBF, 0);
    }
    ~FailingSink() { std::fclose(m_file); }
    FILE* Get() const { return m_file; }

private:
    static ssize_t Write(void* cookie, const char* bytes, size_t count)
    {
        auto& self = *static_cast<FailingSink*>(cookie);
        const size_t taken = std::min(count, self.m_limit - self.m_written);
        self.m_written += taken;
        if (taken != 0 && std::fwrite(bytes, 1, taken, self.m_target) != taken)
            return -1;
        return taken == 0 ? -1 : static_cast<ssize_t>(taken);
    }
    FILE* m_target;
    size_t m_limit;
    size_t m_written = 0;
    FILE* m_file = nullptr;
};
