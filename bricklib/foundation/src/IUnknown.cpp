/*
 * Answers interface queries: a match stores this object with a reference added for the caller to
 * release, a miss stores null.
 */
#include "bricklib/IUnknown.h"

namespace BRIK
{

int32_t IUnknown::AnswerQuery(bool known, void** out)
{
    if (!out)
        return kFail;
    if (!known)
    {
        *out = nullptr;
        return kFail;
    }
    *out = this;
    AddRef();
    return kOk;
}

} // namespace BRIK
