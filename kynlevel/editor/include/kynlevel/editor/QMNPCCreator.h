#pragma once

#include "database/KynNamedValue.h"
#include "database/TMapMappedObjects.h"
#include "gamemessages/GameIds.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class BaseMessage;
class KYNDBConnectionManager;

// The world editor's NPC tool: turns the NPC form's submits (editor messages 7091 to 7105) into new or edited
// object templates written through the game database's stored procedures, reads the game data through the
// data cache, and fills the form's pickers and fields. Main thread only.
//
// Each message's writes are done when its handler returns: every step writes outside a transaction, so what
// earlier submits wrote stays even when a later step fails or the designer moves on to another NPC, and
// the editor's one database session is free again for the other tools between messages. Only 7097's writes
// (vendor, skill, inventory and the component registry) go in one transaction, opened and ended inside its
// handler, so that an NPC is never left registered with half its components.
class QMNPCCreator
{
public:
    static constexpr int32_t kSlotCount = 6;

    // colourCount: how many avatar colours the form lists (null: the process's avatar colour table).
    explicit QMNPCCreator(std::function<int32_t()> colourCount = nullptr);
    ~QMNPCCreator();
    QMNPCCreator(const QMNPCCreator&) = delete;
    QMNPCCreator& operator=(const QMNPCCreator&) = delete;

    // Keeps the first non-null connection.
    void SetDBConnection(KYNDBConnectionManager* database);
    KYNDBConnectionManager* GetDBConnection() const { return m_database; }
    // Lets the connection go; the root calls it before closing it.
    void Shutdown();

    // True for every id, also for the ids it ignores.
    bool iSendMessage(BaseMessage& message);

    // Look-ups of the data cache. The column of the NPCCreateData row matching the three type texts goes
    // into the int target when one is given, else into the text target; a miss clears the valid flag.
    void getMatchingFieldFromNPCDataTable(const std::u16string& column, int32_t* number,
                                          std::u16string* text);
    bool CheckDuplicatedName(const std::u16string& name);
    int32_t getAnimationGroupID(const std::u16string& description);

    // The form's texts.
    void InitializeNPCCreateGUI();
    std::string GetBaseNPCTypesFromDB();
    std::string GetAccessoriesDataText() const;
    std::string GetAllNPCIcons();
    std::string GetAvailableNPCSkills();
    std::string GetAvailableVendorMatrices();
    std::string GetAvailableAnimationGroups();
    std::string GetAvailableDecals(int32_t kind);
    static std::u16string GetDecalTableName(int32_t kind);
    int32_t GetDecalIDByPath(const std::u16string& path, int32_t kind);
    std::u16string GetDecalPathByID(int32_t id, int32_t kind);
    int64_t GetBrickColorValueFromDB(int32_t colourID);
    static int64_t PackBrickColor(float red, float green, float blue);
    std::string GetBrickColorText(int32_t colourID);
    void PopulateAccessoryMaps();
    void GetAccessoryIcon(int32_t templateID, std::u16string& icon);
    void SendComponentToUI(int32_t type, int32_t componentID, int32_t templateID);

    void ClearDisplayMannikOfAllAccessories(int32_t slot);
    void DisplayCreateFailureMessage(const std::u16string& title, const std::u16string& text);

    bool IsValid() const { return m_valid; }
    bool IsEditing() const { return m_editing; }
    int32_t GetObjectID() const { return m_objectID; }
    int32_t GetEditedTemplate() const { return m_editedTemplate; }
    int32_t GetEditedMannikComponent() const { return m_editedMannik; }
    KYNOBJID GetSelectedObject() const { return m_selectedObject; }
    const std::u16string& GetNPCType() const { return m_npcType; }
    KYNOBJID GetPreviewID(int32_t slot) const { return m_previewIDs.at(static_cast<size_t>(slot)); }
    const std::map<std::u16string, int32_t>& GetAccessoryMap(int32_t slot) const
    {
        return m_accessories.at(static_cast<size_t>(slot));
    }
    // The transaction a handler holds open, or -1; always -1 between messages.
    int64_t GetOpenTransaction() const { return m_transaction; }

private:
    void SetNPCBaseTypes(const std::u16string& type, const std::u16string& subtype,
                         const std::u16string& subSubType);
    void CreateNewNPCObject(const std::u16string& name, const std::u16string& description);
    void CreateNewNPCMannikComponent(const std::array<int32_t, 8>& appearance,
                                     const std::array<std::u16string, 4>& decals);
    void CreateNewNPCRenderComponent(const std::u16string& iconPath, const std::u16string& animationSet,
                                     int32_t shaderID);
    void CreateNewNPCComponents(const std::array<std::u16string, kSlotCount>& keys, int32_t lootIndex,
                                int32_t skillID);
    int32_t CreateVendorComponent(int32_t lootIndex);
    int32_t CreateInventoryComponent(const std::array<std::u16string, kSlotCount>& keys);
    void InsertNPCSkills(int32_t skillID);
    void EditNPCVendorComponent(int32_t lootIndex);
    void populateGUIWithExistingVals(int32_t templateID);
    void SetTypeValsFromTemplateIDRef(int32_t npcTemplateID);
    void ApplyEditsToInventoryComponent(const std::array<std::u16string, kSlotCount>& keys);
    void PreviewAccessories(const std::array<std::u16string, kSlotCount>& keys);
    void PreviewAppearance(int32_t part, int32_t style, int32_t colour);

    void SendAestheticsToUI(int32_t componentID);
    void SendAccessoriesToUI(int32_t componentID);
    void SendVendorInfoToUI(int32_t componentID);
    void SendSkillsToUI(int32_t templateID);
    void SendAnimationSetToUI(int32_t componentID);
    void SendFormLine(const std::u16string& keyword, const std::vector<std::u16string>& fields);

    // The accessory's slot (the lowest whose map holds the key) and template number; false for none.
    bool FindAccessory(const std::u16string& key, int32_t& slot, int32_t& templateID) const;
    void AddInventoryParameters(const std::array<std::u16string, kSlotCount>& keys,
                                std::vector<KynNamedValue>& params) const;
    std::string GetColourList();

    // One procedure call. inTransaction: the call belongs to the handler's transaction (one is begun when
    // none is open), else it runs on its own with key -1. newID: read the id of the first answer row's
    // unnamed column. False when the call failed or, with newID, answered no row.
    bool CallProcedure(const char16_t* procedure, const std::vector<KynNamedValue>& params,
                       bool inTransaction, int32_t* newID);
    // A failure of a step: the handler's transaction, if any, rolls back and the failure is shown.
    void Fail(const std::u16string& text);
    void CommitTransaction();
    void RollbackTransaction();

    std::map<std::u16string, int32_t> m_slotIndex;
    std::array<std::map<std::u16string, int32_t>, kSlotCount> m_accessories;
    int32_t m_objectID = 0;
    int32_t m_renderID = 0;
    int32_t m_mannikComponent = 0;
    std::u16string m_npcType;
    std::u16string m_npcSubtype;
    std::u16string m_npcSubSubType;
    bool m_editing = false;
    KYNDBConnectionManager* m_database = nullptr;
    bool m_valid = true;
    KYNOBJID m_selectedObject = 0;
    int32_t m_editedTemplate = -1;
    int32_t m_editedMannik = -1;
    std::array<KYNOBJID, kSlotCount> m_previewIDs{};
    int64_t m_transaction = -1;
    std::function<int32_t()> m_colourCount;
};
