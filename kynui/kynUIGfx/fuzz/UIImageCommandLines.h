#pragma once

#include "kynUIGfx/UIImageSet.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Runs fuzzed bytes as the movies' image commands: lines of "create", "update" or "delete" and a command
// text, each followed by an appearance notice and a frame; afterEach sees every line's verb and command.
inline void
RunImageCommandLines(UIImageSet& images, const uint8_t* data, size_t size,
                     const std::function<void(std::string_view verb, const std::string& command)>& afterEach)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t space = line.find(' ');
        const std::string_view verb = line.substr(0, space);
        const std::string command(space == std::string_view::npos ? std::string_view()
                                                                  : line.substr(space + 1));
        if (verb == "create")
            images.Create(command);
        else if (verb == "update")
            images.Update(command);
        else if (verb == "delete")
            images.Delete(command);
        images.NotifyAppearanceChanged(1, command);
        images.UpdateAll(0.0f, 0.016f);
        afterEach(verb, command);
    }
}
