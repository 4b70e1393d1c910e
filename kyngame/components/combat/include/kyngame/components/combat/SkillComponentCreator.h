#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the skill component: type 9, made with the creation request's local-player
// flag.
class SkillComponentCreator
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
