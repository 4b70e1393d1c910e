// Hostile version-5 model files: read, then write what was read and read that again.
#include "bricklib/ModelLoaderQBXML5.h"
#include "bricklib/ModelSaverQBXML5.h"
#include "bricklib/Utf8Text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    BRIK::RefPointer<BRIK::ModelLoaderQBXML5> loader(new BRIK::ModelLoaderQBXML5());
    BRIK::RefPointer<BRIK::StorageScene2> model(new BRIK::StorageScene2());
    // Only a model that loaded goes on to the writer; a refused input ends here.
    if (!loader->Load(BRIK::AString(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)), *model,
                      0))
        return 0;
    BRIK::RefPointer<BRIK::ModelSaverQBXML5> saver(new BRIK::ModelSaverQBXML5());
    saver->BuildDocument(*model);
    BRIK::RefPointer<BRIK::StorageScene2> again(new BRIK::StorageScene2());
    // Load takes bytes, so the saver's String is encoded first. The same loader reads both times,
    // so whatever state the first load left in it meets the second; the target is fresh and the
    // result is ignored.
    loader->Load(BRIK::Utf8Text::Encode(saver->GetOutputText()), *again, 0);
    return 0;
}
