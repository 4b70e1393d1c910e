// What the module, assembly and blueprint components read from outside: the first byte picks the reader,
// the rest is its input. 0: a blueprint replica from the server, which must write back to the bits it was
// read from; 1: an assembly topology; 2: a module's placement and placement rotation; 3: a modular build
// station's layout, laid out in the world (all three game-data XML).
#include "kyngame/components/building/KYNBlueprintComponent.h"
#include "kyngame/components/building/KYNModuleComponent.h"
#include "kyngame/components/building/ModularBuildLayout.h"
#include "kyngame/components/building/ModuleAssembly.h"

#include "gamemessages/BitStream.h"
#include "kynutil/KynLogger.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void Replica(const uint8_t* data, size_t size)
{
    BitStream in(data, static_cast<uint32_t>(size), false);
    BlueprintMetadata record;
    if (!KYNBlueprintComponent::ReadReplica(in, record))
    {
        return;
    }
    const uint32_t used = in.GetReadOffset();
    BitStream out;
    KYNBlueprintComponent::WriteReplica(out, record);
    if (out.GetNumberOfBitsUsed() != used)
    {
        std::abort();
    }
    BitStream again(out.GetData(), out.GetNumberOfBytesUsed(), false);
    BlueprintMetadata reread;
    if (!KYNBlueprintComponent::ReadReplica(again, reread) || reread.sName != record.sName ||
        reread.iNumberOfBricksInModel != record.iNumberOfBricksInModel)
    {
        std::abort();
    }
}

void StationLayout(const std::string& text)
{
    const ModularBuildLayout layout = ModularBuild::ParseLayout(text);
    const std::vector<NiPoint3> translations(layout.slots.size(), NiPoint3(1.0f, 0.0f, 0.0f));
    const std::vector<NiQuaternion> rotations(layout.slots.size(), NiQuaternion::IDENTITY);
    const std::vector<ModulePlacement> placements = ModularBuild::ComputeModulePlacements(
        NiPoint3::ZERO, layout.additionalModelRotation, layout.positionOffset, layout.slots, translations,
        rotations, layout.topology);
    std::vector<NiPoint3> outline;
    layout.border.BuildOffsetOutline(1.0f, 0.5f, outline);
    if (placements.size() != layout.slots.size() ||
        layout.border.RibbonVertices().size() != 2 * outline.size())
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (GetKynLogger().Disable(), true);
    (void)quiet;
    if (size < 1 || size > 65536)
    {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4)
    {
    case 0:
        Replica(data + 1, size - 1);
        break;
    case 1:
    {
        int32_t parts = 0;
        int32_t root = 0;
        std::vector<ModuleAssemblyConnection> joins;
        ModuleAssembly::ParseAssemblyXML(text, parts, root, joins);
        break;
    }
    case 3:
        StationLayout(text);
        break;
    default:
    {
        NiPoint3 translation;
        NiQuaternion rotation;
        ModuleAssembly::ParseModuleXML(text, translation, rotation);
        KYNModuleComponentCommon::ParsePlacementRotation(text, rotation);
        break;
    }
    }
    return 0;
}
