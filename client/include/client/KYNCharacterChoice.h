#pragma once

#include "gamemessages/GameIds.h"

#include <string>

class UICharacterList;

// Picks the character to play from the account's list, standing in for the character-selection screen: the
// character of the name given on the command line, or the first of the list when none was given.
class KYNCharacterChoice
{
public:
    explicit KYNCharacterChoice(std::u16string wantedName);

    // 0, with a log line, when the list is empty or holds no character of the wanted name.
    KYNOBJID Choose(const UICharacterList& list) const;

private:
    std::u16string mWantedName;
};
