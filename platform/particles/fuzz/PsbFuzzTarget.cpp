// Reads fuzzed bytes as an emitter description; whatever is accepted must write and read back the same.
#include "platform/particles/PsbReader.h"
#include "platform/particles/PsbText.h"
#include "platform/particles/PsbWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PsbFile file;
    std::string error;
    if (!PsbReader::Read({data, size}, file, error))
        return 0;
    std::vector<uint8_t> bytes = PsbWriter::Write(file);
    PsbFile again;
    if (!PsbReader::Read(bytes, again, error) || PsbText::Format(again) != PsbText::Format(file))
        std::abort();
    return 0;
}
