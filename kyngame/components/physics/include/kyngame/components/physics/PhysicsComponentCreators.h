#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the physics components: the character physics of type 1, at the object's
// place and rotation, for every object that is not only shown; the projectile of type 18 with its physics
// file, launch velocity and the configured type, lifetime and group; the character-style vehicle of type 46;
// the racing car of type 30; the moving platform of type 25 on its "attached_path" and its boundary of type
// 27; the bouncer (6), the springpad (41) and the movement AI (31); and the path-finding control of script, pet
// and combat-AI objects (types 5, 26 and 60).
class PhysicsComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
