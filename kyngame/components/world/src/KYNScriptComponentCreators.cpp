/*
 * Teaches the component registry to build script components in two ways: by component type, from
 * the object's own configuration, and for the zone control object alone, from the current zone's
 * database row. Register only stores two lambdas; the configuration, the zone and the row are read
 * when one of them runs. Both keep the raw table pointer, so a non-null table must outlive them.
 */
#include "kyngame/components/world/KYNScriptComponentCreators.h"

#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/world/KYNScriptComponent.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

#include "database/KYNDBRowAccessors.h"

namespace
{
// The script the configuration names: none for an empty name, an empty one (no script at all) when the
// configuration turns the client script off.
std::optional<std::u16string> ConfiguredScriptName(const KynNameValue& configData)
{
    // Tested before the name, so an explicit false wins even when custom_script_client is set. A
    // missing create_client_script does not count as off.
    if (configData.HasKey(u"create_client_script") && !configData.GetBool(u"create_client_script"))
    {
        return std::u16string();
    }
    std::u16string name = configData.GetWString(u"custom_script_client");
    if (name.empty())
    {
        return std::nullopt;
    }
    return name;
}

// The ScriptComponent row of the current zone's script; 0 when the zone has none.
int32_t ZoneScriptID(KYNInterfaceTable& table)
{
    LevelGetZoneIDsMsg zones;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zones, KYN_MSG_SITE);
    KYNMsg5001 row;
    row.tableName = u"ZoneTable";
    row.keyColumn = u"zoneID";
    // The zone message has to be sent first, because its map ID is the key of the row asked for
    // here.
    row.key = zones.zoneID.mapID;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    int32_t scriptID = 0;
    if (row.row != nullptr)
    {
        GetDBValueInt32(row.row, u"ZoneTable", u"scriptID", scriptID);
    }
    return scriptID;
}
} // namespace

void KYNScriptComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        KYNScriptComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const KynNameValue& configData = context.object.GetConfigData();
            // The mere presence of custom_script_client, even with an empty value, makes the
            // component ID 0.
            auto script = std::make_unique<KYNScriptComponent>(
                configData.HasKey(u"custom_script_client") ? 0 : context.componentID, nullptr, table);
            script->LoadDataFromTemplate(ConfiguredScriptName(configData), false);
            return script;
        });
    registry.RegisterEveryObject(
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            if (context.object.GetObjectID() != KYNGameObjInterface::kZoneControlID)
            {
                return nullptr;
            }
            auto script =
                std::make_unique<KYNScriptComponent>(ZoneScriptID(TableOrProcess(table)), nullptr, table);
            // Here a failed load drops the component, while the creator above returns its
            // component whatever the load reports.
            if (!script->LoadDataFromTemplate(std::nullopt, false))
            {
                return nullptr;
            }
            return script;
        });
}
