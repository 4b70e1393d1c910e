#pragma once

#include "bricklib/AbstractObjectFactory.h"
#include "bricklib/BasicMap.h"
#include "bricklib/Object.h"
#include "bricklib/ObjectFactoryArgs.h"
#include "bricklib/RefPointer.h"
#include "bricklib/SharedCriticalSection.h"
#include "bricklib/SpecificObjectFactory.h"
#include "bricklib/TypeInfoLess.h"

#include <cstdint>
#include <typeinfo>

namespace BRIK
{

// Creates objects of an abstract type from an argument record by asking the factories of its concrete
// classes.
class ObjectFactory : public virtual Object
{
public:
    // Try ranks of the storage volumes under Directory: the chunked archive first, then memory, then zip.
    static constexpr int32_t kRankChunkedArchive = 10;
    static constexpr int32_t kRankMemory = 20;
    static constexpr int32_t kRankZip = 30;

    ObjectFactory();
    ~ObjectFactory() override;

    // The registry's factory, created on first use; null when its key holds something else.
    static RefPointer<ObjectFactory> Instance();

    // Holds the factory's lock across the factories' calls; null when none answers.
    RefPointer<Object> Create(const std::type_info& type, const ObjectFactoryArgs& args);
    // Refuses a concrete type already known and a factory whose first-registration hook fails.
    bool Register(const std::type_info& concrete, SpecificObjectFactory* factory,
                  const std::type_info& abstract, int32_t rank = 0);

private:
    SharedCriticalSection* m_lock;
    BasicMap<const std::type_info*, RefPointer<AbstractObjectFactory>, TypeInfoLess> m_abstractFactories;
    BasicMap<const std::type_info*, RefPointer<SpecificObjectFactory>, TypeInfoLess> m_specificFactories;
};

} // namespace BRIK
