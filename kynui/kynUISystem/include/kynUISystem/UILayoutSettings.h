#pragma once

#include "kynUISystem/UILayoutFrame.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The UI layout: for each named frame (a Flash scene's name) its size, anchors and background, read from the
// front end's and the game's layout files and merged by lower-case name.
class UILayoutSettings
{
public:
    static constexpr const char* kFrontEndFile = "UI/frontend/BGUISettings.xml";
    static constexpr const char* kGameFile = "UISettings.xml";
    // Deeper documents are refused before they are parsed: TinyXML parses by recursion.
    static constexpr int32_t kMaxDepth = 64;

    // The process-wide settings, created and loaded on first use.
    static UILayoutSettings& Instance();

    // With the front end's file first; false (and the game's file unread) when that one fails.
    bool Load(bool withFrontEnd);
    // One layout file merged into the frames; false when it cannot be read or is no layout document.
    bool ParseFile(const std::string& path);
    bool ParseText(std::string_view text);

    // The frame of that name whatever its case, or the default frame under the given name.
    UILayoutFrame GetFrame(const std::string& name) const;
    size_t GetFrameCount() const { return frames.size(); }

    // "None" 0 ... "Invalid" 7, case-sensitive; -1 for any other text.
    static int32_t GetAnchorMode(const char* text);

private:
    std::map<std::string, UILayoutFrame> frames;
};
