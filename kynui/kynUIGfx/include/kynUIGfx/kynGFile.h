#pragma once

#include "kynresmgr2/ResMgrFileData.h"
#include "platform/movie/GFile.h"

#include <string>

// A read-only kit file over a file the resource manager read whole into memory.
class kynGFile : public GFile
{
public:
    // Valid when the path and the data exist and the data is not empty.
    kynGFile(const char* path, NiPointer<ResMgrFileData> data);

    const char* GetFilePath() override { return m_path.c_str(); }
    bool IsValid() override { return m_valid; }
    bool IsWritable() override { return false; }
    int32_t Tell() override { return m_position; }
    int64_t LTell() override { return m_position; }
    int32_t GetLength() override { return m_length; }
    int64_t LGetLength() override { return m_length; }
    int32_t GetErrorCode() override { return 0; }
    int32_t Write(const uint8_t* buffer, int32_t count) override;
    int32_t Read(uint8_t* buffer, int32_t count) override;
    int32_t SkipBytes(int32_t count) override;
    int32_t BytesAvailable() override { return m_length - m_position; }
    bool Flush() override { return true; }
    int32_t Seek(int32_t offset, int32_t origin) override;
    int64_t LSeek(int64_t offset, int32_t origin) override;
    bool ChangeSize(int32_t newSize) override;
    int32_t CopyFromStream(GFile* source, int32_t byteSize) override;
    // Later reads read nothing.
    bool Close() override;

private:
    std::string m_path;
    NiPointer<ResMgrFileData> m_data;
    int32_t m_length = 0;
    // Always within [0, length], whatever offsets the kit seeks to.
    int32_t m_position = 0;
    bool m_valid = false;
};
