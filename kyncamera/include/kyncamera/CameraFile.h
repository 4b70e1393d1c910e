#pragma once

#include "platform/engine/NiPoint3.h"

#include <string>
#include <string_view>

// The text of a saved camera: the format version, the position, the three axes and the horizontal field of
// view, one value group per line in six significant digits.
class CameraFile
{
public:
    struct Pose
    {
        int32_t version = 1;
        NiPoint3 position;
        NiPoint3 forward;
        NiPoint3 right;
        NiPoint3 up;
        float fieldOfView = 0.0f;
    };

    // A saved camera is a few dozen bytes: only the beginning of a larger file is read.
    static constexpr size_t kMaxFileBytes = 4096;

    static std::string Format(const Pose& pose);
    // The integer and the thirteen numbers in file order, whitespace-separated; from the first one missing,
    // malformed or not finite on, the values are 0. What follows them is not read. True when all fourteen
    // were read.
    static bool Parse(std::string_view text, Pose& pose);
    // A name that stays one file inside the saved-camera folder: no separators, no control characters.
    static bool IsSafeName(std::u16string_view name);
    // The chat line for a save whose file would not open: only a denied open of a file that is already
    // there says it is read-only; a denied folder or any other error is a plain failure.
    static std::u16string_view SaveFailureText(int openError, bool targetExists);
};
