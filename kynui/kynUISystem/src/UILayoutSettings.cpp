/*
 * Reads UI frame layouts from XML files into a map keyed by lower-case frame name and hands out
 * copies of them. Text passes from ParseFile, which limits its size, to ParseText, which refuses
 * deep nesting, parses it and lets ReadFrame fill each named frame. Frames persist between files,
 * so a later file changes only the settings it mentions. Missing or unreadable values fall back to
 * defaults instead of failing the load.
 */
#include "kynUISystem/UILayoutSettings.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/KynXmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace
{
// A layout file is a few kilobytes; anything this large is not one.
constexpr size_t kMaxFileBytes = 4u << 20;

// The decimal number the text starts with, clamped to the int32 range; false when it starts with none.
bool ReadNumber(const char* text, int32_t& value, const char** rest = nullptr)
{
    if (text == nullptr)
    {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    // strtoll stops at the first character that is no digit and saturates on overflow; the clamp
    // then narrows the result, so "3000000000" becomes 2147483647. If end has not moved, there was
    // no number at all.
    const long long read = std::strtoll(text, &end, 10);
    if (end == text)
    {
        return false;
    }
    value = static_cast<int32_t>(std::clamp<long long>(read, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
    if (rest != nullptr)
    {
        *rest = end;
    }
    return true;
}

// As the C library's atoi reads it, without its undefined overflow.
int32_t ReadInteger(const char* text)
{
    int32_t value = 0;
    return ReadNumber(text, value) ? value : 0;
}

int32_t ReadSize(const char* text)
{
    if (std::strcmp(text, "default") == 0)
    {
        return UILayoutFrame::kDefaultSize;
    }
    if (std::strcmp(text, "screen") == 0)
    {
        return UILayoutFrame::kScreenSize;
    }
    // A size is a number and nothing else: "12abc" is no size, whatever it begins with.
    int32_t value = 0;
    const char* rest = nullptr;
    // Zero counts as no size, so "0" gives kDefaultSize just as "12abc" does, while "120" gives
    // 120.
    return ReadNumber(text, value, &rest) && *rest == '\0' && value != 0 ? value
                                                                         : UILayoutFrame::kDefaultSize;
}

void ReadAxis(const TiXmlElement* axis, int32_t& mode, int32_t& percent)
{
    // A missing axis element leaves mode and percent as the caller set them, which keeps the
    // anchor's defaults.
    if (axis == nullptr)
    {
        return;
    }
    mode = UILayoutSettings::GetAnchorMode(axis->GetText() != nullptr ? axis->GetText() : "");
    if (const char* value = axis->Attribute("percent"))
    {
        // Trailing text is ignored and the result is held to 0..100: "50%" gives 50, "150" gives
        // 100.
        percent = std::clamp(ReadInteger(value), 0, 100);
    }
}

UILayoutAnchor ReadAnchor(const TiXmlElement& element)
{
    UILayoutAnchor anchor;
    ReadAxis(element.FirstChildElement("xAnchor"), anchor.xMode, anchor.xPercent);
    ReadAxis(element.FirstChildElement("yAnchor"), anchor.yMode, anchor.yPercent);
    if (const TiXmlElement* offset = element.FirstChildElement("offset"))
    {
        if (const char* x = offset->Attribute("x"))
            anchor.xOffset = ReadInteger(x);
        if (const char* y = offset->Attribute("y"))
            anchor.yOffset = ReadInteger(y);
    }
    // An anchor that names no target belongs to the screen. Any text other than the two keywords
    // is taken as the name of another frame and stored as written.
    const char* relativeTo = element.Attribute("relativeTo");
    if (relativeTo == nullptr || EqualsIgnoringCaseAscii(relativeTo, "screen"))
    {
        anchor.kind = UILayoutAnchor::kScreen;
    }
    else if (EqualsIgnoringCaseAscii(relativeTo, "self"))
    {
        anchor.kind = UILayoutAnchor::kSelf;
    }
    else
    {
        anchor.kind = UILayoutAnchor::kFrame;
        anchor.relativeTo = relativeTo;
    }
    return anchor;
}

void ReadFrame(const TiXmlElement& element, UILayoutFrame& frame)
{
    if (const TiXmlElement* size = element.FirstChildElement("size"))
    {
        const char* x = size->Attribute("x");
        const char* y = size->Attribute("y");
        // Width and height are set together or not at all; a size with only one usable attribute
        // leaves the frame's earlier values.
        if (x != nullptr && y != nullptr && *x != '\0' && *y != '\0')
        {
            frame.width = ReadSize(x);
            frame.height = ReadSize(y);
        }
    }
    if (const TiXmlElement* anchors = element.FirstChildElement("anchors"))
    {
        for (const TiXmlElement* anchor = anchors->FirstChildElement("anchor"); anchor != nullptr;
             anchor = anchor->NextSiblingElement("anchor"))
        {
            // Only a "self" anchor goes to selfAnchor; screen and frame anchors share refAnchor.
            // With several of the same sort, the last one in the document wins.
            UILayoutAnchor read = ReadAnchor(*anchor);
            (read.kind == UILayoutAnchor::kSelf ? frame.selfAnchor : frame.refAnchor) = std::move(read);
        }
    }
    if (const TiXmlElement* background = element.FirstChildElement("bg"))
    {
        if (const char* visible = background->Attribute("visible"))
        {
            // The comparison is exact, so "True" or "1" hides the background; without the
            // attribute the earlier setting stays.
            frame.backgroundVisible = std::strcmp(visible, "true") == 0;
        }
    }
}

// How deep the elements nest, counted from the tags alone: an over-estimate where a comment or a text holds
// a "<", which is all the refusal needs.
int32_t NestingDepth(std::string_view text)
{
    // In "<a><b/></a>" the opening tags raise the depth to 1 and 2, "/>" lowers it to 1 and "</"
    // to 0, so the result is 2. Tags that start with "<!" or "<?" do not nest and are not counted.
    int32_t depth = 0;
    int32_t deepest = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] == '<')
        {
            const char next = text[i + 1];
            if (next == '/')
                --depth;
            else if (next != '!' && next != '?')
                deepest = std::max(deepest, ++depth);
        }
        else if (text[i] == '/' && text[i + 1] == '>')
        {
            --depth;
        }
    }
    return deepest;
}
} // namespace

UILayoutSettings& UILayoutSettings::Instance()
{
    // The files are read once, on the first call. A failed load is not reported to the caller; the
    // settings then hold whatever was parsed before the failure.
    static UILayoutSettings settings = []
    {
        UILayoutSettings loaded;
        loaded.Load(true);
        return loaded;
    }();
    return settings;
}

int32_t UILayoutSettings::GetAnchorMode(const char* text)
{
    // The position in this array is the mode value, so the order must not change: "Left" is 1 and
    // "Center" is 5. Matching is case-sensitive, and unknown text gives -1, which differs from
    // "Invalid" at 7.
    static constexpr const char* kModes[] = {"None",   "Left",   "Top",     "Right",
                                             "Bottom", "Center", "Default", "Invalid"};
    for (int32_t mode = 0; mode < static_cast<int32_t>(std::size(kModes)); ++mode)
    {
        if (std::strcmp(kModes[mode], text) == 0)
        {
            return mode;
        }
    }
    return -1;
}

bool UILayoutSettings::Load(bool withFrontEnd)
{
    // The front-end file goes first, so the game file overrides settings for frames named in both.
    // If the first one fails, the game file is not read.
    if (withFrontEnd && !ParseFile(kFrontEndFile))
    {
        return false;
    }
    return ParseFile(kGameFile);
}

bool UILayoutSettings::ParseFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        GetKynLogger().LogF(3, u"UI layout: cannot open %s", StringToWString(path).c_str());
        return false;
    }
    std::string text;
    char buffer[4096];
    // The last, short read sets the stream's fail state, so gcount is checked to keep its bytes: a
    // file of 5000 bytes arrives as 4096 and then 904.
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0)
    {
        text.append(buffer, static_cast<size_t>(file.gcount()));
        // Checked after each block, so an oversized file stops being read at most one buffer past
        // the limit.
        if (text.size() > kMaxFileBytes)
        {
            GetKynLogger().LogF(3, u"UI layout: %s is larger than %u bytes and is not read",
                                StringToWString(path).c_str(), static_cast<unsigned>(kMaxFileBytes));
            return false;
        }
    }
    if (!ParseText(text))
    {
        GetKynLogger().LogF(3, u"UI layout: %s is not a layout document", StringToWString(path).c_str());
        return false;
    }
    return true;
}

bool UILayoutSettings::ParseText(std::string_view text)
{
    // These limits must be tested before parsing, because TinyXML descends into nested elements
    // recursively and very deep input could exhaust the stack.
    if (text.empty() || text.size() > kMaxFileBytes || NestingDepth(text) > kMaxDepth)
    {
        return false;
    }
    // TinyXML reads a whole UTF-8 sequence by its lead byte: the zero tail keeps a cut one inside the copy.
    std::string terminated(text);
    terminated.append(kXmlZeroTail, '\0');
    TiXmlDocument document;
    document.Parse(terminated.c_str());
    const TiXmlElement* root = document.RootElement();
    // Tested before any frame is touched, so a malformed document leaves the existing frames
    // unchanged.
    if (document.Error() || root == nullptr)
    {
        return false;
    }
    for (const TiXmlElement* element = root->FirstChildElement("frame"); element != nullptr;
         element = element->NextSiblingElement("frame"))
    {
        const char* name = element->Attribute("name");
        if (name == nullptr)
        {
            continue;
        }
        const std::string key = ToLowerAscii(name);
        // A frame already known under this key is reused, not reset, which is what lets a second
        // file adjust single settings.
        UILayoutFrame& frame = frames.try_emplace(key).first->second;
        frame.name = key;
        ReadFrame(*element, frame);
    }
    return true;
}

UILayoutFrame UILayoutSettings::GetFrame(const std::string& name) const
{
    const auto found = frames.find(ToLowerAscii(name));
    if (found != frames.end())
    {
        return found->second;
    }
    // An unknown name gets a default frame carrying the name as asked, not in lower case. It is
    // not added to the map.
    UILayoutFrame frame;
    frame.name = name;
    return frame;
}
