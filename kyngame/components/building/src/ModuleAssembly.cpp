/*
 * Reads what a module template and an assembly's XML say about how parts fit together. Templates
 * are resolved through the ComponentsRegistry rows, whose component ids lead to the render,
 * physics and module tables; the module row's XML then supplies the part's own translation and
 * rotation. Assembly XML is parsed separately into a list of connections. Results go into the
 * caller's variables, and some of them are written only when the data provides a value, so callers
 * should initialise them.
 */
#include "kyngame/components/building/ModuleAssembly.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynXmlFile.h"

#include "gamemessages/GetDataCacheObjects.h"

#include <tinyxml.h>

namespace
{
constexpr const char16_t* kRegistryTable = u"ComponentsRegistry";
constexpr const char16_t* kRenderTable = u"RenderComponent";
constexpr const char16_t* kPhysicsTable = u"PhysicsComponent";
constexpr const char16_t* kModuleTable = u"ModuleComponent";
constexpr const char16_t* kEffectColumns[] = {u"effect1", u"effect2", u"effect3",
                                              u"effect4", u"effect5", u"effect6"};

// The component types whose registry id GetModuleData looks up in the PhysicsComponent table.
bool IsPhysicsType(int32_t type)
{
    return type == 1 || type == 3 || type == 18 || type == 40 || type == 46 || type == 47;
}

void LogError(const char16_t* text)
{
    GetKynLogger().Log(text, 4);
}

// The "value" attribute of the topology's child element; false, with the child's line, when it is missing.
bool ReadTopologyValue(const TiXmlElement& topology, const char* name, const char16_t* missing, int32_t& out)
{
    const TiXmlElement* element = topology.FirstChildElement(name);
    if (element == nullptr)
    {
        LogError(missing);
        return false;
    }
    int value = 0;
    // The result is not checked: an element without a usable "value" yields 0 and still counts as
    // found. Only a missing element leaves out untouched.
    element->QueryIntAttribute("value", &value);
    out = value;
    return true;
}

void ReadFloat(const TiXmlElement& element, const char* name, float& out)
{
    double value = 0.0;
    if (element.QueryDoubleAttribute(name, &value) == TIXML_SUCCESS)
    {
        out = static_cast<float>(value);
    }
}

// The {component_type, component_id} of every ComponentsRegistry row of the template, in the rows' order.
template <typename Visit> void VisitRegistry(KYNInterfaceTable* table, ZIM templateID, Visit visit)
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kRegistryTable;
    rows.msg.key = templateID;
    SendToGameObjects(table, rows);
    for (const auto& row : rows.msg.objects)
    {
        // Reset for each row, so nothing carries over from the row before.
        int32_t type = 0;
        int32_t id = 0;
        GetDBValueInt32(row.second.get(), kRegistryTable, u"component_type", type);
        GetDBValueInt32(row.second.get(), kRegistryTable, u"component_id", id);
        visit(type, id);
    }
}
// The non-zero effect1 to effect6 of a RenderComponent row, in column order.
void AppendEffectsOfRow(const TMapTableColumns* row, std::vector<int32_t>& effects)
{
    for (const char16_t* column : kEffectColumns)
    {
        int32_t effect = 0;
        // Zero marks an unused column and is skipped, so positions in the list do not tell which
        // column an effect came from: columns 7, 0, 9 append 7 and 9.
        if (GetDBValueInt32(row, kRenderTable, column, effect) && effect != 0)
        {
            effects.push_back(effect);
        }
    }
}
} // namespace

// False only if the text is empty or invalid, or has no root or topology. Missing counts or
// connections are logged but still return true, so a true result does not promise that partCount,
// rootPart or connections were filled. Connections are appended to what the caller's list already
// holds.
bool ModuleAssembly::ParseAssemblyXML(const std::string& text, int32_t& partCount, int32_t& rootPart,
                                      std::vector<ModuleAssemblyConnection>& connections)
{
    if (text.empty())
    {
        LogError(u"missing XML data for ModuleAssembly");
        return false;
    }
    TiXmlDocument document;
    ParseXmlText(document, text, TIXML_ENCODING_UTF8);
    if (document.Error())
    {
        LogError(u"invalid XML data for ModuleAssembly");
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr)
    {
        LogError(u"XML for ModuleAssembly empty? ");
        return false;
    }
    const TiXmlElement* topology = root->FirstChildElement("topology");
    if (topology == nullptr)
    {
        LogError(u"XML for ModuleAssembly missing 'topology' ");
        return false;
    }
    ReadTopologyValue(*topology, "numberOfParts", u"XML for ModuleAssembly missing 'numberOfParts' ",
                      partCount);
    ReadTopologyValue(*topology, "rootPart", u"XML for ModuleAssembly missing 'rootPart' ", rootPart);
    const TiXmlElement* connection = topology->FirstChildElement("connection");
    if (connection == nullptr)
    {
        LogError(u"XML for ModuleAssembly missing 'connection' ");
    }
    for (; connection != nullptr; connection = connection->NextSiblingElement("connection"))
    {
        // A new join for each element; an attribute that is missing keeps the struct's default
        // instead of the previous connection's value.
        ModuleAssemblyConnection join;
        int value = 0;
        if (connection->QueryIntAttribute("myPartid", &value) == TIXML_SUCCESS)
        {
            join.partIndex = value;
        }
        if (const char* location = connection->Attribute("myLocation"))
        {
            join.attachNode = location;
        }
        value = 0;
        if (connection->QueryIntAttribute("connectingPart", &value) == TIXML_SUCCESS)
        {
            join.connectingPart = value;
        }
        connections.push_back(std::move(join));
    }
    return true;
}

// Leaves translation and rotation as the caller set them unless a connection element overrides
// them. With several connections the last one that has the child element wins, separately for
// translation and rotation.
void ModuleAssembly::ParseModuleXML(const std::string& text, NiPoint3& translation, NiQuaternion& rotation)
{
    // Empty text is accepted silently, unlike in ParseAssemblyXML, so a module without placement
    // XML logs no error.
    if (text.empty())
    {
        return;
    }
    TiXmlDocument document;
    ParseXmlText(document, text, TIXML_ENCODING_UTF8);
    if (document.Error())
    {
        LogError(u"invalid XML data for Module");
        return;
    }
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr)
    {
        LogError(u"XML for Module empty? ");
        return;
    }
    for (const TiXmlElement* connection = root->FirstChildElement("connection"); connection != nullptr;
         connection = connection->NextSiblingElement("connection"))
    {
        if (const TiXmlElement* move = connection->FirstChildElement("translation"))
        {
            // Cleared first, so an axis left out becomes 0 and does not keep the caller's value or
            // that of an earlier connection.
            translation = NiPoint3::ZERO;
            ReadFloat(*move, "x", translation.x);
            ReadFloat(*move, "y", translation.y);
            ReadFloat(*move, "z", translation.z);
        }
        if (const TiXmlElement* turn = connection->FirstChildElement("rotation"))
        {
            // Starts again from identity for the same reason: a rotation without "w" keeps w at 1.
            rotation = NiQuaternion::IDENTITY;
            ReadFloat(*turn, "x", rotation.m_fX);
            ReadFloat(*turn, "y", rotation.m_fY);
            ReadFloat(*turn, "z", rotation.m_fZ);
            ReadFloat(*turn, "w", rotation.m_fW);
        }
    }
}

// Adds to the list without clearing it, so effects from several render components can be collected
// by repeated calls.
void ModuleAssembly::AppendRenderEffects(KYNInterfaceTable* table, int32_t renderComponentID,
                                         std::vector<int32_t>& effects)
{
    AppendEffectsOfRow(GameDataRow(table, kRenderTable, renderComponentID), effects);
}

// The id of the first registry row of that type, or -1 if there is none. For rows (2,10), (5,7),
// (5,9) and type 5 the result is 7. The visit has no early stop, so the found < 0 test is what
// keeps later rows from replacing the first.
int32_t ModuleAssembly::FirstComponentID(KYNInterfaceTable* table, ZIM templateID, int32_t componentType)
{
    int32_t found = -1;
    VisitRegistry(table, templateID,
                  [&](int32_t type, int32_t id)
                  {
                      if (found < 0 && type == componentType)
                      {
                          found = id;
                      }
                  });
    return found;
}

// Makes one pass over the registry to collect the three component ids, then reads each table. The
// asset strings are cleared at the start, while effects is appended to and the placement keeps the
// caller's values if the XML has none.
void ModuleAssembly::GetModuleData(KYNInterfaceTable* table, ZIM templateID, NiPoint3& translation,
                                   NiQuaternion& rotation, std::string& renderAsset,
                                   std::string& physicsAsset, std::vector<int32_t>& effects)
{
    renderAsset.clear();
    physicsAsset.clear();
    // An id stays 0 when the template has no such component, and the lookups below still run with
    // it.
    int32_t physicsID = 0;
    int32_t renderID = 0;
    int32_t moduleID = 0;
    VisitRegistry(table, templateID,
                  [&](int32_t type, int32_t id)
                  {
                      if (IsPhysicsType(type))
                      {
                          // The last matching row wins here, in contrast to FirstComponentID:
                          // physics rows (1,4) and (3,9) leave 9.
                          physicsID = id;
                      }
                      else if (type == kRenderComponentType)
                      {
                          renderID = id;
                      }
                      else if (type == kModuleComponentType)
                      {
                          moduleID = id;
                      }
                  });
    std::string placement;
    GetDBValueString(GameDataRow(table, kModuleTable, moduleID), kModuleTable, u"xml", placement);
    const TMapTableColumns* render = GameDataRow(table, kRenderTable, renderID);
    GetDBValueString(render, kRenderTable, u"render_asset", renderAsset);
    // Shares the row already fetched for render_asset, which spares the second lookup that
    // AppendRenderEffects would make.
    AppendEffectsOfRow(render, effects);
    GetDBValueString(GameDataRow(table, kPhysicsTable, physicsID), kPhysicsTable, u"physics_asset",
                     physicsAsset);
    ParseModuleXML(placement, translation, rotation);
}
