/*
 * Drives KYNMannikComponent through game messages and checks what it stores, what it answers and
 * what it puts on the render model. Figure builds a started figure from a table row, the tests
 * send it Set, Get and ready messages, and the model list holds the resulting render calls as
 * text, in order. Stored and shown values are checked apart, because changes show nothing before
 * RenderComponentReady arrives and equipped values can hide the base ones. The last two tests need
 * no figure: one uses a bare component, the other the free colour functions.
 */
#include "CharacterWorld.h"

#include "kyngame/components/character/KYNMannikComponent.h"

#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetEyebrows.h"
#include "gamemessages/GetHairColor.h"
#include "gamemessages/GetHairStyle.h"
#include "gamemessages/GetHead.h"
#include "gamemessages/GetLegs.h"
#include "gamemessages/GetTorso.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetEyebrows.h"
#include "gamemessages/SetEyes.h"
#include "gamemessages/SetHairColor.h"
#include "gamemessages/SetHairStyle.h"
#include "gamemessages/SetHead.h"
#include "gamemessages/SetLegs.h"
#include "gamemessages/SetMouth.h"
#include "gamemessages/SetTorso.h"

namespace
{
class MannikComponentTest : public CharacterWorldTest
{
protected:
    // A figure of the fixture's appearance row (40 by default) with the given configuration.
    KYNMannikComponent& Figure(int32_t componentID = 40, const KynNameValue* config = nullptr)
    {
        auto object = MakeFigure(nextID, 7);
        auto owned = std::make_unique<KYNMannikComponent>(componentID, &table, colours.get());
        // The reference stays valid after the move further down, because moving a unique_ptr hands
        // over the component without relocating it. From then on the game object owns it.
        KYNMannikComponent& mannik = *owned;
        if (config != nullptr)
        {
            // The configuration goes in before the component is added and started, so the start
            // already sees it.
            mannik.LoadConfigData(*config);
        }
        object->AddComponent(std::move(owned));
        object->StartComponent(&mannik);
        figure = Enter(std::move(object));
        ++nextID;
        return mannik;
    }

    KYNOBJID nextID = 30;
    // Points at the figure made last, so messages sent through it reach the newest one when a test
    // makes several.
    KYNGameObject* figure = nullptr;
};

TEST_F(MannikComponentTest, TheTemplateRowGivesTwelveValuesAndAMissingRowLogsItsLine)
{
    KYNMannikComponent& full = Figure(40);
    EXPECT_EQ(full.GetHead(), 1);
    EXPECT_EQ(full.GetChest(), 2);
    EXPECT_EQ(full.GetLegs(), 10);
    EXPECT_EQ(full.GetHairStyle(), 3);
    EXPECT_EQ(full.GetHairColor(), 4);
    EXPECT_EQ(full.GetChestDecal(), 5);
    EXPECT_EQ(full.GetHeadColor(), 6);
    EXPECT_EQ(full.GetLeftHand(), 7);
    EXPECT_EQ(full.GetRightHand(), 8);
    EXPECT_EQ(full.GetEyebrowStyle(), 9);
    EXPECT_EQ(full.GetEyesStyle(), 11);
    EXPECT_EQ(full.GetMouthStyle(), 12);

    // A row without a column leaves the value as it was.
    KYNMannikComponent& partial = Figure(41);
    EXPECT_EQ(partial.GetHead(), 3);
    // Row 41 gives no hair colour, so the component's own starting value of -1 remains.
    EXPECT_EQ(partial.GetHairColor(), -1);

    // Cleared so that the line found below can only come from the figure with the missing row.
    LogCapture::Get().Clear();
    KYNMannikComponent& missing = Figure(99);
    EXPECT_EQ(missing.GetHead(), -1);
    EXPECT_TRUE(
        LogCapture::Get().Contains(u"Object ZIM 7 couldn't find MannikComponent 99 in database\n", 4));
}

TEST_F(MannikComponentTest, SetMessagesRefuseClearOrFloorValuesBelowTheirRange)
{
    KYNMannikComponent& mannik = Figure();

    SetHairColor colour;
    // For hair, -1 is the lowest value taken and means none. The -5 is refused: the message itself
    // is rewritten to -1, while the stored colour keeps the 4 from row 40. Sending -1 outright
    // does clear it.
    colour.iHairColor = -5;
    EXPECT_TRUE(figure->iSendMessage(colour));
    EXPECT_EQ(colour.iHairColor, -1);
    EXPECT_EQ(mannik.GetHairColor(), 4);
    colour.iHairColor = -1;
    figure->iSendMessage(colour);
    EXPECT_EQ(mannik.GetHairColor(), -1);

    SetHairStyle style;
    style.iHairStyle = -2;
    figure->iSendMessage(style);
    EXPECT_EQ(style.iHairStyle, -1);
    EXPECT_EQ(mannik.GetHairStyle(), 3);

    SetHead head;
    // Head, torso and legs are not refused like hair: a value below -1 is stored as -1. The head
    // colour 9 sent along with the bad head is not kept either and ends as 0.
    head.iHead = -3;
    head.iHeadColor = 9;
    figure->iSendMessage(head);
    EXPECT_EQ(mannik.GetHead(), -1);
    EXPECT_EQ(mannik.GetHeadColor(), 0);

    SetTorso torso;
    // iTorso lands in the chest decal and iTorsoColor in the chest. The decal -2 becomes -1 and
    // takes the chest with it, although 5 would have been a usable colour on its own.
    torso.iTorso = -2;
    torso.iTorsoColor = 5;
    figure->iSendMessage(torso);
    EXPECT_EQ(mannik.GetChest(), -1);
    EXPECT_EQ(mannik.GetChestDecal(), -1);

    SetLegs legs;
    legs.iLegs = -9;
    figure->iSendMessage(legs);
    EXPECT_EQ(mannik.GetLegs(), -1);

    SetEyebrows brows;
    // Eyebrows have their floor at 0, not at -1, so -4 is stored as 0.
    brows.iEyebrowsStyle = -4;
    figure->iSendMessage(brows);
    EXPECT_EQ(mannik.GetEyebrowStyle(), 0);
    GetEyebrows askBrows;
    figure->iSendMessage(askBrows);
    EXPECT_EQ(askBrows.iEyebrowsStyle, 0);

    GetHead askHead;
    GetTorso askTorso;
    GetLegs askLegs;
    GetHairStyle askStyle;
    figure->iSendMessage(askHead);
    figure->iSendMessage(askTorso);
    figure->iSendMessage(askLegs);
    figure->iSendMessage(askStyle);
    EXPECT_EQ(askHead.iHead, -1);
    EXPECT_EQ(askTorso.iTorsoColor, -1);
    EXPECT_EQ(askLegs.iLegs, -1);
    EXPECT_EQ(askStyle.iHairStyle, 3);
    // No ready message was sent in this test, so none of the accepted changes may have reached the
    // model.
    EXPECT_TRUE(model.empty());
}

TEST_F(MannikComponentTest, NothingShowsBeforeTheModelIsReadyThenEveryPartInOrder)
{
    Figure();
    SetEyes eyes;
    eyes.iEyesStyle = 11;
    figure->iSendMessage(eyes);
    SetMouth mouth;
    // Row 40 gives mouth 12. The 13 set here is what appears after the ready message, which shows
    // that the latest stored value is used and not the one from the row.
    mouth.iMouthStyle = 13;
    figure->iSendMessage(mouth);
    EXPECT_TRUE(model.empty());

    RenderComponentReady ready;
    EXPECT_TRUE(figure->iSendMessage(ready));
    // The comparison covers order as well as content. The numbers come from row 40: decal 5 and
    // chest 2 on part 1, legs 10 on part 2, hair style 3 with colour 4, then brows 9 and eyes 11,
    // with the mouth as changed above.
    const std::vector<std::string> expected = {
        "SwapTexture 1 5 mesh/decals/torso_5.dds", // the first row of decal 5 has no path
        "SwapColor 1 2",
        "SwapColor 0 2",
        "SwapColor 2 10",
        "AttachHair 3 4",
        "SwapTexture 6 9 mesh/decals/brows_9.dds",
        "SwapTexture 7 11 mesh/decals/eyes_11.dds",
        "SwapTexture 8 13 mesh/decals/mouth_13.dds",
    };
    EXPECT_EQ(model, expected);

    // Once ready, each change shows at once; a decal without a row goes without a path.
    model.clear();
    mouth.iMouthStyle = 77;
    figure->iSendMessage(mouth);
    EXPECT_EQ(model, std::vector<std::string>{"SwapTexture 8 77"});
}

TEST_F(MannikComponentTest, EquippedColoursOverrideTheBaseOnesUntilTheyAreCleared)
{
    KYNMannikComponent& mannik = Figure();
    RenderComponentReady ready;
    figure->iSendMessage(ready);
    model.clear();

    SetTorso equip;
    equip.bEquipped = 1;
    equip.iTorso = 6;
    equip.iTorsoColor = 7;
    figure->iSendMessage(equip);
    // The base torso arrives while the equipped one is on. It is stored, as GetChest shows, but
    // the model is still given decal 6 and colour 7.
    SetTorso base;
    base.iTorso = 5;
    base.iTorsoColor = 1;
    figure->iSendMessage(base);
    EXPECT_EQ(mannik.GetChest(), 1);
    const std::vector<std::string> shown = {"SwapTexture 1 6 mesh/decals/torso_6.dds", "SwapColor 1 7",
                                            "SwapColor 0 2", "SwapColor 2 10"};
    // Each torso message makes four model calls. Skipping the first four leaves those caused by
    // the base message.
    EXPECT_EQ(std::vector<std::string>(model.begin() + 4, model.end()), shown);

    model.clear();
    SetLegs legs;
    legs.bEquipped = 1;
    legs.iLegs = 2;
    figure->iSendMessage(legs);
    legs.bEquipped = 0;
    legs.iLegs = 1;
    figure->iSendMessage(legs);
    // The first entry comes from equipping legs 2, the second from setting base legs 1, which
    // repeats the equipped colour instead of showing 1.
    EXPECT_EQ(model, (std::vector<std::string>{"SwapColor 2 2", "SwapColor 2 2"}));

    // The saved configuration holds the base values only.
    GetConfigData save;
    figure->iSendMessage(save);
    EXPECT_EQ(save.configData.GetInt32(u"body"), 1);
    EXPECT_EQ(save.configData.GetInt32(u"ChestDecal"), 5);
    EXPECT_EQ(save.configData.GetInt32(u"legs"), 1);
}

TEST_F(MannikComponentTest, ConfigurationKeysReadAndSaveBackWithPantsTheColourTableAllows)
{
    struct Case
    {
        // When this is false the key is left out of the configuration altogether, and legs only
        // serves to label a failure.
        bool hasLegs;
        int32_t legs;
        int32_t expected;
    };
    // Pants 1 is allowed; 5 is a colour of the other gender; 7 a shirt-only colour; 0 is none at all.
    const Case cases[] = {{true, 1, 1}, {true, 5, 10}, {true, 7, 10}, {true, -3, 10}, {false, 0, 10}};
    for (const Case& c : cases)
    {
        KynNameValue config;
        // The values differ from key to key, so two keys swapped in loading or saving would change
        // the saved text.
        config.SetInt32(u"haircolor", 21);
        config.SetInt32(u"hairstyle", 22);
        config.SetInt32(u"head", 23);
        config.SetInt32(u"body", 2);
        config.SetInt32(u"HeadColor", 24);
        config.SetInt32(u"ChestDecal", 25);
        config.SetInt32(u"LeftHand", 26);
        config.SetInt32(u"RightHand", 27);
        config.SetInt32(u"EyebrowStyle", 28);
        config.SetInt32(u"EyesStyle", 29);
        config.SetInt32(u"MouthStyle", 30);
        if (c.hasLegs)
        {
            config.SetInt32(u"legs", c.legs);
        }
        // The character's gender, whose colour lists the fixture fills.
        struct Gendered : KYNMannikComponent
        {
            using KYNMannikComponent::KYNMannikComponent;
            void Gender(int32_t g) { SetAvatarGender(g); }
        };
        Gendered mannik(-1, &table, colours.get());
        // Gender is set before loading because the pants colour is checked against that gender's
        // list.
        mannik.Gender(1);
        mannik.LoadConfigData(config);
        EXPECT_EQ(mannik.GetLegs(), c.expected) << c.legs;
        EXPECT_EQ(mannik.GetChest(), 2);

        GetConfigData save;
        mannik.iSendMessage(save);
        // Saving writes the pants colour that was accepted, not the one read, and writes the key
        // even when the input had none. Comparing whole texts also catches a lost or additional
        // key.
        config.SetInt32(u"legs", c.expected);
        EXPECT_EQ(save.configData.WriteText(), config.WriteText());
    }
}

TEST_F(MannikComponentTest, AvatarColourChoicesAnswerTenOutsideTheirLists)
{
    // Gender 1's shirts: 1, 2, 7, 10 in table order; its pants lack 7.
    EXPECT_EQ(GetAvatarColorChoice1(0, 1, colours.get()), 1);
    EXPECT_EQ(GetAvatarColorChoice1(2, 1, colours.get()), 7);
    EXPECT_EQ(GetAvatarColorChoice1(-1, 1, colours.get()), 10);
    // The list has four entries, so 4 is the first index past its end. Index 3 would prove
    // nothing, since the last entry is itself 10.
    EXPECT_EQ(GetAvatarColorChoice1(4, 1, colours.get()), 10);
    EXPECT_EQ(GetAvatarColorChoice2(1, 1, colours.get()), 2);
    EXPECT_EQ(GetAvatarColorChoice2(3, 1, colours.get()), 10);
    EXPECT_EQ(GetAvatarColorChoice2(1, 0, colours.get()), 2);
    EXPECT_EQ(GetAvatarColorChoice3(2, 0, colours.get()), 5);
    // Gender 9 has no colours in the table, so even index 0 falls back to 10.
    EXPECT_EQ(GetAvatarColorChoice3(0, 9, colours.get()), 10);
    EXPECT_EQ(GetAvatarPaletteIdOfColor2(colours.get()), 22);
}
} // namespace
