// The physics file tool: makes a physics file from its text form, dumps a file as that text, checks files.
#include "hkxtool/HkxText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/SafeFileWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
int Usage()
{
    std::fputs("usage: hkxtool make DESCRIPTION.txt OUT.hkx\n"
               "       hkxtool dump FILE.hkx [OUT.txt]\n"
               "       hkxtool check FILE.hkx...\n",
               stderr);
    // Wrong usage exits with 2, apart from the 1 that failed work returns.
    return 2;
}

// The file replaced whole or not at all: a failed write leaves the old file and no temporary file.
bool WriteFile(const std::string& path, const void* data, size_t size)
{
    return SafeFileWriter::WriteWholeFile(UTF8ToWString(path), data, size);
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    // Each char converts modulo 256, so a signed -1 becomes byte 255.
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    std::string input;
    // Runs before the command word is looked at, so an unreadable first file ends with 1 whatever
    // the command.
    if (!ReadWholeFile(argv[2], input))
    {
        std::fprintf(stderr, "%s: cannot be read\n", argv[2]);
        return 1;
    }
    std::string error;
    if (command == "make" && argc == 4)
    {
        std::vector<uint8_t> file;
        // For "a/b.txt" this is "a"; for a bare file name it is empty.
        const std::string folder = std::filesystem::path(argv[2]).parent_path().string();
        if (!HkxText::Make(input, folder, file, error))
        {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        // Reached only once the description has been converted, so a faulty one leaves an existing
        // output file untouched.
        if (!WriteFile(argv[3], file.data(), file.size()))
        {
            std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
            return 1;
        }
        return 0;
    }
    // Fewer than three arguments were turned away above, so this admits exactly three or four.
    if (command == "dump" && argc <= 4)
    {
        std::string text;
        if (!HkxText::Dump(Bytes(input), text, error))
        {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        // Without an output name the text goes to standard output; fputs returns a negative number
        // on failure, which becomes exit code 1.
        if (argc == 3)
            return std::fputs(text.c_str(), stdout) >= 0 ? 0 : 1;
        return WriteFile(argv[3], text.data(), text.size()) ? 0 : 1;
    }
    if (command == "check")
    {
        int failures = 0;
        for (int i = 2; i < argc; ++i)
        {
            std::string bytes;
            // Stays as the message when reading fails, because the && below then skips Check.
            std::string summary = "cannot be read";
            const bool good = ReadWholeFile(argv[i], bytes) && HkxText::Check(Bytes(bytes), summary);
            std::printf("%s: %s\n", argv[i], summary.c_str());
            // A bad file is counted and the loop goes on, so one run reports on every file named.
            failures += good ? 0 : 1;
        }
        return failures == 0 ? 0 : 1;
    }
    // Also reached by a known command with the wrong number of arguments, such as make without an
    // output file.
    return Usage();
}
