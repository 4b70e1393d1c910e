#pragma once

#include "KVAudioCommon/KVAudioFile.h"

#include <cstddef>
#include <cstdint>

namespace KVAudio
{
// A data file that refuses every write after the first so many bytes, as a full disk does.
class FillingFile : public CKVAudioFile
{
public:
    explicit FillingFile(size_t room) : m_room(room) {}

protected:
    bool WriteFile(const void* buffer, uint32_t size) override
    {
        if (size > m_room)
            return false;
        m_room -= size;
        return CKVAudioFile::WriteFile(buffer, size);
    }

private:
    size_t m_room;
};
} // namespace KVAudio
