/*
 * Converts a PsbFile to and from line-based text, using the field tables for names, types and
 * positions. Parse keeps a current record, which a heading line selects and the following field
 * lines fill through SetField and ParseNumber. Format walks the same tables the other way and
 * leaves out the counts and offsets that follow from the arrays. Numbers are printed in forms that
 * ParseNumber reads back to the same value.
 */
#include "platform/particles/PsbText.h"

#include <cerrno>
#include <cinttypes>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <sstream>

namespace
{
// Matches by name alone, whatever record the row belongs to. Only FormatRecord asks; SetField does
// not, so such a name in the text is still accepted as a field.
bool IsWriterField(const PsbFieldInfo& field)
{
    static const char* const kWriterFields[] = {
        "forceCount",      "forcesOffset", "layerCount",        "layersOffset",     "keyframeCount",
        "keyframesOffset", "pathOffset",   "subEmitterPresent", "subEmitterOffset", "keyCount",
        "keysOffset",      "pointCount",   "pointsOffset",      "segmentsOffset"};
    for (const char* name : kWriterFields)
        if (std::strcmp(field.name, name) == 0)
            return true;
    return false;
}

// Converts one whole word and stores it at element, which needs no alignment because the bytes are
// copied. The element may already have been written when the result is false, so callers must drop
// the record on failure.
bool ParseNumber(PsbFieldType type, const std::string& word, uint8_t* element)
{
    const char* begin = word.c_str();
    char* end = nullptr;
    // The strto functions set errno on a range error but do not clear it on success, so an old
    // value would spoil the check at the end.
    errno = 0;
    if (type == PsbFieldType::F32)
    {
        float value = std::strtof(begin, &end);
        std::memcpy(element, &value, 4);
    }
    else if (type == PsbFieldType::I32)
    {
        // Base 0 takes the notation from the prefix: 0x10 is 16, and a leading zero means octal,
        // so 010 is 8.
        long long value = std::strtoll(begin, &end, 0);
        if (value < INT32_MIN || value > INT32_MAX)
            return false;
        int32_t v = static_cast<int32_t>(value);
        std::memcpy(element, &v, 4);
    }
    else
    {
        unsigned long long value = std::strtoull(begin, &end, 0);
        // The sign is tested on the text because strtoull accepts a minus and wraps:
        // -18446744073709551615 would come out as 1 and pass the range check.
        if (word[0] == '-' || value > (type == PsbFieldType::U8 ? 0xffu : 0xffffffffu))
            return false;
        if (type == PsbFieldType::U8)
            *element = static_cast<uint8_t>(value);
        else
        {
            uint32_t v = static_cast<uint32_t>(value);
            std::memcpy(element, &v, 4);
        }
    }
    // The word must be used up to its end: "12x" stops at the x and is refused, and "x" converts
    // nothing, so end stays at begin.
    return errno == 0 && end != begin && *end == '\0';
}

// Sets one field of a record from the rest of its line.
bool SetField(std::span<const PsbFieldInfo> fields, void* record, const std::string& name,
              std::istringstream& rest, std::string& error)
{
    for (const PsbFieldInfo& field : fields)
    {
        if (name != field.name)
            continue;
        uint8_t* member = static_cast<uint8_t*>(record) + field.memberOffset;
        if (field.type == PsbFieldType::Name)
        {
            std::string text;
            // A name is the rest of the line after the leading blanks, so it may contain spaces.
            // With nothing after the field's name, the stored name becomes empty.
            rest >> std::ws;
            std::getline(rest, text);
            // Equal length is refused too, since the terminating zero needs a byte: a 40-byte
            // field takes 39 characters.
            if (text.size() >= field.count)
            {
                error = name + " is longer than " + std::to_string(field.count - 1) + " characters";
                return false;
            }
            // Clearing the whole field supplies the terminating zero and removes any remains of a
            // longer earlier name.
            std::memset(member, 0, field.count);
            std::memcpy(member, text.data(), text.size());
            return true;
        }
        size_t elementSize = field.type == PsbFieldType::U8 ? 1 : 4;
        for (uint8_t i = 0; i < field.count; ++i)
        {
            std::string word;
            // Elements before the failing one are already stored; Parse discards the whole file in
            // that case.
            if (!(rest >> word) || !ParseNumber(field.type, word, member + i * elementSize))
            {
                error = name + " needs " + std::to_string(field.count) + " number(s) of its type";
                return false;
            }
        }
        return true;
    }
    error = "no field " + name + " in this record";
    return false;
}

void FormatRecord(std::ostringstream& out, const char* heading, std::span<const PsbFieldInfo> fields,
                  const void* record)
{
    out << heading << '\n';
    for (const PsbFieldInfo& field : fields)
    {
        if (IsWriterField(field))
            continue;
        const uint8_t* member = static_cast<const uint8_t*>(record) + field.memberOffset;
        out << "  " << field.name;
        if (field.type == PsbFieldType::Name)
        {
            // strnlen stops at the field's size, so a name that fills its field without a zero is
            // still printed within bounds.
            out << ' '
                << std::string(reinterpret_cast<const char*>(member),
                               strnlen(reinterpret_cast<const char*>(member), field.count))
                << '\n';
            continue;
        }
        for (uint8_t i = 0; i < field.count; ++i)
        {
            char text[32];
            if (field.type == PsbFieldType::F32)
            {
                float value;
                std::memcpy(&value, member + i * 4, 4);
                // Nine significant digits are enough to tell any two floats apart, so the text
                // reads back to the same value: 0.1f is printed as 0.100000001.
                std::snprintf(text, sizeof text, "%.9g", value);
            }
            else if (field.type == PsbFieldType::U8)
                std::snprintf(text, sizeof text, "%u", member[i]);
            else
            {
                uint32_t value;
                std::memcpy(&value, member + i * 4, 4);
                // Signed values are printed in decimal and unsigned ones in hexadecimal; the 0x
                // prefix makes ParseNumber read them back correctly.
                if (field.type == PsbFieldType::I32)
                    std::snprintf(text, sizeof text, "%" PRId32, static_cast<int32_t>(value));
                else
                    std::snprintf(text, sizeof text, "0x%" PRIx32, value);
            }
            out << ' ' << text;
        }
        out << '\n';
    }
}

void FormatVectors(std::ostringstream& out, const char* word, const std::vector<PsbVector3>& vectors)
{
    for (const PsbVector3& v : vectors)
    {
        // The longest finite value takes 15 characters, as in -1.17549435e-38, so "segment" with
        // three of them stays well below 96.
        char text[96];
        std::snprintf(text, sizeof text, "%s %.9g %.9g %.9g\n", word, v.x, v.y, v.z);
        out << text;
    }
}
} // namespace

bool PsbText::Parse(const std::string& text, PsbFile& out, std::string& error)
{
    PsbFile file;
    std::span<const PsbFieldInfo> fields;
    // The record that field lines go to, and fields is its table; the two must change together. It
    // may point into a vector, whose growth can move the elements, so each heading that appends
    // sets it anew.
    void* record = nullptr;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::istringstream words(line);
        std::string word;
        // Blank lines and # lines are skipped but still counted, so the reported line number
        // matches the text.
        if (!(words >> word) || word[0] == '#')
            continue;
        std::string problem;
        // Headings are tried before field names. Each "force", "layer" or "key" starts a new
        // record, while a repeated "description" or "path" goes on filling the same one.
        if (word == "description")
            fields = kPsbDescriptionFields, record = &file.description;
        else if (word == "force")
            fields = kPsbForceFields, record = &file.forces.emplace_back();
        else if (word == "layer")
            fields = kPsbLayerFields, record = &file.layers.emplace_back();
        else if (word == "keyframes")
            fields = kPsbKeyframeTableFields, record = &file.keyframes, file.hasKeyframes = true;
        else if (word == "path")
            fields = kPsbPathFields, record = &file.path, file.hasPath = true;
        else if (word == "subemitter")
            fields = kPsbSubEmitterFields, record = &file.subEmitter, file.hasSubEmitter = true;
        else if (word == "key")
        {
            // The image starts from the defaults of PsbDescription, not from the values of the
            // main description. A key also turns keyframes on without a "keyframes" heading.
            PsbKey& key = file.keys.emplace_back();
            std::string time;
            if (!(words >> time) ||
                !ParseNumber(PsbFieldType::U32, time, reinterpret_cast<uint8_t*>(&key.time)))
                problem = "key needs its time";
            fields = kPsbDescriptionFields, record = &key.image, file.hasKeyframes = true;
        }
        else if (word == "point" || word == "segment")
        {
            // The current record is left as it is, so path fields may still follow after points.
            PsbVector3& v = (word == "point" ? file.points : file.segments).emplace_back();
            if (!(words >> v.x >> v.y >> v.z))
                problem = word + " needs three numbers";
        }
        else if (record == nullptr)
            problem = "a field before its record";
        else
            SetField(fields, record, word, words, problem);
        if (!problem.empty())
        {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    out = std::move(file);
    return true;
}

std::string PsbText::Format(const PsbFile& file)
{
    std::ostringstream out;
    FormatRecord(out, "description", kPsbDescriptionFields, &file.description);
    for (const PsbForce& force : file.forces)
        FormatRecord(out, "force", kPsbForceFields, &force);
    for (const PsbLayer& layer : file.layers)
        FormatRecord(out, "layer", kPsbLayerFields, &layer);
    if (file.hasKeyframes)
        FormatRecord(out, "keyframes", kPsbKeyframeTableFields, &file.keyframes);
    // The heading's temporary string lives until the call has returned, so passing its c_str is
    // valid.
    for (const PsbKey& key : file.keys)
        FormatRecord(out, ("key " + std::to_string(key.time)).c_str(), kPsbDescriptionFields, &key.image);
    if (file.hasPath)
    {
        FormatRecord(out, "path", kPsbPathFields, &file.path);
        FormatVectors(out, "point", file.points);
        FormatVectors(out, "segment", file.segments);
    }
    if (file.hasSubEmitter)
        FormatRecord(out, "subemitter", kPsbSubEmitterFields, &file.subEmitter);
    return out.str();
}
