#include "kynUIGfx/kynGFile.h"

#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cstring>

namespace
{
void LogRefusal(const char16_t* format, const std::string& path)
{
    GetKynLogger().Log(KynFormat(format, path.c_str()).c_str(), 3);
}
} // namespace

kynGFile::kynGFile(const char* path, NiPointer<ResMgrFileData> data)
    : m_path(path != nullptr ? path : ""), m_data(std::move(data))
{
    m_length = m_data != nullptr ? m_data->GetSize() : 0;
    m_valid = path != nullptr && m_data != nullptr && m_length > 0;
}

int32_t kynGFile::Read(uint8_t* buffer, int32_t count)
{
    if (!m_valid)
    {
        LogRefusal(u"Whoa, trying to Read() a kynGFile that is invalid: %S", m_path);
        return 0;
    }
    const int32_t copied = std::clamp(count, 0, m_length - m_position);
    if (copied > 0 && buffer != nullptr)
    {
        std::memcpy(buffer, m_data->GetData() + m_position, static_cast<size_t>(copied));
        m_position += copied;
        return copied;
    }
    return 0;
}

int32_t kynGFile::SkipBytes(int32_t count)
{
    const int32_t skipped = std::clamp(count, 0, m_length - m_position);
    m_position += skipped;
    return skipped;
}

int32_t kynGFile::Seek(int32_t offset, int32_t origin)
{
    return static_cast<int32_t>(LSeek(offset, origin));
}

int64_t kynGFile::LSeek(int64_t offset, int32_t origin)
{
    // In 64 bits, so no offset the kit passes can overflow before the clamp.
    int64_t target = m_position;
    if (origin == Seek_Set)
        target = offset;
    else if (origin == Seek_Cur)
        target = int64_t(m_position) + offset;
    else if (origin == Seek_End)
        target = int64_t(m_length) - offset;
    m_position = static_cast<int32_t>(std::clamp<int64_t>(target, 0, m_length));
    return m_position;
}

int32_t kynGFile::Write(const uint8_t*, int32_t)
{
    LogRefusal(u"Trying to Write() on kynGFile %S", m_path);
    return 0;
}

bool kynGFile::ChangeSize(int32_t)
{
    LogRefusal(u"Trying to ChangeSize() on kynGFile %S", m_path);
    return false;
}

int32_t kynGFile::CopyFromStream(GFile*, int32_t)
{
    LogRefusal(u"Trying to CopyFromStream() on kynGFile %S", m_path);
    return 0;
}

bool kynGFile::Close()
{
    m_valid = false;
    return false;
}
