#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the local player's social life: the friends list, the ignore list, the guild,
// the team and the trade, which only the local player's object gets.
class SocialComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
