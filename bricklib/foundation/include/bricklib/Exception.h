#pragma once

namespace BRIK
{

// Base of the few exceptions the library raises; it carries no data.
class Exception
{
public:
    virtual ~Exception() = default;
};

} // namespace BRIK
