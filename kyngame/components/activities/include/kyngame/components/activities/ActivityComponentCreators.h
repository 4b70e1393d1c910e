#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the activity components: the basic activity of type 39, made with the
// registry's component id as both its component id and its activity id, as is the racing control of type 71;
// the arcade of type 29 and the minigame control of type 50, made without ids; the racing stats of type 74;
// the shooting gallery of type 19, with the registry's component id as both ids; the rocket launch pad of
// type 67 and the rocket landing of type 68, with the component id.
class ActivityComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
