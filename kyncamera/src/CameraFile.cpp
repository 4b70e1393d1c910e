/*
 * Turns a camera pose into plain text and back: a version, then four points of three numbers and
 * the field of view, thirteen floats in all. The text carries no labels, so Format and Parse must
 * keep the same order. The remaining functions test the characters of a file name and pick the
 * text for a failed save.
 */
#include "kyncamera/CameraFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <iterator>
#include <locale>
#include <sstream>

namespace
{
void SkipSpace(std::string_view text, size_t& at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
    {
        ++at;
    }
}

// Accepts one leading plus, which from_chars itself rejects. On failure out keeps its value,
// although at has already moved past the white space.
bool ReadFloat(std::string_view text, size_t& at, float& out)
{
    SkipSpace(text, at);
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
    {
        ++begin;
    }
    float value = 0.0f;
    const auto [next, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || !std::isfinite(value))
    {
        return false;
    }
    at = static_cast<size_t>(next - text.data());
    out = value;
    return true;
}

void WritePoint(std::ostringstream& out, const NiPoint3& p)
{
    out << p.x << ' ' << p.y << ' ' << p.z << '\n';
}
} // namespace

std::string CameraFile::Format(const Pose& pose)
{
    std::ostringstream out;
    // The classic locale writes a dot as decimal point and no digit grouping, which is the form
    // from_chars reads back.
    out.imbue(std::locale::classic());
    out << pose.version << '\n';
    WritePoint(out, pose.position);
    WritePoint(out, pose.forward);
    WritePoint(out, pose.right);
    WritePoint(out, pose.up);
    out << pose.fieldOfView << '\n';
    return out.str();
}

bool CameraFile::Parse(std::string_view text, Pose& pose)
{
    // The numbers are read in file order as a stream would read them; at the first one missing, malformed,
    // out of range or not finite the reading stops and the rest stay 0. What follows them is not read.
    pose = Pose();
    pose.version = 0;
    text = text.substr(0, std::min(text.size(), kMaxFileBytes));
    size_t at = 0;
    SkipSpace(text, at);
    const char* begin = text.data() + at;
    if (begin != text.data() + text.size() && *begin == '+')
    {
        ++begin;
    }
    int32_t version = 0;
    const auto [next, error] = std::from_chars(begin, text.data() + text.size(), version);
    if (error != std::errc())
    {
        return false;
    }
    pose.version = version;
    at = static_cast<size_t>(next - text.data());
    float values[13] = {};
    size_t read = 0;
    while (read < std::size(values) && ReadFloat(text, at, values[read]))
    {
        ++read;
    }
    pose.position = NiPoint3(values[0], values[1], values[2]);
    pose.forward = NiPoint3(values[3], values[4], values[5]);
    pose.right = NiPoint3(values[6], values[7], values[8]);
    pose.up = NiPoint3(values[9], values[10], values[11]);
    pose.fieldOfView = values[12];
    // A text that ends after the version and five floats fills position and two components of
    // forward, leaves the rest 0 and returns false.
    return read == std::size(values);
}

bool CameraFile::IsSafeName(std::u16string_view name)
{
    // Control characters and both path separators are refused; an empty name has nothing to refuse
    // and returns true.
    for (char16_t c : name)
    {
        if (c < 0x20 || c == 0x7f || c == u'\\' || c == u'/')
        {
            return false;
        }
    }
    return true;
}

std::u16string_view CameraFile::SaveFailureText(int openError, bool targetExists)
{
    // EACCES can also come from the folder when the file does not exist yet, so read-only is
    // reported just for an existing target.
    if (openError == EACCES && targetExists)
    {
        return u"Cannot save camera - file is read-only";
    }
    return u"Cannot save camera";
}
