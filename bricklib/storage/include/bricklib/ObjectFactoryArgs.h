#pragma once

namespace BRIK
{

// Base of the argument records handed to the object factory; factories recognise their own by type.
class ObjectFactoryArgs
{
public:
    virtual ~ObjectFactoryArgs() = default;
};

} // namespace BRIK
