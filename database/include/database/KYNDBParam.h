#pragma once

#include "kynutil/KynTypedValue.h"
#include "kynutil/KynVariant.h"

#include <cstdint>
#include <string>
#include <vector>

// One bound parameter of a query: its "@name" and a value of one of the variant types below. The value is
// never part of the statement text.
struct KYNDBParam
{
    // The variant type numbers the layer knows (the driver variant's numbering), with the small and unsigned
    // kinds and blobs that only parameters carry, each bound with its own SQL type.
    enum VarType : int32_t
    {
        VT_NULL = KynVariant::VT_NULL,
        VT_I2 = KynVariant::VT_I2,
        VT_I4 = KynVariant::VT_I4,
        VT_R4 = KynVariant::VT_R4,
        VT_R8 = KynVariant::VT_R8,
        VT_BSTR = KynVariant::VT_BSTR,
        VT_BOOL = KynVariant::VT_BOOL,
        VT_I1 = 16,
        VT_UI1 = 17,
        VT_UI2 = 18,
        VT_UI4 = 19,
        VT_I8 = KynVariant::VT_I8,
        VT_UI8 = 21,
        VT_INT = KynVariant::VT_INT,
        VT_BLOB = 65,
        VT_ARRAY_UI1 = KynVariant::VT_ARRAY | VT_UI1,
    };

    std::u16string name;
    int32_t type = VT_NULL;
    // Numbers in the scalar kind matching type; text as wide; bytes as a blob.
    KynTypedValue value;
};

using KYNDBParamList = std::vector<KYNDBParam>;
