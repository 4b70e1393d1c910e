#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KYNInterfaceTable;
class NiRenderer;
class SDLWindow;

// The player's screenshots and the end-of-frame capture: what the screen shows (the last presented frame, UI
// included), only the window's client area on the screen when windowed, saved as an image file. Screenshots
// of the input action go to the user's screenshot folder under a time-stamped name that never overwrites an
// earlier file.
class KynTakeScreenShot
{
public:
    struct LocalTime
    {
        int32_t year = 0;
        int32_t month = 0;
        int32_t day = 0;
        int32_t hour = 0;
        int32_t minute = 0;
        int32_t second = 0;
    };
    // A rectangle in screen coordinates, right and bottom outside it.
    struct ScreenRect
    {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };
    // What the capture reads of the system; each empty one is the system's own.
    struct Sources
    {
        // The local date and time, read once per screenshot.
        std::function<LocalTime()> localTime;
        // The folder the screenshots go to, ending in a separator; the user's screenshot folder by default.
        std::function<std::string()> folder;
        // The main window's client area on the screen and the display's size; false without a window.
        std::function<bool(ScreenRect& client, int32_t& displayWidth, int32_t& displayHeight)> window;
    };

    KynTakeScreenShot(KYNInterfaceTable& table, SDLWindow* window, Sources sources);

    // The input action's screenshot in the format of SCREENSHOT_FORMAT, under the first free name.
    bool TakeScreenShot(NiRenderer* renderer);
    // Captures and saves to the path; false (nothing written) for a refused format code, no renderer, a frame
    // that cannot be read or a file that cannot be written.
    bool TakeScreenShot(int32_t format, const std::u16string& path, NiRenderer* renderer);

    // Codes 0 BMP, 1 JPEG, 3 PNG, 4 DDS, 6 DIB, 7 HDR and 8 PFM; TGA (2), PPM (5) and every other code are
    // refused.
    static bool IsKnownFormat(int32_t format);
    static const char* GetExtension(int32_t format);
    // Candidate n of a time: "screenshot_YYYY-MM-DD_hh-mm-ss.ext", from 1 on with "_n" before the extension;
    // empty when the whole path would not fit in 259 characters.
    static std::string GetCandidateName(const std::string& folder, const LocalTime& time, uint32_t n,
                                        const char* extension);

private:
    LocalTime ReadLocalTime() const;
    std::string GetFolder() const;
    bool ReadWindow(ScreenRect& client, int32_t& displayWidth, int32_t& displayHeight) const;

    KYNInterfaceTable& m_table;
    SDLWindow* m_window;
    Sources m_sources;
};
