/*
 * Flattens a report value into text lines by recursion, so that a test can compare the whole tree
 * at once. Arrays of name/value records and objects only lengthen the path; an empty one adds no
 * line.
 */
#pragma once

#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// One line per leaf of a report tree, "a/b = value", in the tree's order.
inline void DumpReport(const GFxValue& value, const std::string& path, std::vector<std::string>& lines)
{
    if (value.GetType() == GFxValue::VT_Array)
    {
        for (uint32_t i = 0; i < value.GetSize(); ++i)
        {
            const GFxValue& record = *value.GetElement(i);
            const GFxValue* name = record.FindMember("name");
            const GFxValue* inner = record.FindMember("value");
            // The assertion leaves this call only: the levels above go on with their next element.
            ASSERT_TRUE(name != nullptr && inner != nullptr) << path;
            // An empty path gets no leading slash: "a" at the root, then "a/b" below it.
            DumpReport(*inner, path.empty() ? name->GetString() : path + "/" + name->GetString(), lines);
        }
        return;
    }
    if (value.GetType() == GFxValue::VT_Object)
    {
        for (uint32_t i = 0; i < value.GetMemberCount(); ++i)
        {
            DumpReport(value.GetMemberValue(i), path + "/" + value.GetMemberName(i), lines);
        }
        return;
    }
    std::string text;
    switch (value.GetType())
    {
    case GFxValue::VT_Boolean:
        text = value.GetBool() ? "true" : "false";
        break;
    case GFxValue::VT_Number:
    {
        char number[32];
        // Six significant digits: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
        std::snprintf(number, sizeof(number), "%g", value.GetNumber());
        text = number;
        break;
    }
    case GFxValue::VT_String:
        text = "\"" + std::string(value.GetString()) + "\"";
        break;
    case GFxValue::VT_StringW:
    {
        const std::u16string wide = value.GetStringW();
        // Each 16-bit unit is narrowed to one char, which keeps ASCII text as it is.
        text = "\"" + std::string(wide.begin(), wide.end()) + "\"";
        break;
    }
    default:
        text = "?";
        break;
    }
    lines.push_back(path + " = " + text);
}
