/*
 * Turns binding texts into chords of key codes per action, and those into an index by code, so
 * that looking up an event's actions is one array access. BuildTables has to run before
 * ApplyConfiguration, which walks the action names, parses each value against the key names and
 * rebuilds the index last. The cursor handles are a separate matter: they are made through the
 * devices object and have to be given back through it.
 */
#include "kyninput/InputBindings.h"

#include <string_view>

#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "platform/window/CursorFile.h"
#include "platform/window/InputDevices.h"

namespace
{
// A file's position is its cursor number, so an insertion renumbers every cursor after it. A list
// shorter than kCursorCount would end in null pointers, which LoadCursorImages would append to a
// string.
constexpr const char* kCursorFiles[InputBindings::kCursorCount] = {
    "normal_select.cur",
    "text_select.cur",
    "hand_select.cur",
    "hand_select_gray.cur",
    "hand_open.cur",
    "hand_closed.cur",
    "mission.cur",
    "mission_gray.cur",
    "mission_complete.cur",
    "rebuild.cur",
    "rebuild_gray.cur",
    "vendor.cur",
    "vendor_gray.cur",
    "shooting_gallery.cur",
    "shooting_gallery_gray.cur",
    "interactive.cur",
    "interactive_gray.cur",
    "cannotDo.cur",
    "clone.cur",
    "cross.cur",
    "paint.cur",
    "hinge.cur",
    "behavior.cur",
    "behavior_gray.cur",
};
} // namespace

// Returns null for a number out of range, where GetCursorHandle throws.
const char* InputBindings::GetCursorFileName(int32_t number)
{
    return number >= 0 && number < kCursorCount ? kCursorFiles[number] : nullptr;
}

// The folder is joined to the name as it stands, so a non-empty one needs its trailing separator.
// Old handles are overwritten; destroy them before loading again.
void InputBindings::LoadCursorImages(InputDevices* devices, const std::string& folder)
{
    for (int32_t number = 0; number < kCursorCount; ++number)
    {
        CursorFile image;
        m_cursors[static_cast<size_t>(number)] =
            devices != nullptr && image.Load(folder + kCursorFiles[number])
                ? devices->CreateColorCursor(image)
                : 0;
    }
    // Says that loading was tried, not that any image exists: with null devices it is set while
    // every handle is 0.
    m_cursorsLoaded = true;
}

void InputBindings::DestroyCursorImages(InputDevices* devices)
{
    for (uint32_t& cursor : m_cursors)
    {
        if (cursor != 0 && devices != nullptr)
        {
            devices->DestroyColorCursor(cursor);
        }
        cursor = 0;
    }
    m_cursorsLoaded = false;
}

void InputBindings::BuildTables()
{
    m_actionIds.clear();
    m_keyCodes.clear();
// The empty u"" literal joins the stringised name and makes it UTF-16. A name listed twice keeps
// its first id.
#define KYN_INPUT_ACTION(name, id) m_actionIds.emplace(u"" #name, id);
#include "source/InputActions.def"
#undef KYN_INPUT_ACTION
#define KYN_INPUT_KEY(name, code) m_keyCodes.emplace(u"" #name, code);
#include "source/InputKeyNames.def"
#undef KYN_INPUT_KEY
}

// "VK_W|VK_W+NOPE|" gives two chords, each with the one code of VK_W, if NOPE is no key name.
// Chords already in the list stay.
void InputBindings::ParseBindingValue(const std::u16string& value,
                                      const std::map<std::u16string, int32_t>& keyCodes, Alternatives& chords)
{
    size_t alternativeStart = 0;
    // A trailing "|" ends the last alternative; it does not start an empty one.
    while (alternativeStart < value.size())
    {
        size_t alternativeEnd = value.find(u'|', alternativeStart);
        if (alternativeEnd == std::u16string::npos)
        {
            alternativeEnd = value.size();
        }
        Chord chord;
        // The names are looked for inside the alternative only: a search through the whole value found the
        // same far "+" again for every alternative before it, which a long hostile value made quadratic.
        const std::u16string_view alternative(value.data() + alternativeStart, alternativeEnd - alternativeStart);
        size_t nameStart = 0;
        while (nameStart <= alternative.size())
        {
            size_t nameEnd = alternative.find(u'+', nameStart);
            if (nameEnd == std::u16string_view::npos)
            {
                nameEnd = alternative.size();
            }
            const auto key = keyCodes.find(std::u16string(alternative.substr(nameStart, nameEnd - nameStart)));
            if (key != keyCodes.end())
            {
                chord.push_back(key->second);
            }
            // After the last name nameEnd is the size, so this steps past it and ends the loop.
            nameStart = nameEnd + 1;
        }
        if (!chord.empty())
        {
            chords.push_back(std::move(chord));
        }
        alternativeStart = alternativeEnd + 1;
    }
}

void InputBindings::ApplyConfiguration(const KynNameValue& configuration)
{
    for (const auto& [name, id] : m_actionIds)
    {
        const std::u16string value = configuration.GetWString(name);
        Alternatives chords;
        ParseBindingValue(value, m_keyCodes, chords);
        if (!chords.empty())
        {
            // New chords replace the old ones as a whole. An empty value gets to neither branch,
            // so it cannot unbind an action.
            m_actionBindings[id] = std::move(chords);
        }
        else if (!value.empty())
        {
            GetKynLogger().LogF(3, u"Binding of %s names no known key; the action keeps its keys",
                                name.c_str());
        }
    }
    RebuildCodeIndex();
}

void InputBindings::RebuildCodeIndex()
{
    for (auto& actions : m_actionsByCode)
    {
        actions.clear();
    }
    // The map runs by ascending id, which gives each code's list its order.
    for (const auto& [id, chords] : m_actionBindings)
    {
        for (const Chord& chord : chords)
        {
            for (const int32_t code : chord)
            {
                if (code >= 0 && code < static_cast<int32_t>(m_actionsByCode.size()))
                {
                    m_actionsByCode[static_cast<size_t>(code)].push_back(id);
                }
            }
        }
    }
}

void InputBindings::FindActionsForCode(int32_t code, std::vector<int32_t>& actions) const
{
    if (code < 0 || code >= static_cast<int32_t>(m_actionsByCode.size()))
    {
        return;
    }
    const std::vector<int32_t>& bound = m_actionsByCode[static_cast<size_t>(code)];
    actions.insert(actions.end(), bound.begin(), bound.end());
}
