/*
 * Holds a spawner's configuration and hands it out on request, either the shared part alone or the
 * shared part with one node's settings added. Outside the editor, loading cuts the numbered
 * "spawner[n]." keys into one configuration per node and strips what spawned objects must not
 * inherit. In the editor the configuration stays whole, and its settings are read into fields that
 * the attribute and control messages show and change. KYNLevel::IsQMActive() picks the mode both
 * at load and at startup, so the two calls must see the same answer.
 */
#include "kyngame/components/world/KYNSpawnerComponent.h"

#include "WorldConfigValue.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"

#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetSpawnerConfigData.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Seconds, when the world settings have none.
constexpr float kDefaultRespawnSeconds = 25.0f;

// The node's key of the pattern, formatted as the data writes it.
std::u16string NodeKey(const char* pattern, int32_t node)
{
    // The pattern must hold exactly one %d: "spawner[%d].loc.x" with node 3 gives
    // "spawner[3].loc.x". A key longer than 127 characters would be cut short.
    char key[128];
    std::snprintf(key, sizeof(key), pattern, node);
    return StringToWString(key);
}

// Where a node stands and how the server weighs it; nothing the client keeps.
const char* const kNodePlacementKeys[] = {"spawner[%d].loc.x",
                                          "spawner[%d].loc.y",
                                          "spawner[%d].loc.z",
                                          "spawner[%d].rot.x",
                                          "spawner[%d].rot.y",
                                          "spawner[%d].rot.z",
                                          "spawner[%d].rot.w",
                                          "spawner[%d].scale",
                                          "spawner[%d].radius",
                                          "spawner[%d].weight",
                                          "spawner[%d].spawner_max_per_node"};

// The spawner's own settings, which objects it spawns must not take over.
const char16_t* const kOwnKeys[] = {u"respawn",       u"radius",       u"no_timed_spawn",
                                    u"no_auto_spawn", u"max_to_spawn", u"number_to_maintain",
                                    u"spawner_name"};
} // namespace

KYNSpawnerComponent::KYNSpawnerComponent() : KYNSpawnerComponent(-1, nullptr) {}

// The world setting is in seconds and the field in milliseconds, so the fallback of 25 becomes
// 25000. In the editor, ReadEditorSettings replaces this value whether or not the data has a
// respawn key.
KYNSpawnerComponent::KYNSpawnerComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table),
      mRespawnTimeMs(WorldConfigValue(TableOrProcess(table), u"defaultrespawntime", kDefaultRespawnSeconds) *
                     1000.0f)
{
}

KYNInterfaceTable& KYNSpawnerComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// Keeps a full copy first, since both modes work from it. The editor branch returns before any key
// is removed, which leaves mNodeConfigs empty and the original keys available to whoever asks for
// them.
bool KYNSpawnerComponent::LoadConfigData(const KynNameValue& configData)
{
    mConfigData = configData;
    if (KYNLevel::IsQMActive())
    {
        ReadEditorSettings(configData);
        return true;
    }
    SplitNodes();
    for (const char16_t* key : kOwnKeys)
    {
        mConfigData.Remove(key);
    }
    return true;
}

// Turns the raw keys into the fields the editor works on. Apart from the respawn time, a missing
// key leaves its field as it was. The order matters, because two later steps override flags read
// earlier.
void KYNSpawnerComponent::ReadEditorSettings(const KynNameValue& configData)
{
    // The data gives this number in milliseconds already, so it is not scaled, unlike the seconds
    // the editor pushes.
    mRespawnTimeMs = configData.HasKey(u"respawn") ? static_cast<float>(configData.GetUInt32(u"respawn"))
                                                   : static_cast<float>(kEditorRespawnMs);
    if (configData.HasKey(u"no_auto_spawn"))
    {
        mSpawnOnMapLoad = configData.GetBool(u"no_auto_spawn");
    }
    if (configData.HasKey(u"no_timed_spawn"))
    {
        mUsesSpawnTimer = configData.GetBool(u"no_timed_spawn");
    }
    // Runs after no_timed_spawn has been read, so a respawn time of 0 turns the timer off even if
    // that key asked for it.
    if (mRespawnTimeMs == 0.0f)
    {
        mUsesSpawnTimer = false;
    }
    if (configData.HasKey(u"spawner_active_on_load"))
    {
        mActiveOnLoad = configData.GetBool(u"spawner_active_on_load");
    }
    if (configData.HasKey(u"spawntemplate"))
    {
        mSpawnTemplate = configData.GetInt32(u"spawntemplate");
    }
    if (configData.HasKey(u"max_to_spawn"))
    {
        // Negative values below -1 all become -1: -5 is stored as -1, while 0 and 12 stay as they
        // are.
        mMaxToSpawn = std::max(configData.GetInt32(u"max_to_spawn"), -1);
    }
    if (configData.HasKey(u"radius"))
    {
        mSpawnRadius = configData.GetFloat(u"radius");
    }
    if (configData.HasKey(u"number_to_maintain"))
    {
        mNumberToMaintain = configData.GetInt32(u"number_to_maintain");
    }
    if (configData.HasKey(u"spawner_name"))
    {
        mSpawnerName = WStringToString(configData.GetWString(u"spawner_name"));
        // A spawner with a name key spawns on map load whatever no_auto_spawn said above, so this
        // block has to stay after that one.
        mSpawnOnMapLoad = true;
    }
}

// Moves each node's settings out of mConfigData into its own entry of mNodeConfigs, where the
// position in the vector is the node number.
void KYNSpawnerComponent::SplitNodes()
{
    // The x position marks a node as present, so numbering must start at 0 and have no gaps. With
    // nodes 0, 1 and 3 the loop stops at 2, and the keys of node 3 stay in the shared
    // configuration.
    for (int32_t node = 0; mConfigData.HasKey(NodeKey("spawner[%d].loc.x", node)); ++node)
    {
        // The placement keys go first, so that the move below does not carry them into the node's
        // configuration.
        for (const char* pattern : kNodePlacementKeys)
        {
            mConfigData.Remove(NodeKey(pattern, node));
        }
        KynNameValue nodeConfig;
        const std::u16string prefix = NodeKey("spawner[%d].", node);
        mConfigData.MoveInto(nodeConfig, prefix.c_str(), true);
        mNodeConfigs.push_back(std::move(nodeConfig));
    }
}

void KYNSpawnerComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // These two are registered without a handler of their own; iSendMessage answers them by
    // message ID.
    RegisterMessage(&MessagePrototype<GetSpawnerConfigData>(), nullptr);
    RegisterMessage(&MessagePrototype<HasComponentType>(), nullptr);
    if (KYNLevel::IsQMActive())
    {
        RegisterEditorMessages();
    }
    RegisterMessage(MessagePrototype<GetObjectReportInfo>(), &KYNSpawnerComponent::msgGetObjectReportInfo);
}

void KYNSpawnerComponent::RegisterEditorMessages()
{
    RegisterMessage(MessagePrototype<QMAttributesPush>(), &KYNSpawnerComponent::msgQMAttributesPush);
    RegisterMessage(MessagePrototype<QMAttributesPull>(), &KYNSpawnerComponent::msgQMAttributesPull);
    RegisterMessage(MessagePrototype<QMControlsPull>(), &KYNSpawnerComponent::msgQMControlsPull);
}

bool KYNSpawnerComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetSpawnerConfigData::kID:
    {
        auto& ask = static_cast<GetSpawnerConfigData&>(message);
        // The shared settings go in first and replace what the asker held. The node's settings are
        // then copied into the result, not into mConfigData, so one request does not affect the
        // next.
        ask.configData = mConfigData;
        // The sign is checked before the cast, as -1 would turn into a huge size_t. With two
        // nodes, 0 and 1 add node settings, while -1 and 2 get the shared ones alone.
        if (ask.spawnerIndex >= 0 && static_cast<size_t>(ask.spawnerIndex) < mNodeConfigs.size())
        {
            mNodeConfigs[static_cast<size_t>(ask.spawnerIndex)].CopyInto(ask.configData);
        }
        return true;
    }
    case HasComponentType::kID:
        AnswerComponentType(static_cast<HasComponentType&>(message), kComponentType);
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

bool KYNSpawnerComponent::msgQMAttributesPush(GameMessageBase& message)
{
    auto& push = static_cast<QMAttributesPush&>(message);
    const KynNameValue& attributes = push.attributes;
    // The editor pushes one changed control at a time; only the first key found counts.
    if (attributes.HasKey(u"no_auto_spawn"))
    {
        mSpawnOnMapLoad = attributes.GetBool(u"no_auto_spawn");
    }
    else if (attributes.HasKey(u"no_timed_spawn"))
    {
        mUsesSpawnTimer = attributes.GetBool(u"no_timed_spawn");
        // The respawn control is offered only while the timer is on, so the control list has to be
        // built again.
        push.needsControlRefresh = true;
    }
    else if (attributes.HasKey(u"respawn"))
    {
        // The editor works in seconds: 2.5 is stored as 2500, and msgQMAttributesPull divides by
        // the same 1000 to show 2.5 again.
        mRespawnTimeMs = attributes.GetFloat(u"respawn") * 1000.0f;
    }
    else if (attributes.HasKey(u"spawner_active_on_load"))
    {
        mActiveOnLoad = attributes.GetBool(u"spawner_active_on_load");
    }
    else if (attributes.HasKey(u"max_to_spawn"))
    {
        mMaxToSpawn = attributes.GetInt32(u"max_to_spawn");
    }
    else if (attributes.HasKey(u"radius"))
    {
        mSpawnRadius = attributes.GetFloat(u"radius");
    }
    return true;
}

// Reports the fields under the same keys that msgQMAttributesPush accepts. A setting added to one
// needs its counterpart in the other, and a control in msgQMControlsPull to be editable.
bool KYNSpawnerComponent::msgQMAttributesPull(GameMessageBase& message)
{
    KynNameValue& attributes = static_cast<QMAttributesPull&>(message).attributes;
    attributes.SetBool(u"no_auto_spawn", mSpawnOnMapLoad);
    attributes.SetBool(u"no_timed_spawn", mUsesSpawnTimer);
    attributes.SetFloat(u"respawn", mRespawnTimeMs / 1000.0f);
    attributes.SetBool(u"spawner_active_on_load", mActiveOnLoad);
    attributes.SetInt32(u"max_to_spawn", mMaxToSpawn);
    attributes.SetFloat(u"radius", mSpawnRadius);
    return true;
}

bool KYNSpawnerComponent::msgQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    if (controls == nullptr)
    {
        return true;
    }
    const char16_t* group = u"Spawner";
    // An earlier group is dropped and built anew, so a repeated request does not add controls
    // twice and the respawn control goes away once the timer is off.
    if (controls->HasControlGroup(group))
    {
        controls->RemoveControlGroup(group);
    }
    controls->AddBoolControl(group, u"no_timed_spawn", u"Uses a spawn timer");
    if (mUsesSpawnTimer)
    {
        controls->AddFloatControl(group, u"respawn", u"Spawn Time", true, -1.0f, true, 1000.0f);
    }
    controls->AddBoolControl(group, u"no_auto_spawn", u"Spawn on map load");
    controls->AddBoolControl(group, u"spawner_active_on_load", u"Spawner active on load");
    controls->AddIntControl(group, u"max_to_spawn", u"Max # to spawn", true, -1, true, 500);
    controls->AddFloatControl(group, u"radius", u"Spawn Radius", true, 0.0f, true, 500.0f);
    return true;
}

bool KYNSpawnerComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Spawn");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    // Also the case in the editor, where nodes are not split; the report then holds the component
    // type only.
    if (mNodeConfigs.empty())
    {
        return true;
    }
    GFxValue& nodes = report.GetOrCreateMember("Spawner Node(s) Info");
    for (size_t i = 0; i < mNodeConfigs.size(); ++i)
    {
        char label[32];
        // Labels count from 1, so entry 0 reads "Node: 1". Even a 20-digit number fits: 6
        // characters of text, 20 digits and the terminator make 27 of the 32 bytes.
        std::snprintf(label, sizeof(label), "Node: %zu", i + 1);
        GFxValue& config = nodes.GetOrCreateMember(label).GetOrCreateMember("Config Data");
        for (auto it = mNodeConfigs[i].GetConstIterator(); !it.AtEnd(); it.Next())
        {
            config.GetOrCreateMember(WStringToString(it.GetKey()).c_str())
                .SetStringW(it.GetValueText(false).c_str());
        }
    }
    return true;
}
