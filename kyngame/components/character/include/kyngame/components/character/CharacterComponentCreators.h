#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the character core: the character of type 4, the appearance component of
// type 35, the ghost of every object the server replicates (unless it is for display only), the trigger pick
// type of every object with a trigger id (but those of template 176) and the local player's flags.
class CharacterComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
