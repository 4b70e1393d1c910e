/*
 * Serves bytes already loaded by the resource manager as a read-only movie file. Construction
 * hands them to the in-memory base, reads pass through after a validity check, and writing,
 * resizing and copying in are logged and refused.
 */
#include "kynUIGfx/kynGFile.h"

#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"

namespace
{
void LogRefusal(const char16_t* format, const std::string& path)
{
    GetKynLogger().Log(KynFormat(format, path.c_str()).c_str(), 3);
}

const uint8_t* DataOf(const char* path, const NiPointer<ResMgrFileData>& data)
{
    return path != nullptr && data != nullptr ? data->GetData() : nullptr;
}
} // namespace

// The base gets a counted reference to the data beside the raw pointer, so the bytes do not depend
// on the caller keeping its own. A null path gives a null buffer even when data exists.
kynGFile::kynGFile(const char* path, NiPointer<ResMgrFileData> data)
    : GMemoryFile(path != nullptr ? path : "", DataOf(path, data), data != nullptr ? data->GetSize() : 0,
                  NiPointer<NiRefObject>(data.data()))
{
}

int32_t kynGFile::Read(uint8_t* buffer, int32_t count)
{
    if (!IsValid())
    {
        LogRefusal(u"Whoa, trying to Read() a kynGFile that is invalid: %S", GetPath());
        return 0;
    }
    return GMemoryFile::Read(buffer, count);
}

int32_t kynGFile::Write(const uint8_t*, int32_t)
{
    LogRefusal(u"Trying to Write() on kynGFile %S", GetPath());
    return 0;
}

bool kynGFile::ChangeSize(int32_t)
{
    LogRefusal(u"Trying to ChangeSize() on kynGFile %S", GetPath());
    return false;
}

int32_t kynGFile::CopyFromStream(GFile*, int32_t)
{
    LogRefusal(u"Trying to CopyFromStream() on kynGFile %S", GetPath());
    return 0;
}
