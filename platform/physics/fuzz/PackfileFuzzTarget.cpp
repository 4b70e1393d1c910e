// Reads fuzzed bytes as a physics file; whatever loads must write and read back.
#include "platform/physics/hkBinaryPackfileReader.h"
#include "platform/physics/hkBinaryPackfileWriter.h"
#include "platform/physics/hkRootLevelContainer.h"
#include "platform/physics/hkStreamWriter.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Must outlive the save below: it keeps alive the block that owns root, and the writer takes
    // no reference.
    hkBinaryPackfileReader reader;
    if (!reader.loadEntireFile(hkMemoryStreamReader(data, size)))
        return 0;
    const hkReferencedObject* root = reader.getContents(hkRootLevelContainer::kClassName);
    if (root == nullptr)
        return 0;
    hkBinaryPackfileWriter writer;
    writer.setContents(root, hkRootLevelContainer::kClassName);
    std::vector<uint8_t> bytes;
    hkArrayStreamWriter stream(bytes);
    // Refused input has already returned 0, so a failure from here on is the kit's own, and the
    // abort makes the fuzzer report the input as a crash.
    if (!writer.save(stream, hkBinaryPackfileWriter::Options()))
        std::abort();
    hkBinaryPackfileReader again;
    // Only loading is checked; the two contents are not compared.
    if (!again.loadEntireFile(hkMemoryStreamReader(bytes.data(), bytes.size())))
        std::abort();
    return 0;
}
