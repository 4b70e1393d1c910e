#pragma once

#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

// Four-part version number of the library's documents, read from and printed as dotted decimal text.
struct Version
{
    Version() = default;
    Version(uint32_t major_, uint32_t minor_, uint32_t release_ = 0, uint32_t build_ = 0)
        : major(major_), minor(minor_), release(release_), build(build_)
    {
    }

    // Parts the text does not reach keep their values; parts read before a failure keep theirs too.
    bool Parse(const String& text, uint32_t& position);
    bool Parse(const String& text);
    // Trailing zero parts are left out: 1.2.0.0 is "1.2", 0.0.0.0 is "0".
    void AppendText(String& text) const;
    String ToText() const;

    bool operator<(const Version& other) const;
    bool operator<=(const Version& other) const;
    bool operator==(const Version& other) const = default;

    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t release = 0;
    uint32_t build = 0;
};

} // namespace BRIK
