#pragma once

#include "kyngame/KYNComponent.h"

#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <string>
#include <vector>

class GameMessageBase;
class KYNInterfaceTable;

// Keeps a spawner's configuration for the objects it spawns: the spawner's own data and one set per spawn
// node, so that a spawned object can take over its node's settings; in the world editor it shows the
// spawner's settings as attributes and controls. The spawning itself is the server's.
class KYNSpawnerComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 10;
    // Without a "respawn" key in the editor.
    static constexpr uint32_t kEditorRespawnMs = 20000;

    // The world editor's spawner, with the defaults.
    KYNSpawnerComponent();
    // The object loader's; null table: the process's.
    explicit KYNSpawnerComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);

    bool LoadDataFromTemplate(bool) override { return false; }
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    bool iSendMessage(GameMessageBase& message) override;
    // The registrations stay with the owner.
    void Shutdown() override {}

    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    const KynNameValue& GetConfigData() const { return mConfigData; }
    const std::vector<KynNameValue>& GetNodeConfigs() const { return mNodeConfigs; }
    int32_t GetSpawnTemplate() const { return mSpawnTemplate; }
    bool UsesSpawnTimer() const { return mUsesSpawnTimer; }
    bool SpawnsOnMapLoad() const { return mSpawnOnMapLoad; }
    int32_t GetNumberToMaintain() const { return mNumberToMaintain; }
    int32_t GetMaxToSpawn() const { return mMaxToSpawn; }
    float GetRespawnTimeMs() const { return mRespawnTimeMs; }
    const std::string& GetSpawnerName() const { return mSpawnerName; }
    float GetSpawnRadius() const { return mSpawnRadius; }

protected:
    KYNInterfaceTable& Table() const;
    // The editor's registrations of a derived component take the place of the spawner's.
    virtual void RegisterEditorMessages();

private:
    void ReadEditorSettings(const KynNameValue& configData);
    void SplitNodes();

    KYNInterfaceTable* mTable = nullptr;
    KynNameValue mConfigData;
    std::vector<KynNameValue> mNodeConfigs;
    int32_t mSpawnTemplate = -1;
    bool mUsesSpawnTimer = true;
    bool mActiveOnLoad = true;
    bool mSpawnOnMapLoad = true;
    int32_t mNumberToMaintain = 1;
    // -1: no limit.
    int32_t mMaxToSpawn = -1;
    float mRespawnTimeMs = 0.0f;
    std::string mSpawnerName;
    float mSpawnRadius = 0.0f;
};
