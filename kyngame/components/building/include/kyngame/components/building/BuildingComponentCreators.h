#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's property components: the property (type 36), its entrance (43), its management plaque
// (45) and its vendor (65).
class BuildingComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
