/*
 * Reads typed values from the attributes of a DOM node and tells an absent attribute apart from
 * one that does not parse. Int, Float, Bool and Text fetch the attribute's text and report a
 * Result, while IntList folds everything into one flag. Vector and Transformation report nothing:
 * they accept a compact list in one attribute or fall back to separate attributes read through
 * Float.
 */
#include "QBXML5Values.h"

#include "bricklib/AxisAngleTransform.h"

#include <string>

namespace BRIK
{

namespace
{

// Floats in sequence, each read starting one character after the end of the previous number.
void ReadFloats(const String& text, float* values, uint32_t count)
{
    uint32_t cursor = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        float value = 0.0f;
        if (!text.ParseFloat(value, cursor))
            value = 0.0f;
        values[i] = value;
        ++cursor;
    }
}

} // namespace

bool QBXML5Values::ParseInt(const String& text, uint32_t& value)
{
    uint32_t i = 0;
    while (i < text.GetLength() && String::IsWhiteSpace(text.CharAt(i)))
        ++i;
    // The sign is looked for behind the same white space a number may have, so " -1" is refused
    // here and never reaches ParseUInt32.
    if (i < text.GetLength() && text.CharAt(i) == u'-')
        return false;
    uint32_t cursor = 0;
    uint32_t read = 0;
    if (!text.ParseUInt32(read, cursor))
        return false;
    // Stored only after a successful read, so a caller of Int keeps its old value on kAbsent and
    // kFailed.
    value = read;
    return true;
}

QBXML5Values::Result QBXML5Values::Int(const XMLDOMNodeAString& node, const char* name, uint32_t& value)
{
    String text;
    if (!node.GetAttribute(AString(name), text))
        return kAbsent;
    return ParseInt(text, value) ? kRead : kFailed;
}

QBXML5Values::Result QBXML5Values::Float(const XMLDOMNodeAString& node, const char* name, float& value)
{
    String text;
    if (!node.GetAttribute(AString(name), text))
        return kAbsent;
    uint32_t cursor = 0;
    float read = 0.0f;
    if (!text.ParseFloat(read, cursor))
        return kFailed;
    value = read;
    return kRead;
}

QBXML5Values::Result QBXML5Values::Bool(const XMLDOMNodeAString& node, const char* name, bool& value)
{
    String text;
    if (!node.GetAttribute(AString(name), text))
        return kAbsent;
    uint32_t cursor = 0;
    return text.ParseBool(value, cursor) ? kRead : kFailed;
}

QBXML5Values::Result QBXML5Values::Text(const XMLDOMNodeAString& node, const char* name, String& value)
{
    return node.GetAttribute(AString(name), value) ? kRead : kAbsent;
}

bool QBXML5Values::IntList(const XMLDOMNodeAString& node, const char* name, BasicArray<uint32_t>& values)
{
    String text;
    if (!node.GetAttribute(AString(name), text))
        return true;
    BasicArray<String> tokens;
    text.Split(u',', tokens);
    bool ok = true;
    for (const String& token : tokens)
    {
        uint32_t value = 0;
        if (!ParseInt(token, value))
        {
            // The 0 keeps later entries at their positions: "3,x,5" gives 3, 0, 5 and a false
            // result.
            value = 0;
            ok = false;
        }
        values.push_back(value);
    }
    return ok;
}

void QBXML5Values::Vector(const XMLDOMNodeAString& node, const char* name, Vector3& value)
{
    String text;
    if (node.GetAttribute(AString(name), text))
    {
        float components[3];
        ReadFloats(text, components, 3);
        value.Set(components[0], components[1], components[2]);
        return;
    }
    // For the name "a" this reads "ax", "ay" and "az"; a component that is absent or unreadable
    // keeps what value already held.
    const std::string base(name);
    Float(node, (base + "x").c_str(), value.x);
    Float(node, (base + "y").c_str(), value.y);
    Float(node, (base + "z").c_str(), value.z);
}

Matrix3D QBXML5Values::Transformation(const XMLDOMNodeAString& node)
{
    Matrix3D matrix;
    String text;
    if (node.GetAttribute(AString("transformation"), text))
    {
        float values[12];
        ReadFloats(text, values, 12);
        // The twelve numbers are four rows of three, placed in a matrix with four elements per
        // row. The tenth number, index 9, lands in m[12], the x translation; the skipped fourth
        // column is set below to 0, 0, 0, 1.
        static const int kElements[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
        for (int i = 0; i < 12; ++i)
            matrix.m[kElements[i]] = values[i];
        matrix.m[3] = matrix.m[7] = matrix.m[11] = 0.0f;
        matrix.m[15] = 1.0f;
        return matrix;
    }
    // Without the list, the placement comes from "angle", "ax" to "az" and "tx" to "tz".
    AxisAngleTransform transform;
    Float(node, "angle", transform.angle);
    Vector(node, "a", transform.axis);
    Vector(node, "t", transform.translation);
    return transform.Build();
}

} // namespace BRIK
