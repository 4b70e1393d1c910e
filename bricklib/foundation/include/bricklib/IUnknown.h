#pragma once

#include "bricklib/InterfaceId.h"

#include <cstdint>

namespace BRIK
{

// Interface base of the physics layer: each implementation keeps its own count and answers QueryInterface.
class IUnknown
{
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);

    virtual int32_t QueryInterface(const InterfaceId& id, void** out) = 0;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    virtual ~IUnknown() = default;

protected:
    // The common answer of QueryInterface: the object itself with a new reference when the id is one of
    // its own, otherwise null and kFail.
    int32_t AnswerQuery(bool known, void** out);
};

} // namespace BRIK
