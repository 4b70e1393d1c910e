#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/String.h"
#include "bricklib/XMLDOMNodeAString.h"

#include <cstdint>

namespace BRIK
{

// The value kinds of version-5 attributes, decoded from UTF-8 and read without any locale.
struct QBXML5Values
{
    enum Result
    {
        kAbsent,
        kFailed,
        kRead,
    };

    static Result Int(const XMLDOMNodeAString& node, const char* name, uint32_t& value);
    // Leaves value unchanged when absent or unreadable.
    static Result Float(const XMLDOMNodeAString& node, const char* name, float& value);
    // An empty value stores false and fails; one that begins with no known word leaves value unchanged.
    static Result Bool(const XMLDOMNodeAString& node, const char* name, bool& value);
    static Result Text(const XMLDOMNodeAString& node, const char* name, String& value);
    // Absent or empty adds nothing and succeeds; a bad token reads as 0 and fails the list.
    static bool IntList(const XMLDOMNodeAString& node, const char* name, BasicArray<uint32_t>& values);
    static void Vector(const XMLDOMNodeAString& node, const char* name, Vector3& value);
    static Matrix3D Transformation(const XMLDOMNodeAString& node);

    static bool ParseInt(const String& text, uint32_t& value);
};

} // namespace BRIK
