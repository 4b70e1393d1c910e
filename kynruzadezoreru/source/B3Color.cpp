/*
 * Loads the BrickColors rows once and answers lookups between game colour ids, brik colour ids and
 * RGBA values. Create fills three maps held by a single shared instance, Get returns that
 * instance, and Destroy drops it. Failed lookups are logged: the id conversions then return -1,
 * while the RGBA getters leave their outputs as they were.
 */
#include "kynruzadezoreru/B3Color.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"

namespace
{
constexpr const char16_t* kBrickColors = u"BrickColors";

void Write(const B3Color::Colour& colour, float& red, float& green, float& blue, float& alpha)
{
    red = colour.red;
    green = colour.green;
    blue = colour.blue;
    alpha = colour.alpha;
}

std::unique_ptr<B3Color>& Instance()
{
    static std::unique_ptr<B3Color> instance;
    return instance;
}
} // namespace

B3Color& B3Color::Create(KYNInterfaceTable& table)
{
    // Replaces any earlier instance, so references and pointers obtained before a second Create
    // are no longer valid.
    Instance() = std::make_unique<B3Color>();
    B3Color& colours = *Instance();
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kBrickColors;
    // The rows are read right after this call, so the receiver has to fill the message before the
    // send returns.
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE);
    for (const auto& entry : rows.msg.objects)
    {
        const TMapTableColumns* row = entry.second.get();
        int32_t gameColorID = 0;
        int32_t brikColorID = 0;
        Colour colour;
        GetDBValueInt32(row, kBrickColors, u"id", gameColorID);
        GetDBValueFloat(row, kBrickColors, u"red", colour.red);
        GetDBValueFloat(row, kBrickColors, u"green", colour.green);
        GetDBValueFloat(row, kBrickColors, u"blue", colour.blue);
        GetDBValueFloat(row, kBrickColors, u"alpha", colour.alpha);
        GetDBValueInt32(row, kBrickColors, u"brikpaletteid", brikColorID);
        // emplace keeps the first entry for a key. If game colours 5 and 9 both name brik colour
        // 21 and 5 comes first, both map to 21, but 21 maps back to 5 and keeps the RGBA of row 5.
        colours.mColours.emplace(brikColorID, colour);
        colours.mGameToBrik.emplace(gameColorID, brikColorID);
        colours.mBrikToGame.emplace(brikColorID, gameColorID);
    }
    return colours;
}

B3Color* B3Color::Get()
{
    // Null before the first Create and after Destroy, so callers need to check.
    return Instance().get();
}

void B3Color::Destroy()
{
    Instance().reset();
}

int32_t B3Color::getBrikColorForGameColor(int32_t gameColorID) const
{
    const auto found = mGameToBrik.find(gameColorID);
    if (found == mGameToBrik.end())
    {
        GetKynLogger().LogF(3, u"Missing brik color ID with game color ID %i", gameColorID);
        return -1;
    }
    return found->second;
}

int32_t B3Color::getGameColorForBrikColor(int32_t brikColorID) const
{
    const auto found = mBrikToGame.find(brikColorID);
    if (found == mBrikToGame.end())
    {
        GetKynLogger().LogF(3, u"Missing game color ID for Brik color ID %i", brikColorID);
        return -1;
    }
    return found->second;
}

void B3Color::getRGBA(int32_t brikColorID, float& red, float& green, float& blue, float& alpha) const
{
    const auto found = mColours.find(brikColorID);
    if (found == mColours.end())
    {
        GetKynLogger().LogF(3, u"Missing color for brik colorID %i", brikColorID);
        // Nothing is written on a miss, so callers should set default values beforehand.
        return;
    }
    Write(found->second, red, green, blue, alpha);
}

void B3Color::getRGBAForGameColor(int32_t gameColorID, float& red, float& green, float& blue,
                                  float& alpha) const
{
    // Goes through the brik id in two steps, so game colours sharing a brik colour get the same
    // RGBA, even where their rows differ.
    const auto brik = mGameToBrik.find(gameColorID);
    if (brik == mGameToBrik.end())
    {
        GetKynLogger().LogF(3, u"Missing color for game colorID %i", gameColorID);
        return;
    }
    const auto found = mColours.find(brik->second);
    if (found == mColours.end())
    {
        GetKynLogger().LogF(3, u"Missing color for game colorID %i (brik colorID %i)", gameColorID,
                            brik->second);
        return;
    }
    Write(found->second, red, green, blue, alpha);
}
