/*
 * Picks the object ID of the character to play: the first record when no name is wanted, otherwise
 * the first exact match, and 0 with a log line when there is none.
 */
#include "client/KYNCharacterChoice.h"

#include "kynui/UICharacterList.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <utility>

KYNCharacterChoice::KYNCharacterChoice(std::u16string wantedName) : mWantedName(std::move(wantedName)) {}

KYNOBJID KYNCharacterChoice::Choose(const UICharacterList& list) const
{
    // Capped so that a count above the array's size can't read past its end.
    const size_t count = std::min<size_t>(list.count, list.records.size());
    if (count == 0)
    {
        GetKynLogger().Log(u"The account has no character to play", 3);
        return 0;
    }
    if (mWantedName.empty())
    {
        return list.records[0].objectID;
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (mWantedName == list.records[i].name)
        {
            return list.records[i].objectID;
        }
    }
    GetKynLogger().LogF(3, u"The account has no character named %s", mWantedName.c_str());
    return 0;
}
