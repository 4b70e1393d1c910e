#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>
#include <vector>

class KYNInterfaceTable;

// One join of a module assembly's topology: part connectingPart hangs on the node attachNode of part
// partIndex.
struct ModuleAssemblyConnection
{
    int32_t partIndex = 0;
    std::string attachNode;
    int32_t connectingPart = 0;
};

// One module of an assembly, at its place in the blob's order.
struct ModuleAssemblyPart
{
    int32_t index = 0;
    ZIM templateID = 0;
    NiPoint3 translation = NiPoint3::ZERO;
    NiQuaternion rotation = NiQuaternion::IDENTITY;
    // Where the part sits in the assembly; the client keeps them at zero and the identity.
    NiPoint3 position = NiPoint3::ZERO;
    NiQuaternion finalRotation = NiQuaternion::IDENTITY;
};

// What an assembly reads of its own data and of each of its module templates; the modular build reads the
// same texts and rows.
namespace ModuleAssembly
{
inline constexpr int32_t kModuleComponentType = 28;
inline constexpr int32_t kRenderComponentType = 2;

// The topology of an assembly (its ModularBuildComponent "xml"): the part count, the root part and the
// connections in document order. False, with a level-4 line, when the text is empty or not XML or lacks
// its root or "topology"; a missing part count, root part or connection list is logged and read as 0 or
// none, and the text still counts as parsed.
bool ParseAssemblyXML(const std::string& text, int32_t& partCount, int32_t& rootPart,
                      std::vector<ModuleAssemblyConnection>& connections);

// A module's placement (its ModuleComponent "xml"): the last "connection" that carries a "translation" or
// a "rotation" gives it; missing attributes read as zero and the identity. An empty text changes nothing.
void ParseModuleXML(const std::string& text, NiPoint3& translation, NiQuaternion& rotation);

// The non-zero effect1 to effect6 of a RenderComponent row, appended in column order.
void AppendRenderEffects(KYNInterfaceTable* table, int32_t renderComponentID, std::vector<int32_t>& effects);

// The first component id of that type among the template's ComponentsRegistry rows; -1 without one.
int32_t FirstComponentID(KYNInterfaceTable* table, ZIM templateID, int32_t componentType);

// A module template's placement, render and physics assets and render effects (appended), from its
// ComponentsRegistry rows: the last physics row (types 1, 3, 18, 40, 46, 47), the last render row and the
// last module row count. An empty module "xml" leaves translation and rotation as they are. Null table:
// the process's.
void GetModuleData(KYNInterfaceTable* table, ZIM templateID, NiPoint3& translation, NiQuaternion& rotation,
                   std::string& renderAsset, std::string& physicsAsset, std::vector<int32_t>& effects);
} // namespace ModuleAssembly
