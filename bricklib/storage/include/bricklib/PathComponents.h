#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/String.h"

namespace BRIK
{

// Path texts of the virtual file system: names separated by "/", wildcards "*" in a listing pattern.
class PathComponents
{
public:
    using List = BasicArray<String>;

    // Each "/" ends a component (empty ones too); the rest after the last "/" only when not empty.
    static List Split(const String& text);
    // Drops "." and folds "name/.."; what cannot be folded stays at the front as "..".
    static void Normalize(List& components);
    // "*" stands for any run; every other character matches itself without regard to case. Each segment
    // takes its leftmost occurrence, without backtracking.
    static bool MatchWildcard(const String& name, const String& pattern);

    // head, "/" when head is not empty, then name: the full-path form of the file system.
    static String Join(const String& head, const String& name);

    static bool IsDot(const String& component);
    static bool IsDotDot(const String& component);
};

} // namespace BRIK
