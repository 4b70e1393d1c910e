#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the character core: the character of type 4, the appearance component of
// type 35 and the local player's flags.
class CharacterComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
