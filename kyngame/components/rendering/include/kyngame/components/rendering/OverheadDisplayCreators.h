#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the displays above objects: the overhead icon on every icon object (one with
// the overhead-icon flag and a spawner), the local player's chat bubble maker and floating texts, and the
// world editor's light gadget of component type 66.
class OverheadDisplayCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
