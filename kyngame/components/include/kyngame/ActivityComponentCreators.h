#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the activity components: the basic activity of type 39, made with the
// registry's component id as both its component id and its activity id; the arcade of type 29 and the
// minigame control of type 50, made without ids.
class ActivityComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
