/*
 * Saves the renderer's front buffer as an image file, under a time-stamped name that no file has
 * yet. The one-argument TakeScreenShot asks the configuration for the format, builds a path from
 * folder and local time, and hands both to the three-argument overload, which reads the frame,
 * crops it in windowed mode and writes it. Folder, time and window geometry come from the
 * callbacks in m_sources where these are set, otherwise from the system and the SDL window.
 * Failures are reported by returning false.
 */
#include "kynrender/KynTakeScreenShot.h"

#include "kynrender/OffscreenRenderer.h"
#include "kynrender/RenderGetScreenSizeMsg.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNUserFolder.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiRenderer.h"
#include "platform/system/SystemFolders.h"
#include "platform/window/SDLWindow.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace
{
// Names are formed in a buffer of the system's path length.
constexpr size_t kMaxPath = 260;
} // namespace

KynTakeScreenShot::KynTakeScreenShot(KYNInterfaceTable& table, SDLWindow* window, Sources sources)
    : m_table(table), m_window(window), m_sources(std::move(sources))
{
}

bool KynTakeScreenShot::IsKnownFormat(int32_t format)
{
    return GetExtension(format) != nullptr;
}

// The single list of accepted formats: IsKnownFormat relies on the nullptr given for anything
// else, so a new case here also makes that format pass both TakeScreenShot checks.
const char* KynTakeScreenShot::GetExtension(int32_t format)
{
    switch (format)
    {
    case NiImageFile::FORMAT_BMP:
        return "bmp";
    case NiImageFile::FORMAT_JPG:
        return "jpg";
    case NiImageFile::FORMAT_PNG:
        return "png";
    case NiImageFile::FORMAT_DDS:
        return "dds";
    case NiImageFile::FORMAT_DIB:
        return "dib";
    case NiImageFile::FORMAT_HDR:
        return "hdr";
    case NiImageFile::FORMAT_PFM:
        return "pfm";
    default:
        return nullptr;
    }
}

// The folder is put directly before "screenshot_", so it must already end in a separator. With n =
// 0 the name has no counter; n = 2 gives, for example, screenshot_2024-03-05_14-07-09_2.png.
std::string KynTakeScreenShot::GetCandidateName(const std::string& folder, const LocalTime& time, uint32_t n,
                                                const char* extension)
{
    char name[kMaxPath];
    int length = 0;
    if (n == 0)
    {
        length =
            std::snprintf(name, sizeof(name), "%sscreenshot_%04d-%02d-%02d_%02d-%02d-%02d.%s", folder.c_str(),
                          time.year, time.month, time.day, time.hour, time.minute, time.second, extension);
    }
    else
    {
        length = std::snprintf(name, sizeof(name), "%sscreenshot_%04d-%02d-%02d_%02d-%02d-%02d_%u.%s",
                               folder.c_str(), time.year, time.month, time.day, time.hour, time.minute,
                               time.second, n, extension);
    }
    // A cut name would lose its counter (every candidate the same) or its extension.
    if (length < 0 || static_cast<size_t>(length) >= sizeof(name))
    {
        return {};
    }
    return name;
}

KynTakeScreenShot::LocalTime KynTakeScreenShot::ReadLocalTime() const
{
    if (m_sources.localTime)
    {
        return m_sources.localTime();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become 2024 and 3.
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string KynTakeScreenShot::GetFolder() const
{
    if (m_sources.folder)
    {
        return m_sources.folder();
    }
    return KYNUserFolder::GetScreenshotFolder(SystemFolders::GetLocalAppDataFolder());
}

// Gives the client area in desktop coordinates, with right and bottom exclusive, plus the desktop
// size. False means there is no open window to ask, and the caller then keeps the whole frame.
bool KynTakeScreenShot::ReadWindow(ScreenRect& client, int32_t& displayWidth, int32_t& displayHeight) const
{
    if (m_sources.window)
    {
        return m_sources.window(client, displayWidth, displayHeight);
    }
    if (m_window == nullptr || !m_window->IsOpen())
    {
        return false;
    }
    int32_t width = 0, height = 0;
    m_window->GetPosition(client.left, client.top);
    m_window->GetClientSize(width, height);
    client.right = client.left + width;
    client.bottom = client.top + height;
    SDLWindow::GetDesktopSize(displayWidth, displayHeight);
    return true;
}

bool KynTakeScreenShot::TakeScreenShot(NiRenderer* renderer)
{
    GetCfgDataMsg configuration;
    // Stored before sending, so that reading the format back yields 0 if no receiver changes it.
    configuration.cfgData.SetInt32(u"SCREENSHOT_FORMAT", 0);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &configuration, KYN_MSG_SITE);
    const int32_t format = configuration.cfgData.GetInt32(u"SCREENSHOT_FORMAT");
    const char* extension = GetExtension(format);
    if (extension == nullptr)
    {
        return false;
    }
    const std::string folder = GetFolder();
    if (folder.empty())
    {
        return false;
    }
    // Read once before the loop, so all candidates share one time stamp and differ only in their
    // counter.
    const LocalTime time = ReadLocalTime();
    // The first name no file has yet; the screenshots of one second are numbered.
    std::string path;
    std::error_code error;
    for (uint32_t n = 0;; ++n)
    {
        path = GetCandidateName(folder, time, n, extension);
        // An empty name means it did not fit; a higher counter would not make it shorter, so the
        // search ends here.
        if (path.empty())
        {
            GetKynLogger().LogNarrow("Screenshot not taken: its name in \"" + folder + "\" is longer than " +
                                         std::to_string(kMaxPath - 1) + " characters",
                                     3);
            return false;
        }
        // The overload with an error code returns false instead of throwing when the file status
        // can't be determined, which also ends the search.
        if (!std::filesystem::exists(path, error))
        {
            break;
        }
    }
    return TakeScreenShot(format, UTF8ToWString(path), renderer);
}

bool KynTakeScreenShot::TakeScreenShot(int32_t format, const std::u16string& path, NiRenderer* renderer)
{
    if (!IsKnownFormat(format) || renderer == nullptr || path.empty())
    {
        return false;
    }
    const unsigned int width = renderer->GetBackend().GetBackBufferWidth();
    const unsigned int height = renderer->GetBackend().GetBackBufferHeight();
    std::vector<uint8_t> frame;
    // The frame must hold exactly four bytes per pixel, e.g. 1920 x 1080 needs 8294400 bytes.
    // Widening to size_t before multiplying keeps the product from wrapping at 32 bits.
    if (width == 0 || height == 0 || !renderer->ReadFrontBuffer(frame) ||
        frame.size() != static_cast<size_t>(width) * height * 4)
    {
        return false;
    }
    RenderGetScreenSizeMsg screen;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &screen, KYN_MSG_SITE);
    ScreenRect client;
    int32_t displayWidth = 0, displayHeight = 0;
    if (screen.windowed != 0 && ReadWindow(client, displayWidth, displayHeight))
    {
        // Only what of the client area lies on the display, as the screen shows it.
        const int32_t left = std::max(client.left, 0) - client.left;
        const int32_t top = std::max(client.top, 0) - client.top;
        const int32_t right = std::min(client.right, displayWidth) - client.left;
        const int32_t bottom = std::min(client.bottom, displayHeight) - client.top;
        // Nothing of the client area is on the display. This must come before the casts below,
        // since a negative right or bottom would become a huge unsigned value.
        if (right <= left || bottom <= top)
        {
            return false;
        }
        unsigned int cropRight = static_cast<unsigned int>(right);
        unsigned int cropBottom = static_cast<unsigned int>(bottom);
        std::vector<uint8_t> clipped =
            NiImageFile::Crop(frame, width, height, static_cast<unsigned int>(left),
                              static_cast<unsigned int>(top), cropRight, cropBottom);
        if (clipped.empty())
        {
            return false;
        }
        return OffscreenRenderer::WriteImageFile(WStringToUTF8(path), format,
                                                 cropRight - static_cast<unsigned int>(left),
                                                 cropBottom - static_cast<unsigned int>(top), clipped);
    }
    // Reached when not windowed, or when the window's geometry could not be read: the frame is
    // written uncropped.
    return OffscreenRenderer::WriteImageFile(WStringToUTF8(path), format, width, height, frame);
}
