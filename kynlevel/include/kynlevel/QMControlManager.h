#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The rows of editable controls that components hand to the world editor, in named groups; each row is one
// text whose fields are separated by character 31.
class QMControlManager
{
public:
    using Rows = std::vector<std::u16string>;

    // Null texts make every Add do nothing.
    bool HasControlGroup(const char16_t* group) const;
    void RemoveControlGroup(const char16_t* group);
    void AddBoolControl(const char16_t* group, const char16_t* key, const char16_t* label);
    void AddStringControl(const char16_t* group, const char16_t* key, const char16_t* label,
                          uint32_t maxLength);
    void AddIntControl(const char16_t* group, const char16_t* key, const char16_t* label, bool hasMinimum,
                       int32_t minimum, bool hasMaximum, int32_t maximum);
    void AddFloatControl(const char16_t* group, const char16_t* key, const char16_t* label, bool hasMinimum,
                         float minimum, bool hasMaximum, float maximum);
    void AddRadioControl(const char16_t* group, const char16_t* key, const char16_t* label,
                         const std::vector<std::u16string>& names, const std::vector<int32_t>& values);
    // Appends the row unless the list already holds it.
    static void AddRowToGroup(Rows& rows, const std::u16string& row);

    const std::map<std::u16string, Rows>& GetGroups() const { return mGroups; }

private:
    void AddRow(const char16_t* group, const std::u16string& row);

    std::map<std::u16string, Rows> mGroups;
};
