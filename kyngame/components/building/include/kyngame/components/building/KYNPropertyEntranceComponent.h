#pragma once

#include "kyngame/components/building/PropertyComponentBase.h"

#include "gamemessages/PropertyCloneRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The entrance to a property map: the server answers the player's interaction with a page of the properties
// that can be visited from here, the component opens the property list window with it (one entrance window
// in the client, the player stunned while it is open) and sends the player's choice back as a request to
// enter a property, or a cancel. The map's address and description come from the game data.
class KYNPropertyEntranceComponent : public PropertyComponentBase
{
public:
    static constexpr int32_t kComponentType = 43;
    static constexpr float kPickPriority = 0.3f;
    static constexpr int32_t kPickType = 18;
    static constexpr int32_t kOwnPropertySort = 4;

    // Null table and translator: the owner's and the process's.
    explicit KYNPropertyEntranceComponent(int32_t componentID, KYNInterfaceTable* table = nullptr,
                                          KYNTranslator* translator = nullptr);
    ~KYNPropertyEntranceComponent() override;

    bool LoadDataFromTemplate(bool) override { return false; }
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}
    float GetBaseFloat() override { return kPickPriority; }

    bool msgGetConfigData(GameMessageBase& message);
    bool msgPropertySelectQuery(GameMessageBase& message);
    bool msgGetPriorityPickListType(GameMessageBase& message);
    bool msgGetInteraction(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);

    // The window's answers, called by the UI.
    void PropertyEntranceSelected(const GFxValue& args);
    void RequestPropertyInfo(const GFxValue& args);

    // The row of the game data's PropertyTemplate for the name and map (a later matching row wins); true when
    // it gives an id, a name and a description.
    bool QueryTemplatePropertyInfo(const std::u16string& name, int32_t mapID);

    // The entrance whose window is open in this client; 0 for none.
    static KYNOBJID GetOpenEntranceID();

    const std::vector<PropertyCloneRecord>& GetList() const { return mList; }
    int32_t GetOwnCloneID() const { return mOwnCloneID; }
    int64_t GetTemplateID() const { return mTemplateID; }
    const std::u16string& GetTemplateName() const { return mTemplateName; }
    const std::u16string& GetTemplateDescription() const { return mTemplateDescription; }
    bool IsTemplateInfoLoaded() const { return mTemplateInfoLoaded; }

private:
    void OpenUI(KYNOBJID player);
    // From inside the selection's own call the removal of its handler waits for the UI's next run.
    void CloseUI(bool fromSelection);
    void Stun(KYNOBJID player, bool push);

    std::u16string mPropertyName;
    int32_t mMapID = 0;
    int64_t mTemplateID = 0;
    std::u16string mTemplateName;
    std::u16string mTemplateDescription;
    bool mTemplateInfoLoaded = false;
    std::vector<PropertyCloneRecord> mList;
    int32_t mOwnCloneID = 0;
};
