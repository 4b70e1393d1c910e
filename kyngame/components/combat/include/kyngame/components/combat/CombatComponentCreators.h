#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of combat: the destroyable of type 7 with the registry's component id (after the
// status-effect component that type 7 makes first, whose creator must be registered before these), a
// destroyable without game data for an object whose configuration marks it smashable and whose template
// makes none, and the base combat AI of type 60.
class CombatComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
