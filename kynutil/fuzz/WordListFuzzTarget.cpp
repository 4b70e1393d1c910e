// A word-list file of the restricted chat mode: stems and their affix flags, expanded into words.
#include "FuzzInputFile.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/WordList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file("words.txt");
    WordList words;
    if (words.LoadFile(UTF8ToWString(file.Write(data, size))))
    {
        std::vector<std::u16string> suggestions;
        words.Suggest(u"a", 8, suggestions);
    }
    return 0;
}
