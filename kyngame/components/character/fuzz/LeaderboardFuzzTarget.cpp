// The leaderboard rows the server sends (SendActivitySummaryLeaderboardData): the first byte chooses the
// table kind, the rest is the result set in its binary form, shown by a local player's character that has no
// neighbours to show it to.
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNMannikColors.h"
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "gamemessages/SendActivitySummaryLeaderboardData.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
    {
        return 0;
    }
    static const KYNMannikColors colours{GameDataReader()};
    KYNInterfaceTable table;
    KYNCharacterComponent character(&table, &colours);
    SendActivitySummaryLeaderboardData message;
    message.infoType = data[0] % 9;
    message.gameID = data[0] / 9;
    if (!message.leaderboardData.DeserializeBinary(data + 1, size - 1))
    {
        return 0;
    }
    character.UpdateLeaderboardUIInformation(message, 1700000000);
    return 0;
}
