#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's client scripts: the script component of a type-5 row, whose script the object's
// configuration may name instead, and the zone's own script on the zone control object.
class KYNScriptComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
