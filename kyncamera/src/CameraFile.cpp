#include "kyncamera/CameraFile.h"

#include <charconv>
#include <cmath>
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
    if (text.size() > kMaxFileBytes)
    {
        return false;
    }
    size_t at = 0;
    SkipSpace(text, at);
    Pose read;
    const auto [next, error] = std::from_chars(text.data() + at, text.data() + text.size(), read.version);
    if (error != std::errc())
    {
        return false;
    }
    at = static_cast<size_t>(next - text.data());
    float values[13] = {};
    for (float& value : values)
    {
        if (!ReadFloat(text, at, value))
        {
            return false;
        }
    }
    SkipSpace(text, at);
    if (at != text.size())
    {
        return false;
    }
    read.position = NiPoint3(values[0], values[1], values[2]);
    read.forward = NiPoint3(values[3], values[4], values[5]);
    read.right = NiPoint3(values[6], values[7], values[8]);
    read.up = NiPoint3(values[9], values[10], values[11]);
    read.fieldOfView = values[12];
    pose = read;
    return true;
}

bool CameraFile::IsSafeName(std::u16string_view name)
{
    if (name.find(u"..") != std::u16string_view::npos)
    {
        return false;
    }
    for (char16_t c : name)
    {
        if (c < 0x20 || c == 0x7f || c == u'\\' || c == u'/')
        {
            return false;
        }
    }
    return true;
}
