#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of missions: a mission giver on every object whose template offers or takes back
// missions, one proximity monitor on each object with a giver or a script, vendor, model-behaviour or
// combat-AI row, and the mission book and the precondition judge, which only the local player's object gets.
class MissionComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
