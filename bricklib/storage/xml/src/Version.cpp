/*
 * Reads, prints and compares versions part by part, in the order major, minor, release, build.
 */
#include "bricklib/Version.h"

namespace BRIK
{

bool Version::Parse(const String& text, uint32_t& position)
{
    uint32_t* parts[] = {&major, &minor, &release, &build};
    for (uint32_t i = 0; i < 4; ++i)
    {
        if (!text.ParseUInt32(*parts[i], position))
            return false;
        // Success ends at the first character that is no dot, or after four parts: "1.2.3.4.5"
        // leaves position on the last dot. A dot that is passed demands another number.
        if (i == 3 || position >= text.GetLength() || text.CharAt(position) != u'.')
            return true;
        ++position;
    }
    return true;
}

bool Version::Parse(const String& text)
{
    uint32_t position = 0;
    return Parse(text, position);
}

void Version::AppendText(String& text) const
{
    text.FromInt(major);
    if (minor == 0 && release == 0 && build == 0)
        return;
    text.Append(u'.');
    text.FromInt(minor);
    if (release == 0 && build == 0)
        return;
    text.Append(u'.');
    text.FromInt(release);
    if (build == 0)
        return;
    text.Append(u'.');
    text.FromInt(build);
}

String Version::ToText() const
{
    String text;
    AppendText(text);
    return text;
}

bool Version::operator<(const Version& other) const
{
    const uint32_t a[] = {major, minor, release, build};
    const uint32_t b[] = {other.major, other.minor, other.release, other.build};
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

bool Version::operator<=(const Version& other) const
{
    return !(other < *this);
}

} // namespace BRIK
