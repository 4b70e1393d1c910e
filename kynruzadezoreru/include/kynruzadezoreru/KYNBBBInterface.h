#pragma once

#include "kynruzadezoreru/BBBManager.h"
#include "kynruzadezoreru/ModelBrickRecord.h"

#include "kyninterface/KYNMainInterface.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace BRIK
{
class QVDBS;
}

class B3Color;
class BBBMsg2001;
class KYNInterfaceTable;
class ResMgrFileData;
class ResMgrRequestResourceMsg;

// The build-mode interface (13): owns the one build-mode manager, answers the build-mode messages 2001-2040,
// keeps the table between brick object templates and brick design numbers and fetches the brick archive.
class KYNBBBInterface : public KYNMainInterface
{
public:
    static constexpr const char* kBrickArchiveName = "/brickdb.zip";
    // Opens the brick library's database over the archive's bytes (the library's own entry by default).
    using DatabaseOpener =
        std::function<BRIK::QVDBS*(const void* data, int32_t size, const char16_t* applicationName,
                                   int32_t versionMajor, int32_t versionMinor)>;

    // Null: the process-wide interface table.
    explicit KYNBBBInterface(KYNInterfaceTable* table = nullptr);
    ~KYNBBBInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override;
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string&) override {}
    void RegisterScriptFunctions(lua_State*) override {}
    int32_t GetInterfaceID() override { return mInterfaceID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    // The guarded entry: refused while the world editor is on, the local character is smashed or busy.
    void HandleBBBModeMessage(BBBMsg2001& message);
    std::u16string GetQBXMLFileNameForInventoryItem(int32_t itemTemplate, KYNOBJID item);
    void requestQVAPIBrickDB();
    static void OnBrickDBLoaded(ResMgrRequestResourceMsg* request);
    int32_t GetBrickIDForGameID(int32_t objectID) const;
    int32_t GetGameIDForBrickID(int32_t brickID) const;
    std::vector<ModelBrickRecord> ReadModelBrickRecords(const std::string& bytes);
    void InitObjectKindTables();
    std::u16string GetObjectKindName(int32_t kind);
    int32_t GetObjectKindForName(const std::u16string& name);

    BBBManager* GetManager() const { return mManager; }
    const std::vector<int32_t>& GetBrickIDList() const { return mBrickIDs; }
    void SetDatabaseOpener(DatabaseOpener opener) { mOpenDatabase = std::move(opener); }

private:
    KYNInterfaceTable& Table() const;
    void ReleaseMembers();
    // The process's colour table, built on the first colour question.
    B3Color& Colours();

    KYNInterfaceTable* mTable;
    int32_t mInterfaceID = 13;
    std::vector<int32_t> mBrickIDs;
    std::map<int32_t, int32_t> mBrickToTemplate;
    std::map<int32_t, int32_t> mTemplateToBrick;
    NiPointer<ResMgrFileData> mBrickArchive;
    // Opened from the archive by the first model read that finds it; one reference, ours.
    BRIK::QVDBS* mModelDatabase = nullptr;
    DatabaseOpener mOpenDatabase;
    std::map<int32_t, std::u16string> mKindNames;
    std::map<std::u16string, int32_t> mNameKinds;
    BBBManagerPtr mManager;
    bool mFirstRun = true;
};
