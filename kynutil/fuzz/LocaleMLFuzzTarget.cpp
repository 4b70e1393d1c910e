// The locale file (LocaleML), read from a file as the translator reads it.
#include "FuzzInputFile.h"
#include "kynutil/LocaleML.h"
#include "kynutil/LocaleMLImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file("locale.xml");
    LocaleMLImport import;
    ReadLocaleML(file.Write(data, size), import);
    return 0;
}
