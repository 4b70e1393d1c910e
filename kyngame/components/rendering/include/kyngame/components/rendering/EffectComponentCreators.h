#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of effects and sound: the effect component beside every render component (a
// second creator of type 2, under the render component's id), the drop effect on a drop whose configuration
// asks for it, and the zone's ambient sound components of types 54, 55 and 56.
class EffectComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
