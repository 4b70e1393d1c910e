#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The arguments of the animation text keys that the skinned render component acts on. The keys come from
// the animation files, so every position is checked against the key's length and a key that does not hold
// what its prefix promises is refused (the caller logs it); numbers are read as the C library reads them,
// whatever the process's locale.
namespace SkinnedTextKey
{
constexpr std::string_view kAudioEventPrefix = "KVAE: ";
constexpr std::string_view kAudioMetaEventPrefix = "KVAME: ";
constexpr std::string_view kScalePrefix = "KVDS: ";
constexpr std::string_view kEffectPrefix = "KVFX: ";
constexpr std::string_view kAttachNodePrefix = "AttachNode: ";
// A GUID in braces.
constexpr size_t kGuidLength = 38;

// "KVAE: " and a braced GUID, or "KVAME: " and a braced meta event name; either optionally followed by
// "AttachNode: " and the node's name.
struct Audio
{
    // The GUID as written (only when it parses as one), or empty for a meta event.
    std::string eventGuid;
    std::string metaEventName;
    // Empty without "AttachNode: ".
    std::string attachNode;
};
bool ParseAudio(std::string_view key, Audio& out);

// "KVDS: {Scale,<timeline>,<fade in>,<sustain>,<fade out>,<x>,<y>,<z>}".
struct Scale
{
    // "Linear" 0, "Squared" 1, "Cubic" 2, anything else 0.
    uint32_t timelineType = 0;
    double fadeInTime = 0.0;
    double sustainTime = 0.0;
    double fadeOutTime = 0.0;
    double scaleX = 0.0;
    double scaleY = 0.0;
    double scaleZ = 0.0;
};
// False for a malformed key and for one whose braces hold anything but the eight fields of a scale.
bool ParseScale(std::string_view key, Scale& out, bool& malformed);

// "KVFX: {<effect id>}".
bool ParseEffect(std::string_view key, int32_t& effectID);

// The number at the start of the text as atof and atoi read it: leading blanks and a sign, the longest
// number that follows, 0 when there is none; integers are held within the 32-bit range.
double ReadDouble(std::string_view text);
int32_t ReadInt(std::string_view text);
} // namespace SkinnedTextKey
