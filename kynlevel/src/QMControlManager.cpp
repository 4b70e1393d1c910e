/*
 * Keeps, for each named group, a list of text rows that describe editor controls. Each Add method
 * checks its arguments, formats one row with a type word followed by separated fields, and passes
 * it to AddRow, which files it under the group. Refused arguments and rows that cannot be
 * formatted are dropped silently, so callers get no sign of failure.
 */
#include "kynlevel/QMControlManager.h"

#include "kynutil/KynFormat.h"

#include <algorithm>

namespace
{
// Nothing escapes these two characters, so keys, labels and option names must not contain them.
constexpr char16_t kFieldSeparator = 31;
constexpr char16_t kOptionSeparator = 30;
// A row is formatted into a buffer of this many characters.
constexpr size_t kRowBuffer = 2048;

const char16_t* TrueFalse(bool value)
{
    return value ? u"true" : u"false";
}

// Empty when the row does not fit its buffer: such a row is left out like any other refused row.
std::u16string FormatRow(const char16_t* format, ...)
{
    char16_t buffer[kRowBuffer];
    va_list args;
    va_start(args, format);
    // A negative result marks failure; otherwise it is the length used to build the string.
    const int written = KynSnprintfV(buffer, kRowBuffer - 1, format, args);
    va_end(args);
    return written < 0 ? std::u16string() : std::u16string(buffer, static_cast<size_t>(written));
}
} // namespace

bool QMControlManager::HasControlGroup(const char16_t* group) const
{
    return group != nullptr && mGroups.count(group) != 0;
}

void QMControlManager::RemoveControlGroup(const char16_t* group)
{
    if (group != nullptr)
    {
        mGroups.erase(group);
    }
}

// Rows are compared as whole texts, so the same key with another label is a separate row. Rows
// keep the order in which they were added.
void QMControlManager::AddRowToGroup(Rows& rows, const std::u16string& row)
{
    if (std::find(rows.begin(), rows.end(), row) == rows.end())
    {
        rows.push_back(row);
    }
}

void QMControlManager::AddRow(const char16_t* group, const std::u16string& row)
{
    // Tested before the subscript, which would otherwise create the group and make HasControlGroup
    // true for a group without rows.
    if (!row.empty())
    {
        AddRowToGroup(mGroups[group], row);
    }
}

void QMControlManager::AddBoolControl(const char16_t* group, const char16_t* key, const char16_t* label)
{
    if (group == nullptr || key == nullptr || label == nullptr)
    {
        return;
    }
    AddRow(group, FormatRow(u"BOOL%c%s%c%s", kFieldSeparator, key, kFieldSeparator, label));
}

void QMControlManager::AddStringControl(const char16_t* group, const char16_t* key, const char16_t* label,
                                        uint32_t maxLength)
{
    // A text field that can hold no characters is refused.
    if (group == nullptr || key == nullptr || label == nullptr || maxLength == 0)
    {
        return;
    }
    AddRow(group, FormatRow(u"STRING%c%s%c%s%c%u", kFieldSeparator, key, kFieldSeparator, label,
                            kFieldSeparator, maxLength));
}

void QMControlManager::AddIntControl(const char16_t* group, const char16_t* key, const char16_t* label,
                                     bool hasMinimum, int32_t minimum, bool hasMaximum, int32_t maximum)
{
    // The limits are compared only when both are in force, and equal limits such as 5 and 5 are
    // refused.
    if (group == nullptr || key == nullptr || label == nullptr ||
        (hasMinimum && hasMaximum && minimum >= maximum))
    {
        return;
    }
    // Both numbers are written even when their flag is false, so an INT row has seven fields in
    // every case.
    AddRow(group, FormatRow(u"INT%c%s%c%s%c%s%c%d%c%s%c%d", kFieldSeparator, key, kFieldSeparator, label,
                            kFieldSeparator, TrueFalse(hasMinimum), kFieldSeparator, minimum, kFieldSeparator,
                            TrueFalse(hasMaximum), kFieldSeparator, maximum));
}

void QMControlManager::AddFloatControl(const char16_t* group, const char16_t* key, const char16_t* label,
                                       bool hasMinimum, float minimum, bool hasMaximum, float maximum)
{
    if (group == nullptr || key == nullptr || label == nullptr ||
        (hasMinimum && hasMaximum && minimum >= maximum))
    {
        return;
    }
    // Limits are written with two decimals: 0.126 becomes 0.13, and 0.001 becomes 0.00.
    AddRow(group,
           FormatRow(u"FLOAT%c%s%c%s%c%s%c%.2f%c%s%c%.2f", kFieldSeparator, key, kFieldSeparator, label,
                     kFieldSeparator, TrueFalse(hasMinimum), kFieldSeparator, static_cast<double>(minimum),
                     kFieldSeparator, TrueFalse(hasMaximum), kFieldSeparator, static_cast<double>(maximum)));
}

// Names and values are matched by position. Writing the field separator as | and the option
// separator as /, the options Low = 1 and High = 2 give RADIO|key|label|Low/1/High/2. Name and
// value are split by the same character as neighbouring options, so a reader must take the pieces
// in twos.
void QMControlManager::AddRadioControl(const char16_t* group, const char16_t* key, const char16_t* label,
                                       const std::vector<std::u16string>& names,
                                       const std::vector<int32_t>& values)
{
    if (group == nullptr || key == nullptr || label == nullptr || names.empty() ||
        names.size() != values.size())
    {
        return;
    }
    // The buffer limit applies to this head and to each option separately, so the joined row may
    // be longer than kRowBuffer.
    std::u16string row =
        FormatRow(u"RADIO%c%s%c%s%c", kFieldSeparator, key, kFieldSeparator, label, kFieldSeparator);
    if (row.empty())
    {
        return;
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::u16string option = FormatRow(u"%s%c%d", names[i].c_str(), kOptionSeparator, values[i]);
        if (option.empty())
        {
            // One option that cannot be formatted drops the whole control, so no row with part of
            // its choices is stored.
            return;
        }
        if (i != 0)
        {
            row.push_back(kOptionSeparator);
        }
        row += option;
    }
    AddRow(group, row);
}
