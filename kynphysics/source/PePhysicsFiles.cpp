/*
 * Moves physics content between memory, packfiles and disk. Loading unpacks a buffer into packfile
 * data and the physics data found inside it. The saving functions wrap a body, a system or a whole
 * world into a physics system, pass it through SaveSystem into a byte array, and write the file
 * once the array is complete. Reference counts run through all of it: what a function creates it
 * releases, while loaded data is handed to the caller with a reference. Plain file reading and
 * memory statistics sit beside this.
 */
#include "kynphysics/PePhysicsFiles.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/physics/hkBinaryPackfileReader.h"
#include "platform/physics/hkBinaryPackfileWriter.h"
#include "platform/physics/hkMemorySystem.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkRootLevelContainer.h"
#include "platform/physics/hkStreamWriter.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

namespace
{
// Measured from the centre, so the default box is 20 units long on each side.
constexpr float kDefaultBoxHalfExtent = 10.0f;

// Writes the system as the one system of a physics data under a root-level container.
bool SaveSystem(hkStreamWriter& stream, hkpPhysicsSystem* system)
{
    auto* data = new hkpPhysicsData();
    data->addPhysicsSystem(system);
    auto* root = new hkRootLevelContainer();
    root->addNamedVariant("Physics Data", hkpPhysicsData::kClassName, data);
    hkBinaryPackfileWriter writer;
    writer.setContents(root, hkRootLevelContainer::kClassName);
    const bool saved = writer.save(stream, hkBinaryPackfileWriter::Options());
    // Both objects are released whether or not the save worked, the container before the data it
    // names. The caller's own reference to the system is left for the caller to drop.
    root->removeReference();
    data->removeReference();
    return saved;
}

// The whole file at once through the safe writer, so a failed write never leaves half a file, nor its
// temporary file, behind.
bool WriteWholeFile(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    return SafeFileWriter::WriteWholeFile(path, bytes.data(), bytes.size());
}

// Caps a figure instead of letting it wrap: 5,000,000,000 bytes comes out as 4,294,967,295, where
// a bare cast would give 705,032,704.
uint32_t Figure(uint64_t bytes)
{
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, std::numeric_limits<uint32_t>::max()));
}
} // namespace

PeLoadedPackfile LoadPhysicsPackfile(const void* buffer, int32_t size)
{
    // A negative size counts as 0; cast directly, -1 would become an enormous length.
    const hkMemoryStreamReader stream(buffer, size > 0 ? static_cast<size_t>(size) : 0);
    if (!stream.isOk())
        return {};
    hkBinaryPackfileReader reader;
    // Older minor versions are brought up to the current one while they are read.
    if (!reader.loadEntireFile(stream) || reader.getPackfileData() == nullptr)
    {
        GetKynLogger().Log(u"Warning!  Packfile data failed to load for HKX!", 3);
        return {};
    }
    // The contents a physics file records are a root-level container; contents of any other class are none.
    const auto* root =
        dynamic_cast<const hkRootLevelContainer*>(reader.getContents(hkRootLevelContainer::kClassName));
    // The cast gives null both for missing contents and for contents of another class, so one test
    // covers the two.
    if (root == nullptr)
    {
        GetKynLogger().Log(u"Warning!  Could not get packfile data for HKX!", 3);
        return {};
    }
    auto* physics = dynamic_cast<hkpPhysicsData*>(root->findObjectByType(hkpPhysicsData::kClassName));
    if (physics == nullptr)
    {
        GetKynLogger().Log(u"Warning!  Physics data missing for HKX!", 3);
        return {};
    }
    hkPackfileData* data = reader.getPackfileData();
    // This reference belongs to the caller, who must release it. It keeps the data, and the
    // physics pointer that leads into it, alive after the local reader is gone.
    data->addReference();
    return {data, physics};
}

// A null body is not an error: a default box is saved in its place.
bool SaveRigidBodyToStream(hkStreamWriter& stream, const hkpRigidBody* body)
{
    hkpRigidBody* saved = nullptr;
    if (body == nullptr)
    {
        auto* box = new hkpBoxShape(
            hkVector4(kDefaultBoxHalfExtent, kDefaultBoxHalfExtent, kDefaultBoxHalfExtent), 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = box;
        info.m_linearDamping = 0.0f;
        info.m_angularDamping = 0.0f;
        saved = new hkpRigidBody(info);
        box->removeReference();
    }
    else
    {
        // The system holds a reference; the caller's body is not changed.
        saved = const_cast<hkpRigidBody*>(body);
        // Matches the reference a newly made box body starts with, so the single release after
        // addRigidBody is right for both branches.
        saved->addReference();
    }
    auto* system = new hkpPhysicsSystem();
    system->addRigidBody(saved);
    saved->removeReference();
    const bool result = SaveSystem(stream, system);
    system->removeReference();
    return result;
}

bool SavePhysicsSystemToStream(hkStreamWriter& stream, const hkpPhysicsSystem* system)
{
    // Unlike a null body, a null system has no default and fails the save.
    if (system == nullptr)
        return false;
    return SaveSystem(stream, const_cast<hkpPhysicsSystem*>(system));
}

// Looks for the lower-case text anywhere in the name: "crate" becomes "crate.hkx", and "crate.hkx"
// stays as it is.
std::u16string PhysicsFileName(const std::u16string& fileName)
{
    return fileName.find(u".hkx") == std::u16string::npos ? fileName + u".hkx" : fileName;
}

bool SaveRigidBodyHKX(const std::u16string& fileName, const hkpRigidBody* body)
{
    std::vector<uint8_t> bytes;
    hkArrayStreamWriter stream(bytes);
    // The file is touched only after the body has been packed into memory, since && stops at a
    // failed save.
    return SaveRigidBodyToStream(stream, body) && WriteWholeFile(PhysicsFileName(fileName), bytes);
}

bool SaveWorldHKX(const std::u16string& fileName, const hkpWorld* world)
{
    // Adds the extension where needed; SavePhysicsSnapshot itself takes the path exactly as given.
    return SavePhysicsSnapshot(PhysicsFileName(fileName), world);
}

bool SavePhysicsSnapshot(const std::u16string& path, const hkpWorld* world)
{
    if (world == nullptr)
        return false;
    // The system is made for this call and released below on success and failure alike.
    hkpPhysicsSystem* system = world->getWorldAsOneSystem();
    std::vector<uint8_t> bytes;
    hkArrayStreamWriter stream(bytes);
    const bool saved = SaveSystem(stream, system) && WriteWholeFile(path, bytes);
    system->removeReference();
    return saved;
}

// Returns the number of bytes read. A result of 0 can mean an empty file as well as one that could
// not be opened; out is empty in both cases.
size_t ReadWholeFile(const std::u16string& path, const std::u16string& mode, std::string& out)
{
    out.clear();
    const std::string host = KynHostPath::Resolve(path);
    std::error_code error;
    // Only a plain file has a length to read; a folder or a device under the name is no file.
    FILE* file = std::filesystem::is_regular_file(host, error)
                     ? std::fopen(host.c_str(), WStringToUTF8(mode).c_str())
                     : nullptr;
    if (file == nullptr)
    {
        GetKynLogger().LogF(3,
                            u"Could not open: %S (either its not there, open by another program, or may be "
                            u"read-only)",
                            WStringToUTF8(path).c_str());
        return 0;
    }
    // Stays -1 if the seek fails, and then nothing is read.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (length > 0)
    {
        out.resize(static_cast<size_t>(length));
        // Trims the buffer to what arrived: with a length of 100 and 97 bytes read, out ends at 97
        // with no padding.
        out.resize(std::fread(out.data(), 1, out.size(), file));
    }
    std::fclose(file);
    return out.size();
}

bool WritePhysicsMemoryLog()
{
    std::vector<uint8_t> bytes;
    hkArrayStreamWriter stream(bytes);
    hkMemorySystem::getInstance().printStatistics(stream);
    return WriteWholeFile(kPhysicsMemoryLogFile, bytes);
}

void GetPhysicsMemoryStatistics(uint32_t& allocated, uint32_t& inUse, uint32_t& available)
{
    const hkMemorySystem::Statistics figures = hkMemorySystem::getInstance().getStatistics();
    allocated = Figure(figures.allocated);
    inUse = Figure(figures.inUse);
    available = Figure(figures.available);
}
