/*
 * Keeps the player's flags as bits packed into 64-bit words, stored in mBlocks by block number.
 * Messages about a single flag are answered in iSendMessage, while saving, resetting and reporting
 * have handler methods that walk whole blocks. LoadConfigData and msgGetConfigData use the same
 * keys, so one reads back what the other wrote. An absent block counts as all its flags being
 * clear.
 */
#include "kyngame/components/character/KYNPlayerFlagsComponent.h"

#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/NotifyClientFlagChange.h"
#include "gamemessages/ResetPlayerFlags.h"
#include "gamemessages/SetFlag.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

#include <string>

namespace
{
constexpr const char16_t* kCountKey = u"player_flag_block_count";

// Builds keys such as player_flag_block[0].id. Widening char by char is right only for ASCII, so
// member must stay ASCII.
std::u16string BlockKey(int32_t index, const char* member)
{
    const std::string key = "player_flag_block[" + std::to_string(index) + "]." + member;
    return std::u16string(key.begin(), key.end());
}
} // namespace

KYNPlayerFlagsComponent::KYNPlayerFlagsComponent() : KYNComponent(-1) {}

bool KYNPlayerFlagsComponent::GetFlagValue(int32_t flagID) const
{
    // Division rounds toward zero, so without this test -1 would land in block 0 with a negative
    // shift, which is undefined.
    if (flagID < 0)
    {
        return false;
    }
    // The lookup adds no block. With 64 flags to a block, flag 130 is bit 2 of block 2.
    const auto block = mBlocks.find(flagID / kBitsPerBlock);
    return block != mBlocks.end() && ((block->second >> (flagID % kBitsPerBlock)) & 1u) != 0;
}

void KYNPlayerFlagsComponent::SetFlagValue(int32_t flagID, bool value)
{
    // A negative id has no block and no bit: storing it would put a block under a negative number that every
    // later save carries back to the server.
    if (flagID < 0)
    {
        GetKynLogger().LogF(3, u"Player flag %d refused: flag ids start at 0", flagID);
        return;
    }
    // A missing block is created here with all bits clear, also when the flag is being cleared.
    uint64_t& bits = mBlocks[flagID / kBitsPerBlock];
    // The 1 has to be 64 bits wide: a plain int cannot be shifted as far as the upper bits of a
    // block.
    const uint64_t bit = uint64_t{1} << (flagID % kBitsPerBlock);
    bits = value ? (bits | bit) : (bits & ~bit);
}

bool KYNPlayerFlagsComponent::LoadConfigData(const KynNameValue& configData)
{
    // No count means that nothing was saved. This is a success and leaves mBlocks as it was.
    if (!configData.HasKey(kCountKey))
    {
        return true;
    }
    const int32_t count = configData.GetInt32(kCountKey);
    for (int32_t i = 0; i < count; ++i)
    {
        const std::u16string idKey = BlockKey(i, "id");
        const std::u16string valueKey = BlockKey(i, "value");
        // Entries must be numbered from 0 without gaps: the first one lacking its id or value ends
        // the load, and the blocks read before it stay.
        if (!configData.HasKey(idKey) || !configData.HasKey(valueKey))
        {
            break;
        }
        // emplace does not overwrite, so for an id that occurs twice the first value stands.
        mBlocks.emplace(configData.GetInt32(idKey), configData.GetUInt64(valueKey));
    }
    return true;
}

void KYNPlayerFlagsComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    static const GetFlag getFlag;
    static const SetFlag setFlag;
    static const GetConfigData getConfig;
    static const NotifyClientFlagChange notify;
    static const ResetPlayerFlags reset;
    static const GetObjectReportInfo report;
    // A null handler marks the messages that have their own case in iSendMessage; the others name
    // a method and reach KYNComponent through the default case.
    RegisterMessage(&getFlag, nullptr);
    RegisterMessage(&setFlag, nullptr);
    RegisterMessage(getConfig, &KYNPlayerFlagsComponent::msgGetConfigData);
    RegisterMessage(&notify, nullptr);
    RegisterMessage(reset, &KYNPlayerFlagsComponent::msgResetPlayerFlags);
    RegisterMessage(report, &KYNPlayerFlagsComponent::msgGetObjectReportInfo);
}

bool KYNPlayerFlagsComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetFlag::kID:
    {
        auto& get = static_cast<GetFlag&>(message);
        get.bFlag = GetFlagValue(get.iFlagID);
        return true;
    }
    case SetFlag::kID:
    {
        const auto& set = static_cast<SetFlag&>(message);
        SetFlagValue(set.iFlagID, set.bFlag);
        return true;
    }
    case NotifyClientFlagChange::kID:
    {
        const auto& set = static_cast<NotifyClientFlagChange&>(message);
        SetFlagValue(set.iFlagID, set.bFlag);
        return true;
    }
    default:
        return KYNComponent::iSendMessage(message);
    }
}

bool KYNPlayerFlagsComponent::msgGetConfigData(GameMessageBase& message)
{
    KynNameValue& config = static_cast<GetConfigData&>(message).configData;
    config.SetInt32(kCountKey, static_cast<int32_t>(mBlocks.size()));
    // Numbers the entries, not the blocks: if block 5 is the only one, it is saved as entry 0 with
    // id 5.
    int32_t index = 0;
    for (const auto& [id, bits] : mBlocks)
    {
        config.SetInt32(BlockKey(index, "id"), id);
        config.SetUInt64(BlockKey(index, "value"), bits);
        ++index;
    }
    return true;
}

bool KYNPlayerFlagsComponent::msgResetPlayerFlags(GameMessageBase&)
{
    // Blocks are zeroed and not erased, so a later save still carries each id, with value 0.
    for (auto& block : mBlocks)
    {
        block.second = 0;
    }
    return true;
}

bool KYNPlayerFlagsComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Player Flag");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    if (mBlocks.empty())
    {
        report.GetOrCreateMember("Player has no flags currently set").SetString("");
        return true;
    }
    GFxValue& set = report.GetOrCreateMember("All set flags");
    for (const auto& [id, bits] : mBlocks)
    {
        for (int32_t bit = 0; bit < kBitsPerBlock; ++bit)
        {
            if (((bits >> bit) & 1u) != 0)
            {
                // Turns block and bit back into the flag id, the reverse of SetFlagValue. The
                // product is 64-bit because a block id loaded from config may be large enough to
                // overflow int32_t.
                const std::string label = "Flag: " + std::to_string(int64_t{id} * kBitsPerBlock + bit);
                set.GetOrCreateMember(label.c_str()).SetString("");
            }
        }
    }
    return true;
}
