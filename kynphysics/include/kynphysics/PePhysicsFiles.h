#pragma once

#include <cstdint>
#include <string>

class hkPackfileData;
class hkStreamWriter;
class hkpPhysicsData;
class hkpPhysicsSystem;
class hkpRigidBody;
class hkpWorld;

// A physics file as read: the block that owns every object of it (one reference held by whoever keeps the
// pair) and the physics data inside that block. {null, null} when nothing was loaded.
struct PeLoadedPackfile
{
    hkPackfileData* allocatedData = nullptr;
    hkpPhysicsData* physicsData = nullptr;
};

// The physics layer's file services: reading physics files from memory, writing one body, one system or a
// whole world as a physics file, and the kit's memory figures.

// An unusable buffer gives {null, null} without a word; a refused file logs the warning of its stage.
PeLoadedPackfile LoadPhysicsPackfile(const void* buffer, int32_t size);

// A null body is written as a fixed-size default box.
bool SaveRigidBodyToStream(hkStreamWriter& stream, const hkpRigidBody* body);
bool SavePhysicsSystemToStream(hkStreamWriter& stream, const hkpPhysicsSystem* system);
// ".hkx" is appended to a name that does not contain it; false (nothing written) when the file cannot be.
bool SaveRigidBodyHKX(const std::u16string& fileName, const hkpRigidBody* body);
// Every body of the world, as one system (build mode's physics snapshot).
bool SaveWorldHKX(const std::u16string& fileName, const hkpWorld* world);
// The same under exactly the path given (no extension added).
bool SavePhysicsSnapshot(const std::u16string& path, const hkpWorld* world);
// The whole file into out; the number of bytes read, 0 when it cannot be opened (with a log line).
size_t ReadWholeFile(const std::u16string& path, const std::u16string& mode, std::string& out);
// The name a physics file is written under.
std::u16string PhysicsFileName(const std::u16string& fileName);

inline constexpr const char16_t* kPhysicsMemoryLogFile = u".\\HavokMemoryLogger.log";
// The kit's memory figures into ".\HavokMemoryLogger.log", replacing it.
bool WritePhysicsMemoryLog();
void GetPhysicsMemoryStatistics(uint32_t& allocated, uint32_t& inUse, uint32_t& available);
