/*
 * Turns one XML manifest into plain structs and gives up at the first thing it cannot accept.
 * ReadAudioManifest clears the result and hands it to a ManifestReader, which loads the document,
 * checks the root and walks its children, recursing through categories and groups down to the
 * events. A failed check leaves its reason in m_fault and returns false, which callers pass
 * straight up to Read, where it becomes the caller's error text. Counters kept across the whole
 * walk bound its size. AudioManifestPathFor stands apart from the reader and only computes a path.
 */
#include "platform/audio/AudioManifest.h"

#include "kynutil/KynXmlFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// One manifest being read: the first fault it meets is kept and ends the read.
class ManifestReader
{
public:
    // Both arguments are held by reference and must outlive the reader.
    ManifestReader(const std::string& path, AudioProjectManifest& manifest)
        : m_path(path), m_manifest(manifest)
    {
        size_t slash = path.find_last_of('/');
        // The slash is kept so a relative path can be appended directly: "data/base.kvproj" gives
        // "data/", and a bare "base.kvproj" gives an empty folder.
        m_folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    bool Read(std::string& error)
    {
        // The document owns the elements and attribute texts the walk points into, so whatever
        // goes into the manifest is copied into strings and numbers before this returns.
        TiXmlDocument document;
        if (!LoadXmlFile(document, m_path))
            return Fail(error, std::string("not a readable XML file (") + document.ErrorDesc() + ")");
        const TiXmlElement* root = document.RootElement();
        if (!root || std::strcmp(root->Value(), "project") != 0)
            return Fail(error, "the root element is not <project>");
        if (!Name(*root, m_manifest.name) || !ReadProject(*root))
            return Fail(error, m_fault);
        return true;
    }

private:
    bool Fail(std::string& error, const std::string& why)
    {
        error = m_path + ": " + why;
        return false;
    }
    // Returns false so that a check can record its reason and fail in one statement.
    bool Fault(const std::string& why)
    {
        // The first reason wins; a later one cannot overwrite it.
        if (m_fault.empty())
            m_fault = why;
        return false;
    }

    bool Name(const TiXmlElement& element, std::string& name)
    {
        const char* text = element.Attribute("name");
        if (!text || !*text)
            return Fault(std::string("<") + element.Value() + "> without a name");
        // The length is counted in bytes, not characters. A "/" is refused because full names are
        // joined with it, and a name holding one would read as two levels.
        if (std::strlen(text) > kAudioManifestMaxNameBytes || std::strchr(text, '/'))
            return Fault(std::string("the name \"") + text + "\" is too long or holds a \"/\"");
        name = text;
        return true;
    }

    // An absent attribute is success and leaves value alone, so the caller's default stands; a
    // present but empty one fails because strtod consumes nothing.
    bool Float(const TiXmlElement& element, const char* attribute, float& value)
    {
        const char* text = element.Attribute(attribute);
        if (!text)
            return true;
        // strtod sets errno on a range error but does not clear it, so a leftover value would make
        // a good number look bad.
        errno = 0;
        char* end = nullptr;
        double number = std::strtod(text, &end);
        // The end test refuses trailing text such as "1.5m". strtod also accepts "inf" and "nan",
        // hence the finite test, and the 1e9 bound keeps the narrowing to float in range.
        if (end == text || *end != '\0' || errno != 0 || !std::isfinite(number) || std::fabs(number) > 1e9)
            return Fault(std::string(attribute) + "=\"" + text + "\" is not a number");
        value = float(number);
        return true;
    }

    // Follows the same rule as Float for an absent attribute, unless required is set, when absence
    // is a fault.
    bool Unsigned(const TiXmlElement& element, const char* attribute, uint32_t& value, bool required)
    {
        const char* text = element.Attribute(attribute);
        if (!text)
            return required ? Fault(std::string("<") + element.Value() + "> without " + attribute) : true;
        errno = 0;
        char* end = nullptr;
        unsigned long long number = std::strtoull(text, &end, 10);
        // strtoull accepts a minus sign and wraps: "-18446744073709551615" would come out as 1,
        // which the first-character test refuses. The upper bound comes before the cast, so
        // 4294967296 fails instead of becoming 0.
        if (end == text || *end != '\0' || errno != 0 || number > 0xFFFFFFFFull || *text == '-')
            return Fault(std::string(attribute) + "=\"" + text + "\" is not a 32-bit count");
        value = uint32_t(number);
        return true;
    }

    // Gives the position of the matching text in choices, compared case-sensitively. Without the
    // attribute, index keeps the caller's default.
    bool Choice(const TiXmlElement& element, const char* attribute,
                std::initializer_list<const char*> choices, int& index)
    {
        const char* text = element.Attribute(attribute);
        if (!text)
            return true;
        int i = 0;
        for (const char* choice : choices)
        {
            if (std::strcmp(text, choice) == 0)
            {
                index = i;
                return true;
            }
            ++i;
        }
        return Fault(std::string(attribute) + "=\"" + text + "\" is none of its choices");
    }

    // Writes guid only after the whole text has parsed, so a failure leaves it as it was.
    static bool ParseGuid(const char* text, FMOD::EngineGuid& guid)
    {
        // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
        if (!text || std::strlen(text) != 38 || text[0] != '{' || text[37] != '}')
            return false;
        uint8_t bytes[16];
        size_t b = 0;
        for (size_t i = 1; i < 37; ++i)
        {
            // The dashes sit at these offsets when the brace is at 0. The digit groups between
            // them have even lengths (8, 4, 4, 4, 12), so a pair never straddles a dash and
            // exactly 16 bytes are stored.
            if (i == 9 || i == 14 || i == 19 || i == 24)
            {
                if (text[i] != '-')
                    return false;
                continue;
            }
            auto nibble = [](char c) -> int
            {
                if (c >= '0' && c <= '9')
                    return c - '0';
                if (c >= 'a' && c <= 'f')
                    return c - 'a' + 10;
                if (c >= 'A' && c <= 'F')
                    return c - 'A' + 10;
                return -1;
            };
            int high = nibble(text[i]), low = nibble(text[i + 1]);
            if (high < 0 || low < 0)
                return false;
            bytes[b++] = uint8_t(high * 16 + low);
            // Skips the pair's second digit; the loop's own increment skips the first.
            ++i;
        }
        // The first three fields are built by shifts in reading order, whatever the host's byte
        // order: "0a1b2c3d" becomes 0x0A1B2C3D. The last eight bytes are copied in text order.
        guid.data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
        guid.data2 = uint16_t(bytes[4] << 8 | bytes[5]);
        guid.data3 = uint16_t(bytes[6] << 8 | bytes[7]);
        std::memcpy(guid.data4, bytes + 8, 8);
        return true;
    }

    bool SoundPath(const char* text, std::string& path)
    {
        if (!text || !*text)
            return Fault("an event without a sound");
        std::string relative(text);
        // Backslashes are converted before the checks, so "a\..\b.wav" is split and refused just
        // like "a/../b.wav".
        for (char& c : relative)
            c = c == '\\' ? '/' : c;
        // The colon test also catches drive letters such as "C:/x.wav".
        if (relative[0] == '/' || relative.find(':') != std::string::npos)
            return Fault("the sound path \"" + relative + "\" is absolute");
        size_t at = 0;
        // The bound includes the size itself: after a trailing slash, at equals the size, and the
        // empty last part is still examined before the loop breaks.
        while (at <= relative.size())
        {
            size_t slash = relative.find('/', at);
            std::string part =
                relative.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
            // Only a whole part equal to ".." counts, so a file named "a..b.wav" passes.
            if (part == "..")
                return Fault("the sound path \"" + relative + "\" leaves the manifest's folder");
            if (slash == std::string::npos)
                break;
            at = slash + 1;
        }
        path = m_folder + relative;
        return true;
    }

    bool ReadProject(const TiXmlElement& root)
    {
        for (const TiXmlElement* child = root.FirstChildElement(); child; child = child->NextSiblingElement())
        {
            const std::string kind = child->Value();
            if (kind == "category")
            {
                m_manifest.categories.emplace_back();
                // The reference to the new entry stays valid during the call because the recursion
                // appends only to vectors inside that entry, not to this one. Groups and events
                // rely on the same rule.
                if (!ReadCategory(*child, m_manifest.categories.back(), 1))
                    return false;
            }
            else if (kind == "group")
            {
                m_manifest.groups.emplace_back();
                if (!ReadGroup(*child, m_manifest.groups.back(), 1))
                    return false;
            }
            else if (kind == "cue")
            {
                AudioManifestCue cue;
                const char* event = child->Attribute("event");
                // The name is read before the event is checked so that the fault below can quote
                // it.
                if (!Unsigned(*child, "id", cue.id, true) || !Name(*child, cue.name))
                    return false;
                if (!event || !*event)
                    return Fault("the cue \"" + cue.name + "\" plays no event");
                cue.eventFullName = event;
                m_manifest.cues.push_back(cue);
            }
            else if (kind == "musicParameter")
            {
                AudioManifestMusicParameter parameter;
                if (!Unsigned(*child, "id", parameter.id, true) || !Name(*child, parameter.name) ||
                    !Float(*child, "default", parameter.defaultValue))
                    return false;
                m_manifest.musicParameters.push_back(parameter);
            }
            else
            {
                return Fault("an unknown element <" + kind + ">");
            }
            // Cues and music parameters share one limit. It is tested after each child, so reading
            // stops at the first entry beyond it.
            if (m_manifest.cues.size() + m_manifest.musicParameters.size() > kAudioManifestMaxEvents)
                return Fault("too many cues and music parameters");
        }
        return true;
    }

    bool ReadCategory(const TiXmlElement& element, AudioManifestCategory& category, size_t depth)
    {
        // Top-level categories have depth 1, so 16 levels pass and a seventeenth fails, which also
        // bounds the recursion. m_elements is shared with ReadGroup: categories and groups
        // together may reach 8192 in a manifest.
        if (depth > kAudioManifestMaxDepth || ++m_elements > kAudioManifestMaxEvents)
            return Fault("categories nested too deep or too many");
        if (!Name(element, category.name) || !Float(element, "volume", category.volume))
            return false;
        for (const TiXmlElement* child = element.FirstChildElement(); child;
             child = child->NextSiblingElement())
        {
            if (std::strcmp(child->Value(), "category") != 0)
                return Fault(std::string("an unknown element <") + child->Value() + "> in a category");
            category.categories.emplace_back();
            if (!ReadCategory(*child, category.categories.back(), depth + 1))
                return false;
        }
        return true;
    }

    bool ReadGroup(const TiXmlElement& element, AudioManifestGroup& group, size_t depth)
    {
        if (depth > kAudioManifestMaxDepth || ++m_elements > kAudioManifestMaxEvents)
            return Fault("groups nested too deep or too many");
        if (!Name(element, group.name))
            return false;
        for (const TiXmlElement* child = element.FirstChildElement(); child;
             child = child->NextSiblingElement())
        {
            const std::string kind = child->Value();
            if (kind == "group")
            {
                group.groups.emplace_back();
                if (!ReadGroup(*child, group.groups.back(), depth + 1))
                    return false;
            }
            else if (kind == "event")
            {
                // Counted across all groups of the manifest, separately from m_elements.
                if (++m_events > kAudioManifestMaxEvents)
                    return Fault("too many events");
                group.events.emplace_back();
                if (!ReadEvent(*child, group.events.back()))
                    return false;
            }
            else
            {
                return Fault("an unknown element <" + kind + "> in a group");
            }
        }
        return true;
    }

    bool ReadEvent(const TiXmlElement& element, AudioManifestEvent& event)
    {
        if (!Name(element, event.name))
            return false;
        if (!ParseGuid(element.Attribute("guid"), event.guid))
            return Fault("the event \"" + event.name + "\" has no GUID of the brace form");
        // Indices into the choice lists below, preset to the defaults "3d", "log" and "oneshot";
        // reordering a list means changing these too.
        int mode = 1, rolloff = 0, ending = 1;
        uint32_t playbacks = 1;
        if (!Choice(element, "mode", {"2d", "3d"}, mode) ||
            !Choice(element, "rolloff", {"log", "linear", "custom", "none"}, rolloff) ||
            !Choice(element, "ending", {"loop", "oneshot", "unknown"}, ending) ||
            !Float(element, "minDistance", event.minDistance) ||
            !Float(element, "maxDistance", event.maxDistance) ||
            !Unsigned(element, "maxPlaybacks", playbacks, false) ||
            !Float(element, "fadeOut", event.fadeOutSeconds) || !Float(element, "volume", event.volume) ||
            !SoundPath(element.Attribute("sound"), event.soundPath))
            return false;
        // Checked while still unsigned, so a value such as 4000000000 is refused before the cast
        // to int32_t could turn it negative.
        if (playbacks < 1 || playbacks > uint32_t(kAudioManifestMaxPlaybacks))
            return Fault("the event \"" + event.name + "\" asks for an absurd number of playbacks");
        // Compares the final values, defaults included: maxDistance="0.5" alone fails because
        // minDistance is still 1. Equal distances and a zero volume are allowed.
        if (event.minDistance < 0.0f || event.maxDistance < event.minDistance ||
            event.fadeOutSeconds < 0.0f || event.volume < 0.0f)
            return Fault("the event \"" + event.name + "\" has distances, a fade or a volume out of order");
        event.is3D = mode == 1;
        // The cast needs the rolloff list in the same order as AudioRolloff: "custom" is index 2,
        // which is AudioRolloff::Custom.
        event.rolloff = AudioRolloff(rolloff);
        event.looping = ending == 0;
        // "unknown" (index 2) yields 2 while looping stays false, so the event plays once without
        // promising to end.
        event.willTerminate = ending == 0 ? 0 : ending == 1 ? 1 : 2;
        event.maxPlaybacks = int32_t(playbacks);
        if (const char* category = element.Attribute("category"))
            event.category = category;
        for (const TiXmlElement* child = element.FirstChildElement(); child;
             child = child->NextSiblingElement())
        {
            // The size is tested before the addition, so the 64th parameter is accepted and the
            // 65th refused.
            if (std::strcmp(child->Value(), "parameter") != 0 || event.parameters.size() >= 64)
                return Fault("the event \"" + event.name + "\" holds something but up to 64 parameters");
            AudioManifestParameter parameter;
            if (!Name(*child, parameter.name) || !Float(*child, "min", parameter.minimum) ||
                !Float(*child, "max", parameter.maximum) || !Float(*child, "default", parameter.defaultValue))
                return false;
            // Defaults count here as well: min="5" without a max fails against the default maximum
            // of 1, while equal bounds pass.
            if (parameter.maximum < parameter.minimum)
                return Fault("the parameter \"" + parameter.name + "\" has its range reversed");
            event.parameters.push_back(parameter);
        }
        return true;
    }

    const std::string& m_path;
    std::string m_folder;
    AudioProjectManifest& m_manifest;
    // Empty until a check fails.
    std::string m_fault;
    size_t m_events = 0;
    // Categories and groups entered so far, at every depth.
    size_t m_elements = 0;
};
} // namespace

std::string AudioManifestPathFor(const std::string& mediaPath, const std::string& projectFileName)
{
    std::string name = projectFileName;
    for (char& c : name)
        c = c == '\\' ? '/' : c;
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    // A dot counts as an extension only in the last part, so "v1.2/base" becomes
    // "v1.2/base.kvproj" and keeps its folder.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    name += ".kvproj";
    // The appended extension guarantees a first character even for an empty file name. A name
    // starting with "/" is used as it is, without the media path.
    if (mediaPath.empty() || name[0] == '/')
        return name;
    std::string folder = mediaPath;
    for (char& c : folder)
        c = c == '\\' ? '/' : c;
    if (folder.back() != '/')
        folder += '/';
    return folder + name;
}

bool ReadAudioManifest(const std::string& path, AudioProjectManifest& manifest, std::string& error)
{
    // Clears entries from an earlier read. After a failure the manifest may hold whatever was read
    // before the fault, so use it only when this returns true.
    manifest = AudioProjectManifest();
    ManifestReader reader(path, manifest);
    return reader.Read(error);
}
