#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <map>
#include <string>

// Font names a movie asks for, mapped to the font shown in their place, with a style and a scale.
class GFxFontMap : public NiRefObject
{
public:
    enum MapFontFlags
    {
        MFF_Original = 0,
        MFF_Normal = 1,
        MFF_Bold = 2,
        MFF_Italic = 3,
    };
    struct MapEntry
    {
        std::string font;
        MapFontFlags flags = MFF_Original;
        float scale = 1.0f;
    };

    void MapFont(const std::string& from, const std::string& to, MapFontFlags flags = MFF_Original,
                 float scale = 1.0f)
    {
        m_entries[from] = MapEntry{to, flags, scale};
    }
    // Null when the name is not mapped.
    const MapEntry* GetFontMapping(const std::string& name) const
    {
        const auto found = m_entries.find(name);
        return found == m_entries.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, MapEntry> m_entries;
};
using GFxFontMapPtr = NiPointer<GFxFontMap>;
