#pragma once

#include "gamemessages/BitStream.h"
#include "gamemessages/GameIds.h"

#include <array>
#include <cstdint>
#include <string>

// The character's replicated state written field by field as its layout gives it, independently of the
// component's own writer, so that the tests compare the component against the layout.
struct CharacterConstruction
{
    // Hair colour, hair style, head, shirt, pants, chest decal, head colour, eyebrows, eyes, mouth.
    std::array<int32_t, 10> look = {4, 3, 1, 2, 1, 5, 6, 9, 11, 13};
    int64_t accountID = 77;
    int64_t lastLogout = 1000;
    int64_t lastPropModDisplayTime = 2000;
    bool needsTransition = false;
    std::u16string customBuild;
    bool hasPossessed = false;
    KYNOBJID possessedID = 0;
};

struct CharacterGMBlock
{
    bool pvp = false;
    bool gm = false;
    uint8_t gmLevel = 0;
    bool editor = false;
    uint8_t editorLevel = 0;
};

class CharacterStream
{
public:
    static void Units(BitStream& out, const std::u16string& text)
    {
        for (char16_t unit : text)
        {
            out.Write(static_cast<uint16_t>(unit));
        }
    }
    static void Construction(BitStream& out, const CharacterConstruction& c)
    {
        for (int32_t value : c.look)
        {
            out.Write(value);
        }
        out.Write(c.accountID);
        out.Write(c.lastLogout);
        out.Write(c.lastPropModDisplayTime);
        out.Write(c.needsTransition);
        if (c.needsTransition)
        {
            out.Write(static_cast<uint16_t>(c.customBuild.size()));
            Units(out, c.customBuild);
        }
        out.Write(c.hasPossessed);
        if (c.hasPossessed)
        {
            out.Write(c.possessedID);
        }
    }
    static void NoGM(BitStream& out) { out.Write(false); }
    static void GM(BitStream& out, const CharacterGMBlock& gm)
    {
        out.Write(true);
        out.Write(gm.pvp);
        out.Write(gm.gm);
        out.Write(gm.gmLevel);
        out.Write(gm.editor);
        out.Write(gm.editorLevel);
    }
    static void NoActivity(BitStream& out) { out.Write(false); }
    static void Activity(BitStream& out, int32_t activity)
    {
        out.Write(true);
        out.Write(activity);
    }
    static void NoGuild(BitStream& out) { out.Write(false); }
    static void Guild(BitStream& out, uint64_t id, const std::u16string& name)
    {
        out.Write(true);
        out.Write(id);
        out.Write(static_cast<uint8_t>(name.size()));
        Units(out, name);
    }
    // An update of the three blocks as the server sends them after construction.
    static void Update(BitStream& out, int32_t activity)
    {
        NoGM(out);
        Activity(out, activity);
        NoGuild(out);
    }
};
