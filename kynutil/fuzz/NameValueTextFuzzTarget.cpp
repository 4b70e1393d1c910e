// The text form of a name/value set ("key=code:value" pieces), as settings and server answers carry it, read
// from UTF-8 bytes and written back.
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = UTF8BytesToWString(reinterpret_cast<const char*>(data), size);
    KynNameValue set;
    set.ParseText(text.c_str());
    set.WriteText();
    return 0;
}
