/*
 * Hands out the arc and quick-build settings, each built once on its first call and shared by
 * reference afterwards.
 */
#include "kyngame/components/building/BrickVisualizationSettings.h"

const BrickVisualizationSettings& BrickVisualizationSettings::Arc()
{
    static const BrickVisualizationSettings settings{"arc_settings.txt"};
    return settings;
}

const BrickVisualizationSettings& BrickVisualizationSettings::QuickBuild()
{
    static const BrickVisualizationSettings settings{"qb_settings.txt"};
    return settings;
}
