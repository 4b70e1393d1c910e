#pragma once

#include "gamemessages/GameIds.h"

#include <string>

class UICharacterList;

// The command line's choice of character from the account's list, which the character-selection screen plays
// by itself: the character of the name given, or the first of the list when none was given.
class KYNCharacterChoice
{
public:
    explicit KYNCharacterChoice(std::u16string wantedName);

    // 0, with a log line, when the list is empty or holds no character of the wanted name.
    KYNOBJID Choose(const UICharacterList& list) const;

private:
    std::u16string mWantedName;
};
