#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/Object.h"
#include "bricklib/ObjectFactoryArgs.h"
#include "bricklib/RefPointer.h"
#include "bricklib/SpecificObjectFactory.h"

#include <cstdint>
#include <typeinfo>

namespace BRIK
{

// The specific factories registered under one abstract type, tried in their rank order.
class AbstractObjectFactory : public virtual Object
{
public:
    // A concrete type with its try rank; lower ranks are asked first, equal ranks in type order.
    struct RankedType
    {
        int32_t rank;
        const std::type_info* type;
    };
    struct RankedTypeLess
    {
        bool operator()(const RankedType& a, const RankedType& b) const
        {
            if (a.rank != b.rank)
                return a.rank < b.rank;
            return a.type->before(*b.type);
        }
    };

    // The factory of the type itself when the caller asked for a concrete class, otherwise the first
    // answer of the factories in rank order.
    virtual RefPointer<Object> Create(const std::type_info& type, const ObjectFactoryArgs& args);

    void Add(const std::type_info& concrete, int32_t rank, SpecificObjectFactory* factory);
    SpecificObjectFactory* Find(const std::type_info& concrete) const;

private:
    BasicMap<RankedType, RefPointer<SpecificObjectFactory>, RankedTypeLess> m_factories;
};

} // namespace BRIK
