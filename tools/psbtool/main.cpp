// psbtool write TEXT OUT.psb | dump FILE.psb | check FILE.psb...
#include "platform/particles/PsbReader.h"
#include "platform/particles/PsbText.h"
#include "platform/particles/PsbWriter.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/SafeFileWriter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Reports its own failure on stderr with the path, so callers only choose the exit status.
bool ReadPsb(const char* path, PsbFile& file)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
    {
        std::fprintf(stderr, "%s: cannot be read\n", path);
        return false;
    }
    std::string error;
    if (!PsbReader::Read({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, file, error))
    {
        std::fprintf(stderr, "%s: refused: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

// The text is parsed and encoded in memory before the output is opened, so a bad input never
// touches an existing effect file.
int Write(const char* textPath, const char* outPath)
{
    std::string text, error;
    PsbFile file;
    if (!ReadWholeFile(textPath, text))
    {
        std::fprintf(stderr, "%s: cannot be read\n", textPath);
        return 1;
    }
    if (!PsbText::Parse(text, file, error))
    {
        std::fprintf(stderr, "%s: %s\n", textPath, error.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = PsbWriter::Write(file);
    // Replaced whole or not at all: a kill or a full disk leaves the old effect file.
    if (!SafeFileWriter::WriteWholeFile(UTF8ToWString(outPath), bytes.data(), bytes.size()))
    {
        std::fprintf(stderr, "%s: cannot be written\n", outPath);
        return 1;
    }
    return 0;
}

// Status 2 marks a wrong command line, apart from the 1 given when a file fails.
int Usage()
{
    std::fprintf(stderr, "usage: psbtool write TEXT OUT.psb | dump FILE.psb | check FILE.psb...\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    // Every command needs at least one path, and this also guards the reads of argv[1] and argv[2]
    // below.
    if (argc < 3)
        return Usage();
    if (std::strcmp(argv[1], "write") == 0 && argc == 4)
        return Write(argv[2], argv[3]);
    // A wrong argument count matches no branch and ends in Usage: dump with two files returns 2
    // and reads neither.
    if (std::strcmp(argv[1], "dump") == 0 && argc == 3)
    {
        PsbFile file;
        if (!ReadPsb(argv[2], file))
            return 1;
        std::fputs(PsbText::Format(file).c_str(), stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "check") == 0)
    {
        // A bad file is counted and the loop goes on, so one run reports them all: of three files
        // with one refused, two print ok and the status is 1.
        int failed = 0;
        for (int i = 2; i < argc; ++i)
        {
            // A new PsbFile for each path keeps one file's contents out of the next read.
            PsbFile file;
            if (ReadPsb(argv[i], file))
                std::printf("%s: ok\n", argv[i]);
            else
                ++failed;
        }
        return failed == 0 ? 0 : 1;
    }
    return Usage();
}
