#include "kyntestserver/KynTestServerZonePlay.h"

#include "gamemessages/AddSkill.h"
#include "gamemessages/Die.h"
#include "gamemessages/DropLoot.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetMaxCurrency.h"

#include <cmath>

namespace
{
// Where the crate stands in the sample zone, on the ground there.
const NiPoint3 kCratePosition(54.0f, 2.0f * std::sin(54.0f * 0.05f) + 1.5f * std::cos(30.0f * 0.07f), 30.0f);

// The source of currency picked up from the ground.
constexpr int32_t kLootSource = 11;
} // namespace

void KynTestServerZonePlay::OnZoneLoaded(KYNOBJID player)
{
    mPlayer = player;
    AddSkill skill;
    skill.skillID = kPlayerSkill;
    mSend(mPlayer, skill);
    // The wallet's size first: a reward that would pass it is refused.
    SetMaxCurrency wallet;
    wallet.walletSize = kWalletSize;
    mSend(mPlayer, wallet);
    SendCurrency(mPlayerPosition, 0);
    // The property's plaque and vendor ask for its record as the client makes them, which may be after
    // this: the record goes out when asked (and to both once the lot is rented).
    GiveDailyVotes();
    // Told after the player's ready message went out: the client's controls take keys from its next frame.
    mEvents.push_back("player ready");
}

void KynTestServerZonePlay::HandleSkillStart()
{
    mEvents.push_back("skill 1 cast");
    // The server decides what a cast hits: the crate, while it stands within the player's reach.
    const NiPoint3 offset = kCratePosition - mPlayerPosition;
    if (mCrateSmashed || offset.x * offset.x + offset.z * offset.z > kAttackReach * kAttackReach)
        return;
    mCrateSmashed = true;
    mEvents.push_back("crate smashed");
    Die die;
    die.killerID = mPlayer;
    die.directionRelative_Force = 10.0f;
    mSend(kCrateID, die);
    DropLoot loot;
    loot.iCurrency = kCrateCoins;
    loot.owner = mPlayer;
    loot.sourceObj = kCrateID;
    loot.lootID = mNextLootID++;
    loot.spawnPosition = kCratePosition;
    mSend(kCrateID, loot);
    if (mStage == MissionStage::kActive)
        FinishTask(kSmashTask);
}

void KynTestServerZonePlay::HandleCurrencyPickup(int64_t currency, const NiPoint3& position)
{
    // Only what the crate dropped can be picked up, coin by coin.
    if (!mCrateSmashed || currency <= 0 || mCoinsPickedUp + currency > kCrateCoins)
    {
        ++mRefused;
        return;
    }
    mCoinsPickedUp += currency;
    mCurrency += currency;
    mEvents.push_back("coins picked up: " + std::to_string(currency));
    SendCurrency(position, kLootSource);
}

void KynTestServerZonePlay::SendCurrency(const NiPoint3& position, int32_t source)
{
    SetCurrency currency;
    currency.currency = mCurrency;
    currency.position = position;
    currency.source = source;
    mSend(mPlayer, currency);
}
