#pragma once

// The tunables of the brick visualisations, each set bound to its settings file ("arc_settings.txt" for the
// arc, "qb_settings.txt" for the fade-up and the swirl). No file is read: every value is the fixed default
// such a file would override. Made on first use.
struct BrickVisualizationSettings
{
    const char* fileName = "";
    // The ease of a brick's flight (gain).
    float flightGain = 0.35f;
    // The height and sharpness of the arc a brick flies along.
    float arcHeight = 8.0f;
    float arcPower = 2.5f;
    // An idle brick farther than twice this from the pile is put back on it.
    float idleRadius = 5.0f;

    static const BrickVisualizationSettings& Arc();
    static const BrickVisualizationSettings& QuickBuild();
};
