#include "bricklib/PathComponents.h"

namespace BRIK
{

PathComponents::List PathComponents::Split(const String& text)
{
    List components;
    text.Split(u'/', components);
    return components;
}

String PathComponents::Join(const String& head, const String& name)
{
    String joined = head;
    if (!joined.IsEmpty())
        joined.Append(u'/');
    joined += name;
    return joined;
}

bool PathComponents::IsDot(const String& component)
{
    return component.GetLength() == 1 && component.CharAt(0) == u'.';
}

bool PathComponents::IsDotDot(const String& component)
{
    return component.GetLength() == 2 && component.CharAt(0) == u'.' && component.CharAt(1) == u'.';
}

void PathComponents::Normalize(List& components)
{
    List kept;
    for (const String& component : components)
    {
        if (IsDot(component))
            continue;
        if (IsDotDot(component) && !kept.empty() && !IsDotDot(kept.back()))
        {
            kept.pop_back();
            continue;
        }
        kept.push_back(component);
    }
    components.swap(kept);
}

bool PathComponents::MatchWildcard(const String& name, const String& pattern)
{
    const uint32_t nameLength = name.GetLength();
    const uint32_t patternLength = pattern.GetLength();
    // Cut the pattern into literal segments at each "*".
    uint32_t segmentStart = 0;
    uint32_t position = 0; // in the name, after the last placed segment
    bool first = true;
    bool lastWasStar = false;
    while (true)
    {
        int32_t star = pattern.Find(u'*', segmentStart);
        const uint32_t segmentEnd = star < 0 ? patternLength : static_cast<uint32_t>(star);
        const uint32_t segmentLength = segmentEnd - segmentStart;
        const char16_t* segment = pattern.GetBuffer() + segmentStart;
        if (first)
        {
            if (!name.EqualsNoCase(0, segmentLength, segment, segmentLength) && segmentLength != 0)
                return false;
            if (segmentLength > nameLength)
                return false;
            position = segmentLength;
            first = false;
        }
        else if (segmentLength != 0)
        {
            const int32_t found = name.FindNoCase(segment, position, segmentLength);
            if (found < 0)
                return false;
            position = static_cast<uint32_t>(found) + segmentLength;
        }
        if (star < 0)
        {
            lastWasStar = false;
            break;
        }
        lastWasStar = true;
        segmentStart = segmentEnd + 1;
        if (segmentStart >= patternLength)
            break;
    }
    return lastWasStar || position == nameLength;
}

} // namespace BRIK
