#pragma once

#include "kyngame/KYNComponent.h"

#include <cstdint>
#include <map>

class GameMessageBase;

// The local player's numbered yes/no flags (tutorial steps, hints and other one-time events already seen),
// kept in 64-bit blocks, set by the player and by the server and saved in the character's configuration.
class KYNPlayerFlagsComponent : public KYNComponent
{
public:
    // The number its report gives; the object loader adds it to the local player without a type number.
    static constexpr int32_t kComponentType = 58;
    static constexpr int32_t kBitsPerBlock = 64;

    KYNPlayerFlagsComponent();

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;

    // False for a flag whose block does not exist, and for a negative id.
    bool GetFlagValue(int32_t flagID) const;
    // A missing block is created holding only this bit (none for false); a negative id is refused.
    void SetFlagValue(int32_t flagID, bool value);

    bool msgGetConfigData(GameMessageBase& message);
    bool msgResetPlayerFlags(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    const std::map<int32_t, uint64_t>& GetBlocks() const { return mBlocks; }

private:
    std::map<int32_t, uint64_t> mBlocks;
};
