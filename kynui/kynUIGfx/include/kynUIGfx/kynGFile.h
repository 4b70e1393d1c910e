#pragma once

#include "kynresmgr2/ResMgrFileData.h"
#include "platform/movie/GMemoryFile.h"

// A read-only kit file over a file the resource manager read whole into memory; writing, resizing and copying
// into it are refused with a log line, and reading it invalid (empty, or closed) logs too.
class kynGFile : public GMemoryFile
{
public:
    // Valid when the path and the data exist and the data is not empty.
    kynGFile(const char* path, NiPointer<ResMgrFileData> data);

    int32_t Write(const uint8_t* buffer, int32_t count) override;
    int32_t Read(uint8_t* buffer, int32_t count) override;
    bool ChangeSize(int32_t newSize) override;
    int32_t CopyFromStream(GFile* source, int32_t byteSize) override;
};
