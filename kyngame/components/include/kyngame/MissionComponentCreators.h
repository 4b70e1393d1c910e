#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the local player's missions: the mission book and the precondition judge, which
// only the local player's object gets.
class MissionComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
