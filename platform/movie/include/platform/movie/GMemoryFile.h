#pragma once

#include "platform/movie/GFile.h"

#include <string>

// A read-only kit file over bytes in memory that a reference-counted owner keeps alive. Every seek stays
// inside the file, so reads and skips never run past either end whatever offsets the kit passes.
class GMemoryFile : public GFile
{
public:
    // Valid when there are bytes to read.
    GMemoryFile(std::string path, const uint8_t* data, int32_t length, NiPointer<NiRefObject> owner);

    const char* GetFilePath() override { return m_path.c_str(); }
    bool IsValid() override { return m_valid; }
    bool IsWritable() override { return false; }
    int32_t Tell() override { return m_position; }
    int64_t LTell() override { return m_position; }
    int32_t GetLength() override { return m_length; }
    int64_t LGetLength() override { return m_length; }
    int32_t GetErrorCode() override { return 0; }
    int32_t Write(const uint8_t*, int32_t) override { return 0; }
    // At most what remains; nothing once closed.
    int32_t Read(uint8_t* buffer, int32_t count) override;
    int32_t SkipBytes(int32_t count) override;
    int32_t BytesAvailable() override { return m_length - m_position; }
    bool Flush() override { return true; }
    int32_t Seek(int32_t offset, int32_t origin) override
    {
        return static_cast<int32_t>(LSeek(offset, origin));
    }
    // Origin 0 from the start, 1 from here, 2 back from the end; the place is kept within [0, length].
    int64_t LSeek(int64_t offset, int32_t origin) override;
    bool ChangeSize(int32_t) override { return false; }
    int32_t CopyFromStream(GFile*, int32_t) override { return 0; }
    // Later reads read nothing.
    bool Close() override;

protected:
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
    const uint8_t* m_data;
    int32_t m_length;
    NiPointer<NiRefObject> m_owner;
    int32_t m_position = 0;
    bool m_valid;
};
