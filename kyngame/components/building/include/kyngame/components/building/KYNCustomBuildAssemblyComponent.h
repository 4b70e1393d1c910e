#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <string>
#include <vector>

class KYNInterfaceTable;

// A model made of separately spawned piece objects (a vehicle of the parts a player chose): creates one
// client object per piece template, waits until every piece's model is ready, then hangs each piece on a
// named node of the next one and the last on the assembly object itself, and tells its parent.
class KYNCustomBuildAssemblyComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 59;

    // Null table: the owner's.
    explicit KYNCustomBuildAssemblyComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);

    bool LoadDataFromTemplate(bool) override { return false; }
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}
    void Shutdown() override;

    bool onChildRenderComponentReady(GameMessageBase& message);
    bool onAttachToBuildAssembly(GameMessageBase& message);
    bool onSetBuildAssembly(GameMessageBase& message);
    bool onResetBuildAssembly(GameMessageBase& message);

    // The node a piece hangs on in the next piece: "CP_" and the letter and digit of m = (expected - 1 -
    // position) / 2 (CP_A1, CP_B2, CP_C3, ...).
    static std::u16string ChainNodeName(int32_t expected, int32_t position);

    const std::vector<KYNOBJID>& GetPieces() const { return mPieces; }

private:
    KYNInterfaceTable& Table() const;
    void AttachPiece(ZIM templateID);
    // Detaches and deletes every piece and forgets them, so that the next list starts empty.
    void ClearPieces();
    void UpdatePieceAttachments();
    void SendAssemblyCompleteNotifications();

    KYNInterfaceTable* mTable;
    std::vector<KYNOBJID> mPieces;
    int32_t mExpected = 0;
    int32_t mReady = 0;
};
