#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class InputDevices;
class KynNameValue;

// The virtual actions, the key names and which keys the user's configuration binds to each action.
class InputBindings
{
public:
    // The codes of the keys of one chord, in the order the binding names them.
    using Chord = std::vector<int32_t>;
    using Alternatives = std::vector<Chord>;

    // Fills the action and key-name tables; the bindings start empty.
    void BuildTables();

    // Re-reads the binding of every action from the configuration value named after it. A value that yields
    // no key keeps the action's bindings (a non-empty one is refused with a log line).
    void ApplyConfiguration(const KynNameValue& configuration);

    // Appends the ids of the actions bound to the code, by ascending id, once for each time the code occurs
    // among an action's chords. Every key of a chord counts on its own.
    void FindActionsForCode(int32_t code, std::vector<int32_t>& actions) const;

    // Splits a binding value at "|" into alternatives and each at "+" into key names, and appends the chords
    // that name at least one known key. Names match exactly; unknown and empty names are skipped.
    static void ParseBindingValue(const std::u16string& value,
                                  const std::map<std::u16string, int32_t>& keyCodes, Alternatives& chords);

    static constexpr int32_t kCursorCount = 24;
    // The cursor files of the folder ("" the working directory) as the devices' cursors; a file that does
    // not load leaves an empty handle (0).
    void LoadCursorImages(InputDevices* devices, const std::string& folder);
    void DestroyCursorImages(InputDevices* devices);
    bool AreCursorsLoaded() const { return m_cursorsLoaded; }
    uint32_t GetCursorHandle(int32_t number) const { return m_cursors.at(static_cast<size_t>(number)); }
    static const char* GetCursorFileName(int32_t number);

    int32_t m_currentCursor = 0;

    const std::map<std::u16string, int32_t>& GetActionIds() const { return m_actionIds; }
    const std::map<std::u16string, int32_t>& GetKeyCodes() const { return m_keyCodes; }
    const std::map<int32_t, Alternatives>& GetActionBindings() const { return m_actionBindings; }

private:
    void RebuildCodeIndex();

    std::map<int32_t, Alternatives> m_actionBindings;
    std::map<std::u16string, int32_t> m_keyCodes;
    std::map<std::u16string, int32_t> m_actionIds;
    // Per code the actions FindActionsForCode reports, kept with the bindings so an event costs one lookup.
    std::array<std::vector<int32_t>, 256> m_actionsByCode;
    std::array<uint32_t, kCursorCount> m_cursors{};
    bool m_cursorsLoaded = false;
};
