#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The process's command-line arguments as wide texts, the program name first.
class CommandLineArgs
{
public:
    // Reads the running process's own arguments.
    CommandLineArgs();
    // Arguments handed over by the caller (UTF-8), for the entry point and for tests.
    CommandLineArgs(int argc, const char* const* argv);

    int32_t Count() const { return static_cast<int32_t>(mArgs.size()); }
    // The empty text for an index out of range.
    const std::u16string& Get(int32_t index) const;
    // Index of the first argument equal to the text (case-sensitive), -1 when none.
    int32_t Find(const std::u16string& text) const;

private:
    std::vector<std::u16string> mArgs;
};
