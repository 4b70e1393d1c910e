#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the gameplay components: the status effects of type 7, the spawner of type
// 10, the equippable mark of type 13, the exhibit of type 32 (with its registry row's id), the switch of type
// 49, the generic activator of type 64 and the faction trigger of type 72; for the local player the pico
// bridge and then a faction trigger. The program registers these after the other modules' local-player
// extras, so that the faction trigger comes last of the local player's components, and ahead of the
// destroyable component, so that the status effects are in place before that component of type 7 starts.
class GameplayComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
