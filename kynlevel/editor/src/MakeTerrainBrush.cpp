/*
 * Creates the terrain brush for a function number from 0 to 5 and passes its ownership to the
 * caller. Other numbers give null, which the caller must check for; the scene manager is used only
 * by the scene brush.
 */
#include "kynlevel/editor/AlphaBrush.h"
#include "kynlevel/editor/ColorBrush.h"
#include "kynlevel/editor/FlairBrush.h"
#include "kynlevel/editor/HeightFieldBrush.h"
#include "kynlevel/editor/SceneBrush.h"
#include "kynlevel/editor/ShadowBrush.h"

std::unique_ptr<QMBrush> MakeTerrainBrush(int32_t function, QMSceneManager* scenes)
{
    switch (function)
    {
    case 0:
        return std::make_unique<HeightFieldBrush>();
    case 1:
        return std::make_unique<ColorBrush>();
    case 2:
        return std::make_unique<AlphaBrush>();
    case 3:
        return std::make_unique<FlairBrush>();
    case 4:
        return std::make_unique<SceneBrush>(scenes);
    case 5:
        return std::make_unique<ShadowBrush>();
    default:
        return nullptr;
    }
}
