#pragma once

#include "kyncamera/CameraCalcAspectAndFOV.h"
#include "kyncamera/CameraGetBaseFOVMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynrender/ResizeScreenMsg.h"
#include "kynui/UIOnResize.h"

#include <cstdint>

// A new screen size, as the window procedure after a drag and the render interface in full screen tell it:
// the terrain is rebuilt, the screen resized and, when it was, the UI and the active camera follow.
inline void SendScreenResizeNotices(KYNInterfaceTable& table, int32_t width, int32_t height)
{
    LevelTerrainDirty terrain;
    terrain.allChunks = true;
    terrain.blendMapChanged = true;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &terrain, KYN_MSG_SITE);
    ResizeScreenMsg resize;
    resize.width = static_cast<uint16_t>(width);
    resize.height = static_cast<uint16_t>(height);
    table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &resize, KYN_MSG_SITE);
    if (!resize.resized)
    {
        return;
    }
    UIOnResize uiResize;
    uiResize.width = resize.width;
    uiResize.height = resize.height;
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &uiResize, KYN_MSG_SITE);
    CameraGetBaseFOVMsg baseFov;
    baseFov.cameraIndex = -1;
    if (table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &baseFov, KYN_MSG_SITE))
    {
        CameraCalcAspectAndFOV aspect;
        aspect.cameraIndex = -1;
        aspect.baseFieldOfView = baseFov.baseFieldOfView;
        aspect.width = static_cast<float>(width);
        aspect.height = static_cast<float>(height);
        table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &aspect, KYN_MSG_SITE);
    }
}
