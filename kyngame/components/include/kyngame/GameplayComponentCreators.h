#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the gameplay components: the status effects of type 7 (registered ahead of
// any other component of that type, so that they are in place before the destroyable component starts), the
// equippable mark of type 13 and the switch of type 49.
class GameplayComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
