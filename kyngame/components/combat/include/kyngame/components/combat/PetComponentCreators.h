#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's pets: the pet component of type 26 with its "PetIsOwned" setting (after the
// path-finding control component the type makes first, whose creator must be registered before these), and
// the local player's pet control and pet-taming minigame.
class PetComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
