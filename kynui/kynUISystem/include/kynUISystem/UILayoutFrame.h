#pragma once

#include <cstdint>
#include <string>

// One anchor of a layout frame: a point on the frame itself or on its reference (the screen or another
// frame).
struct UILayoutAnchor
{
    // What the anchor is relative to.
    static constexpr int32_t kScreen = 0;
    static constexpr int32_t kFrame = 1;
    static constexpr int32_t kSelf = 2;
    static constexpr int32_t kNotSet = 3;

    int32_t kind = kNotSet;
    // The other frame's name as written; empty unless kind is kFrame.
    std::string relativeTo;
    int32_t xMode = 6;
    int32_t yMode = 6;
    int32_t xPercent = 0;
    int32_t yPercent = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;

    // An anchor of that kind with every other field at its default.
    static UILayoutAnchor OfKind(int32_t kind)
    {
        UILayoutAnchor anchor;
        anchor.kind = kind;
        return anchor;
    }

    bool operator==(const UILayoutAnchor& other) const = default;
};

// Where and how large a Flash scene is drawn: a size, the anchor on the frame and the one on its reference,
// and whether its background shows.
struct UILayoutFrame
{
    // Width and height: "default" (take it from the movie or the reference) and "screen".
    static constexpr int32_t kDefaultSize = -1;
    static constexpr int32_t kScreenSize = -2;

    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    bool backgroundVisible = false;
    UILayoutAnchor selfAnchor = UILayoutAnchor::OfKind(UILayoutAnchor::kSelf);
    UILayoutAnchor refAnchor = UILayoutAnchor::OfKind(UILayoutAnchor::kNotSet);

    bool operator==(const UILayoutFrame& other) const = default;
};
