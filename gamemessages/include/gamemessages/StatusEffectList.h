#pragma once

#include <list>

class KYNStatusEffect;

// The status effects a query handler found, in the order it found them; the effects stay the component's.
using StatusEffectList = std::list<KYNStatusEffect*>;
