/*
 * The interface through which handlers and visitors see an error: its code and text, whether it
 * has been dealt with, and its neighbours. The neighbours come as plain pointers that pass on no
 * ownership, and null means that there is none.
 */
#pragma once

#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

class VisitFunction;

// A reported error with its place in the per-thread error tree.
class ReportedError
{
public:
    virtual ~ReportedError() = default;
    virtual uint64_t GetCode() const = 0;
    virtual const String& GetDescription() const = 0;
    virtual bool IsHandled() const = 0;
    virtual bool AreChildrenHandled() const = 0;
    virtual void SetHandled() = 0;
    virtual void VisitChildren(VisitFunction& visitor) = 0;
    virtual bool HasVisibleChildren() const = 0;
    virtual bool HasParent() const = 0;
    virtual bool HasNext() const = 0;
    virtual bool HasPrevious() const = 0;
    virtual ReportedError* FirstVisibleChild() const = 0;
    virtual ReportedError* GetParent() const = 0;
    virtual ReportedError* GetNext() const = 0;
    virtual ReportedError* GetPrevious() const = 0;
};

} // namespace BRIK
