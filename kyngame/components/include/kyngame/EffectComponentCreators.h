#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of effects and sound: the zone's ambient sound components of types 54, 55 and
// 56.
class EffectComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
