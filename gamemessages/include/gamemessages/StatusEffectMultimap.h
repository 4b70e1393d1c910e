#pragma once

#include <map>

class KYNStatusEffect;

// The status effects a query handler found, under the key each has in the handler's own table; not owned.
using StatusEffectMultimap = std::multimap<int, KYNStatusEffect*>;
