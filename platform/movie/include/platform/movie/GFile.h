#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>

// The movie kit's file: what the kit reads movies, fonts and images through. Files are reference counted; the
// kit releases one when it has read what it needs.
class GFile : public NiRefObject
{
public:
    // Open flags and the seek origins the kit passes.
    enum OpenFlags
    {
        Open_Read = 1,
        Open_Write = 2,
        Open_ReadWrite = 3,
        Open_Truncate = 4,
        Open_Create = 8,
        Open_Buffered = 32,
    };
    enum SeekOrigin
    {
        Seek_Set = 0,
        Seek_Cur = 1,
        Seek_End = 2,
    };

    virtual const char* GetFilePath() = 0;
    virtual bool IsValid() = 0;
    virtual bool IsWritable() = 0;
    virtual int32_t Tell() = 0;
    virtual int64_t LTell() = 0;
    virtual int32_t GetLength() = 0;
    virtual int64_t LGetLength() = 0;
    virtual int32_t GetErrorCode() = 0;
    virtual int32_t Write(const uint8_t* buffer, int32_t count) = 0;
    virtual int32_t Read(uint8_t* buffer, int32_t count) = 0;
    virtual int32_t SkipBytes(int32_t count) = 0;
    virtual int32_t BytesAvailable() = 0;
    virtual bool Flush() = 0;
    virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
    virtual int64_t LSeek(int64_t offset, int32_t origin) = 0;
    virtual bool ChangeSize(int32_t newSize) = 0;
    virtual int32_t CopyFromStream(GFile* source, int32_t byteSize) = 0;
    virtual bool Close() = 0;
};
using GFilePtr = NiPointer<GFile>;
