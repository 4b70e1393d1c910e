#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the local player's social life: the ignore list and the friends list, which
// only the local player's object gets.
class SocialComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
