#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNComponent.h"

#include <cstdint>
#include <string>
#include <vector>

class GameMessageBase;
class KYNInterfaceTable;
class KYNTranslator;

// One row of the Preconditions table as an evaluation reads it; a missing row reads as id -1 and type 18.
struct PreconditionRecord
{
    int32_t id = -1;
    int32_t type = 18;
    std::u16string targetTemplates;
    std::u16string targetGroup;
    int32_t targetCount = 1;
    std::u16string failureReason;
};

// The local player's one judge of "may the player use this": every precondition check (a single numbered
// condition or an expression of them) is sent to the local player and answered here against the player, and
// a refused use is shown as a tooltip. The rows are read afresh for every evaluation.
class KYNPreconditionComponent : public KYNComponent
{
public:
    // The zone's control object, which knows the minigame teams.
    static constexpr KYNOBJID kZoneControlID = 70368744177662LL;
    static constexpr uint32_t kTooltipMs = 5000;

    // Null table: the owner's; null translator: the process's.
    explicit KYNPreconditionComponent(KYNInterfaceTable* table = nullptr, KYNTranslator* translator = nullptr);

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool) override { return false; }
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Startup(KYNGameObject* owner) override;

    PreconditionRecord GetPrecondition(int32_t id);
    // False for a missing row, which leaves reason and type alone; else both are the row's.
    bool EvaluatePrecondition(int32_t id, std::u16string& reason, int32_t& type, KYNOBJID requestingID);

    // The expression: terms split at ",", ";" and ":" must all hold, each a "|" list of alternatives tried from
    // the left; every alternative that fails is listed.
    bool msgCheckAllPreconditions(GameMessageBase& message);

    // A target list's pieces as numbers, in order.
    static std::vector<int32_t> ReadTargets(const std::u16string& text);

private:
    bool CheckPlayerWithinShape(const std::vector<int32_t>& templates, std::u16string& reason,
                                KYNOBJID requestingID);
    bool CheckWhatHatSays(const std::vector<int32_t>& templates, KYNOBJID requestingID);
    bool CheckMinigameTeam(const std::vector<int32_t>& templates);
    bool Decide(const PreconditionRecord& record, std::u16string& reason, KYNOBJID requestingID);
    void ShowRefusal(GameMessageBase& message);

    KYNInterfaceTable& Table() const;
    KYNTranslator& Translator() const;

    KYNInterfaceTable* mTable = nullptr;
    KYNTranslator* mTranslator = nullptr;
};
