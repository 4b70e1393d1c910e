/*
 * Opens the client's window from its configuration. One request, filled with fallback values, goes
 * to the configuration interface, and what it holds afterwards decides the geometry, the title and
 * the framebuffer format. The result of that send is not looked at, so a value nobody replaces is
 * used as set here. The splash picture comes last, as it needs the created window.
 */
#include "client/KYNClientWindow.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNDefaultScreenSize.h"
#include "client/KYNSurfaceFormat.h"
#include "client/KYNWindowGeometry.h"
#include "client/SetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynStringConvert.h"
#include "platform/window/SDLWindow.h"

bool KYNClientWindow::Create(KYNInterfaceTable& table, SDLWindow& window, const std::string& splashPath)
{
    GetCfgDataMsg request;
    request.cfgData.SetUInt32(u"WINDOWED", 1u);
    request.cfgData.SetUInt32(u"WIDTH", KYNDefaultScreenSize::kWidth);
    request.cfgData.SetUInt32(u"HEIGHT", KYNDefaultScreenSize::kHeight);
    request.cfgData.SetWString(u"VERSION", u"(Unknown Version)");
    // The renderer's device options that only the window can honour: its framebuffer is made with it.
    request.cfgData.SetUInt32(u"MULTISAMPLING", 0u);
    request.cfgData.SetUInt32(u"DEPTHFORMAT", 0u);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);

    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    SDLWindow::GetDesktopSize(desktopWidth, desktopHeight);
    bool writeBack = false;
    const SDLWindow::Geometry geometry = KYNWindowGeometry::Compute(
        request.cfgData.GetUInt32(u"WINDOWED"), request.cfgData.GetUInt32(u"WIDTH"),
        request.cfgData.GetUInt32(u"HEIGHT"), desktopWidth, desktopHeight, writeBack);
    // Compute asks for this when WINDOWED is 2 and the desktop size is known. The desktop's size
    // then replaces the configured one, so it is stored for whoever reads WIDTH and HEIGHT later.
    if (writeBack)
    {
        SetCfgDataMsg store;
        store.cfgData.SetUInt32(u"WIDTH", static_cast<uint32_t>(geometry.width));
        store.cfgData.SetUInt32(u"HEIGHT", static_cast<uint32_t>(geometry.height));
        table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &store, KYN_MSG_SITE);
    }
    const std::string title = "Tessar - " + WStringToUTF8(request.cfgData.GetWString(u"VERSION"));
    const SDLGLPresenter::SurfaceFormat surface = KYNSurfaceFormat::FromDeviceOptions(
        request.cfgData.GetUInt32(u"MULTISAMPLING"), request.cfgData.GetUInt32(u"DEPTHFORMAT"));
    // On failure nothing is undone here: a size written back above stays in the configuration.
    if (!window.Create(title, geometry, KYNWindowGeometry::kMinWidth, KYNWindowGeometry::kMinHeight, surface))
    {
        return false;
    }
    window.ShowSplashBitmap(splashPath);
    return true;
}
