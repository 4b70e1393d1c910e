/*
 * Turns an image url from a movie into an image resource. The text after the first "//" decides
 * the route: a DDS file name goes through the file opener and the DDS reader, and another name
 * goes to the UI image set. A url without "//" gives null without a log line, while failures on
 * the DDS route are logged.
 */
#include "kynUIGfx/kynGFxImageLoader.h"

#include "kynUIGfx/UIImageSet.h"

#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiDDSReader.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// More than four characters, the last four ".dds" in either case.
bool NamesDDSFile(const std::string& path)
{
    if (path.size() <= 4)
        return false;
    const char* tail = path.c_str() + path.size() - 4;
    // The casts matter because tolower is undefined for a negative char, which a non-ASCII byte
    // can be.
    return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'd' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 'd' &&
           std::tolower(static_cast<unsigned char>(tail[3])) == 's';
}

NiPixelDataPtr ReadAll(GFile& file)
{
    const int32_t length = file.GetLength();
    if (length <= 0)
        return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    const int32_t read = file.Read(bytes.data(), length);
    // Only the bytes really read are decoded; a negative count becomes 0 rather than a huge
    // size_t.
    return NiDDSReader::Read(bytes.data(), static_cast<size_t>(read > 0 ? read : 0));
}
} // namespace

GFxImageResourcePtr kynGFxImageLoader::LoadImage(const char* url)
{
    const char* slashes = url != nullptr ? std::strstr(url, "//") : nullptr;
    if (slashes == nullptr)
        return nullptr;
    const std::string path = slashes + 2;
    if (!NamesDDSFile(path))
    {
        return m_images != nullptr ? m_images->GetImageResource(path.c_str(), m_renderer) : nullptr;
    }
    GFilePtr file = m_opener != nullptr ? m_opener->OpenFile(path.c_str(), 33, 438) : nullptr;
    if (file == nullptr)
    {
        GetKynLogger().Log(KynFormat(u".dds file failed to open or is null %S\n", path.c_str()).c_str(), 3);
        return nullptr;
    }
    NiPixelDataPtr image = ReadAll(*file);
    file->Close();
    if (image == nullptr)
    {
        // The kit's reader refuses what is not a DDS image it can decode; the movie gets no image.
        GetKynLogger().Log(KynFormat(u".dds file could not be read %S\n", path.c_str()).c_str(), 3);
        return nullptr;
    }
    return GFxImageResourcePtr(new GFxImageResource(image));
}
