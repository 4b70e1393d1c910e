/*
 * These tests cover the billboard over an object's head: its text and colour, when it may show,
 * the movie that draws it and its life in the render pipe. The fixture's traits, settings and
 * templateID describe an object, Scene lines up the movie a load will find, and Speaker makes the
 * object with its render component. The component turns these into a value tree, invokes the movie
 * with it and puts the movie's texture on a quad. Since the traits belong to the fixture and not
 * to one object, a change reaches an object only when its component reads them again.
 */
#include "OverheadWorld.h"

#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "gamemessages/IsInLocalCharProximty.h"
#include "gamemessages/SetNameBillboardState.h"
#include "gamemessages/SetVisible.h"
#include "platform/engine/NiBillboardNode.h"
#include "platform/engine/NiTexturingProperty.h"

#include <cmath>

namespace
{
class NameBillboardTest : public OverheadWorld
{
protected:
    // A member that is absent or holds no wide string reads as empty text, so a wrong tree fails a
    // comparison and does not crash the test.
    static std::u16string Text(const GFxValue& tree, const char* member)
    {
        const GFxValue* found = tree.FindMember(member);
        return found != nullptr && found->GetStringW() != nullptr ? found->GetStringW() : u"";
    }

    // Straight to the component: without its model it has not registered the display messages yet.
    static void Proximity(KYNBaseRenderComponent& renderer, bool entering)
    {
        IsInLocalCharProximty near;
        near.bEntering = entering;
        renderer.iSendMessage(near);
    }
    static void Names(KYNBaseRenderComponent& renderer, bool on)
    {
        SetNameBillboardState names;
        names.bState = on;
        renderer.iSendMessage(names);
    }
};

TEST_F(NameBillboardTest, NamesTakeTheFirstRulesColourAndCarryTheirPetGuildAndGameMasterLines)
{
    struct Case
    {
        const char* what;
        SpeakerTraits traits;
        std::u16string name;
        std::u16string text;
        NiColor colour;
    };
    const NiColor normal = KYNBaseRenderComponent::kDefaultNameColor;
    const NiColor pet(0.5f, 0.25f, 1.0f), hostile(1.0f, 0.0f, 0.0f), friendly(0.05f, 0.7f, 0.1f),
        guildMate(0.0f, 0.8f, 0.1f), gm(0.6f, 0.0f, 1.0f);
    // The rows fix the order of the rules. A pet's colour wins over the game master's, a valid PVP
    // target over a team mate, and a team mate over an enemy or a game master. The [GM] prefix
    // does not depend on the colour: the team mate with level 3 keeps the friendly colour and
    // still gets it, while a tame pet with level 2 gets none. An object without a name takes
    // neither the pet's colour nor the prefix.
    const Case cases[] = {
        {"wild pet", {.pet = true, .wild = true, .guildName = u"Pack"}, u"Spot", u"Spot", pet},
        {"tame pet", {.pet = true, .gm = true, .gmLevel = 2}, u"Spot", u"Spot\n<Ann's pet>", pet},
        {"valid PVP target",
         {.character = true, .pvpOn = true, .validPVPTarget = true},
         u"Bo",
         u"Bo",
         hostile},
        {"PVP on, not a target", {.character = true, .pvpOn = true}, u"Bo", u"Bo", friendly},
        {"PVP on a non-player", {.pvpOn = true, .validPVPTarget = true}, u"Bo", u"Bo", normal},
        {"team mate", {.character = true, .teamMate = true}, u"Bo", u"Bo", friendly},
        {"same guild",
         {.inGuild = true, .guildID = 5, .guildName = u"Owls", .localGuildID = 5},
         u"Bo",
         u"Bo\n[Owls]",
         guildMate},
        {"other guild",
         {.inGuild = true, .guildID = 5, .guildName = u"Owls", .localGuildID = 6},
         u"Bo",
         u"Bo\n[Owls]",
         normal},
        {"enemy", {.enemy = true}, u"Bo", u"Bo", hostile},
        {"game master in a guild",
         {.inGuild = true, .guildID = 5, .guildName = u"Owls", .gm = true, .gmLevel = 1},
         u"Bo",
         u"[GM]Bo\n[Owls]",
         gm},
        {"GM flag at level 0", {.gm = true}, u"Bo", u"Bo", normal},
        {"PVP target in the team",
         {.character = true, .pvpOn = true, .validPVPTarget = true, .teamMate = true},
         u"Bo",
         u"Bo",
         hostile},
        {"team mate who is an enemy GM",
         {.enemy = true, .gm = true, .gmLevel = 3, .teamMate = true},
         u"Bo",
         u"[GM]Bo",
         friendly},
        {"no name", {.pet = true, .gm = true, .gmLevel = 1}, u"", u"Unnamed Object", normal},
    };
    KYNOBJID id = 100;
    for (const Case& c : cases)
    {
        traits = c.traits;
        KYNBaseRenderComponent& renderer = Speaker(id, c.name);
        // Starts from a colour that no rule gives, so a row expecting the normal colour passes
        // only if _generateName writes it.
        NiColor colour(9.0f, 9.0f, 9.0f);
        EXPECT_EQ(renderer._generateName(*renderer.GetOwner(), colour), c.text) << c.what;
        EXPECT_EQ(colour, c.colour) << c.what;
        ++id;
    }
    EXPECT_EQ(KYNBaseRenderComponent::NameColorValue(normal), 0x0077FFu);
    // The value is packed as 0xRRGGBB: red 0.6 * 255 is 153 or 0x99, green is 0 and blue 255 or
    // 0xFF, which gives 0x9900FF.
    EXPECT_EQ(KYNBaseRenderComponent::NameColorValue(gm), 0x9900FFu);
}

TEST_F(NameBillboardTest, ShowingRulesFollowTheFourSettingsAndTheObjectsKind)
{
    enum Kind
    {
        Plain,
        Player,
        Pet,
        NoName,
        UIObject,
        Nametag,
        HealthOne,
        HealthTwo,
    };
    // One row: the kind of object, the one setting switched on or null for none, whether the local
    // character is near, and the expected answer and mode. The mode is checked for hidden objects
    // too.
    struct Case
    {
        Kind kind;
        const char* setting;
        bool near;
        bool shown;
        int32_t mode;
    };
    // Mode 2 is the proximity billboard, which a nametag or a maximum health above 1 asks for and
    // which shows only while the character is near. Under TURN_OFF_ALL_NAMES_BUT_PLAYERS the
    // nametag falls back to mode 1 and stays hidden even when near.
    const Case cases[] = {
        {Plain, nullptr, true, false, 1},
        {Player, nullptr, false, true, 1},
        {Player, "TURN_OFF_PLAYER_NAMES", false, false, 1},
        {Pet, nullptr, false, true, 1},
        {Pet, "TURN_OFF_PLAYER_NAMES", false, false, 1},
        {Player, "TURN_OFF_ALL_NAMES_BUT_PLAYERS", false, true, 1},
        {Nametag, "TURN_OFF_ALL_NAMES_BUT_PLAYERS", true, false, 1},
        {Nametag, nullptr, false, false, 2},
        {Nametag, nullptr, true, true, 2},
        {HealthOne, nullptr, true, false, 1},
        {HealthTwo, nullptr, true, true, 2},
        {Plain, "SHOW_ALL_OBJECT_NAMES", false, true, 1},
        {Player, "TURN_OFF_ALL_NAMES", false, false, 1},
        {NoName, "SHOW_ALL_OBJECT_NAMES", false, false, 1},
        {UIObject, "SHOW_ALL_OBJECT_NAMES", false, false, 1},
    };
    KYNOBJID id = 200;
    for (const Case& c : cases)
    {
        // Each row starts from empty settings; otherwise a setting of an earlier row would still
        // count.
        settings = KynNameValue();
        if (c.setting != nullptr)
        {
            settings.SetBool(StringToWString(c.setting), true);
        }
        // Every plain object in the list is also shown with the other showing setting on.
        if (c.setting != nullptr && std::string(c.setting) == "SHOW_ALL_OBJECT_NAMES")
        {
            // The three SHOW_ALL_OBJECT_NAMES rows therefore run with both settings on: the plain
            // object shows, while the nameless one and the UI object stay hidden.
            settings.SetBool(u"TURN_OFF_ALL_NAMES_BUT_PLAYERS", true);
        }
        traits = SpeakerTraits();
        traits.character = c.kind == Player;
        traits.pet = c.kind == Pet;
        traits.noName = c.kind == NoName;
        traits.nametag = c.kind == Nametag;
        // The two health kinds sit on either side of the limit: a maximum of 1 gives no health
        // billboard, a maximum of 2 does.
        traits.entity.maxHealth = c.kind == HealthOne ? 1.0f : c.kind == HealthTwo ? 2.0f : 0.0f;
        // Only the template says whether an object shows a nametag.
        templateID = c.kind == Nametag ? 24 : -1;
        KYNBaseRenderComponent& renderer = Speaker(id, u"Bo", {.uiObject = c.kind == UIObject});
        // The template counts only while Speaker makes the object, so it is set back at once and
        // cannot leak into the next one.
        templateID = -1;
        if (c.near)
        {
            // Entering with no movie at hand stores the proximity and makes nothing.
            Proximity(renderer, true);
        }
        const std::string what = std::to_string(c.kind) + " " + (c.setting != nullptr ? c.setting : "-");
        EXPECT_EQ(renderer.ShouldCreateBillboard(), c.shown) << what;
        EXPECT_EQ(renderer.GetBillboardMode(), c.mode) << what;
        ++id;
    }
    // Names switched off: never, whatever the settings say.
    settings.SetBool(u"SHOW_ALL_OBJECT_NAMES", true);
    // The settings and traits left by the last row describe a plain object that would show, as the
    // Plain row above proves, so a false answer can come only from switching the names off.
    KYNBaseRenderComponent& off = Speaker(id, u"Bo");
    Names(off, false);
    EXPECT_FALSE(off.ShouldCreateBillboard());
}

TEST_F(NameBillboardTest, TheMovieFillsTheHealthBarTreeAndTheQuadShowsItsTexture)
{
    // The movie must be lined up before CreateBillboard, which loads the scene under this name.
    // Its 128 by 32 size sets that of the texture and, through BillboardQuadSize, that of the
    // quad.
    RecordingPlayStream& movie = Scene("ui/ingame/healthbar", 128, 32);
    traits.character = true;
    traits.inGuild = true;
    traits.guildName = u"Owls";
    traits.guildID = 5;
    traits.entity.health = 3;
    traits.entity.maxHealth = 4.0f;
    traits.entity.armor = 1;
    traits.entity.maxArmor = 3.0f;
    KYNBaseRenderComponent& renderer = Speaker(300, u"Bo");
    ASSERT_TRUE(renderer.CreateBillboard());

    ASSERT_EQ(sceneFlags.size(), 1u);
    EXPECT_EQ(sceneFlags[0].name, "ui/ingame/healthbar");
    EXPECT_FALSE(sceneFlags[0].antialias1 || sceneFlags[0].antialias2 || sceneFlags[0].keep);
    EXPECT_TRUE(sceneFlags[0].chooseExtension);
    EXPECT_EQ(renderer.GetBillboardMovie(), &movie);
    EXPECT_EQ(movie.advanceInterval, 1.0f);
    ASSERT_EQ(movie.textures.size(), 1u);
    EXPECT_EQ(movie.textures[0].width, 128);
    EXPECT_EQ(movie.textures[0].height, 32);
    EXPECT_EQ(movie.movieAdvances, std::vector<float>{0.0f});
    // Drawn once with its content, once more as the quad is made.
    EXPECT_EQ(movie.forcedRenders, 2);
    EXPECT_EQ(movie.ifChangedRenders, 0);

    // The whole content goes over in one call with one tree, not member by member.
    ASSERT_EQ(movie.invocations.size(), 1u);
    EXPECT_EQ(movie.invocations[0].path, "healthBar");
    ASSERT_EQ(movie.invocations[0].args.size(), 1u);
    const GFxValue& tree = movie.invocations[0].args[0];
    std::vector<std::string> members;
    for (uint32_t i = 0; i < tree.GetMemberCount(); ++i)
    {
        members.push_back(tree.GetMemberName(i));
    }
    // The order of the members is part of the check. A bar that does not show has its visibility
    // member but no value, which is why there is an imaginVisible and no number for it.
    EXPECT_EQ(members,
              (std::vector<std::string>{"nameTxt", "nameVisible", "nameColor", "armor", "armorVisible",
                                        "imaginVisible", "health", "healthVisible", "interactVisible"}));
    EXPECT_EQ(Text(tree, "nameTxt"), u"Bo\n[Owls]");
    EXPECT_EQ(Text(tree, "nameVisible"), u"show");
    // The object is in guild 5, but localGuildID is left unset, so it counts as another guild's
    // and keeps the normal colour.
    EXPECT_EQ(tree.FindMember("nameColor")->GetNumber(), 0x0077FF);
    // The expected value repeats the sum in float, 1 / 3 * 100, before widening it; worked out in
    // double it would differ in the last digits and the exact comparison would fail.
    EXPECT_EQ(tree.FindMember("armor")->GetNumber(), static_cast<double>(1.0f / 3.0f * 100.0f));
    EXPECT_EQ(Text(tree, "imaginVisible"), u"hide");
    // Health 3 of a maximum of 4 is 75 percent.
    EXPECT_EQ(tree.FindMember("health")->GetNumber(), 75.0);
    EXPECT_EQ(Text(tree, "interactVisible"), u"hide");

    auto* quad = NiDynamicCast<NiBillboardNode>(renderer.GetBillboardNode());
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->GetName(), "FlashBillboard");
    const NiPoint2 size = KYNBaseRenderComponent::BillboardQuadSize(128, 32);
    // The quad is not a plain scaling of the texture: 128 to 32 is 4 to 1, while these sides are
    // about 3.82 to 1.
    EXPECT_NEAR(size.x, 3.9245284f, 1e-6f);
    EXPECT_NEAR(size.y, 1.0264151f, 1e-6f);
    const NiBound& bound = quad->GetAt(0)->GetWorldBound();
    // The bounding sphere of a flat quad reaches its corners, so its radius is half the diagonal,
    // here about 2.03.
    EXPECT_NEAR(bound.GetRadius(), std::hypot(size.x, size.y) / 2.0f, 1e-4f);
    const auto* texturing =
        static_cast<const NiTexturingProperty*>(quad->GetAt(0)->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    EXPECT_EQ(texturing->GetBaseTexture(), movie.textures[0].texture);
    const ShaderObjectData* record = ShaderObjectData::Get(quad);
    ASSERT_NE(record, nullptr);
    // The mask picks out one flag, so the test does not depend on what else the record carries.
    EXPECT_EQ(record->m_usObjectFlags & ShaderObjectData::kReceivesProjections, 0);
    // Not in the pipe yet: nothing is posted until the object is.
    EXPECT_TRUE(render.Posted<RenderAddObjectMsg>().empty());

    // Without a health bar, with its maximum of 1 and with the interaction marker.
    traits.entity.maxHealth = 1.0f;
    // The traits are read again here, so the new maximum takes effect without making the billboard
    // anew. The same movie is invoked once more, and back() is its newest tree.
    renderer.UpdateBillboardContent();
    EXPECT_EQ(Text(movie.invocations.back().args[0], "healthVisible"), u"hide");
    EXPECT_EQ(movie.invocations.back().args[0].FindMember("health"), nullptr);
}

// A crowd of objects showing the same bars shares one movie and its texture; one whose bars change takes a
// movie of its own, and one whose bars come to equal another's shares that one's.
TEST_F(NameBillboardTest, ObjectsShowingTheSameBillboardShareOneMovie)
{
    // Gives the texture on an object's quad, or null while it has no quad or no texturing
    // property, so that a missing billboard fails the comparison instead of crashing.
    const auto texture = [](const KYNBaseRenderComponent& renderer)
    {
        const auto* quad = renderer.GetBillboardNode();
        const auto* texturing =
            quad != nullptr
                ? static_cast<const NiTexturingProperty*>(quad->GetAt(0)->GetProperty(NiProperty::TEXTURING))
                : nullptr;
        return texturing != nullptr ? texturing->GetBaseTexture() : nullptr;
    };
    RecordingPlayStream& full = Scene("ui/ingame/healthbar", 128, 32);
    traits.entity.health = 4;
    traits.entity.maxHealth = 4.0f;
    // Both objects have no name and the same health, so their trees are equal, and that is what
    // lets them share. A maximum of 4 makes them proximity billboards, so they need the character
    // near.
    KYNBaseRenderComponent& a = Speaker(700, u"");
    KYNBaseRenderComponent& b = Speaker(701, u"");
    Proximity(a, true);
    Proximity(b, true);
    // sceneFlags gets an entry for each scene loaded, so a count still at 1 after two billboards
    // shows that the second one loaded nothing.
    EXPECT_EQ(sceneFlags.size(), 1u);
    EXPECT_EQ(a.GetBillboardMovie(), &full);
    EXPECT_EQ(b.GetBillboardMovie(), &full);
    // Only the movie and its texture are shared; each object needs a quad of its own, as it stands
    // in its own place.
    ASSERT_NE(b.GetBillboardNode(), a.GetBillboardNode());
    EXPECT_EQ(texture(b), full.textures[0].texture);
    // Drawn again with what it shows already: still the shared movie.
    b.UpdateBillboardContent();
    EXPECT_EQ(sceneFlags.size(), 1u);
    EXPECT_EQ(b.GetBillboardMovie(), &full);

    // Lines up a second movie under the same name for the next load. The first stays with the
    // objects that use it.
    RecordingPlayStream& hurt = Scene("ui/ingame/healthbar", 128, 32);
    traits.entity.health = 2;
    // Only b reads the changed health here. It cannot draw 2 of 4 into the shared movie, since a
    // would then show 50 percent as well, so it loads another.
    b.UpdateBillboardContent();
    EXPECT_EQ(sceneFlags.size(), 2u);
    EXPECT_EQ(b.GetBillboardMovie(), &hurt);
    ASSERT_FALSE(hurt.textures.empty());
    EXPECT_EQ(texture(b), hurt.textures[0].texture);
    EXPECT_EQ(hurt.invocations.back().args[0].FindMember("health")->GetNumber(), 50.0);
    // The other goes on showing full health.
    EXPECT_EQ(a.GetBillboardMovie(), &full);
    EXPECT_EQ(texture(a), full.textures[0].texture);
    EXPECT_EQ(full.invocations.back().args[0].FindMember("health")->GetNumber(), 100.0);

    // Now a reads the health of 2 too. Its tree equals the one b shows, so it moves to that movie,
    // and the count of loads stays at 2.
    a.UpdateBillboardContent();
    EXPECT_EQ(sceneFlags.size(), 2u);
    EXPECT_EQ(a.GetBillboardMovie(), &hurt);
    EXPECT_EQ(texture(a), hurt.textures[0].texture);

    // Alone with its movie: the movie itself is drawn with the new bars.
    RecordingPlayStream& unused = Scene("ui/ingame/healthbar", 128, 32);
    KYNBaseRenderComponent& c = Speaker(702, u"");
    traits.entity.health = 1;
    // With a health of 1, c shows 25 percent while a and b show 50, so there is nothing to share
    // and a third scene is loaded.
    Proximity(c, true);
    EXPECT_EQ(sceneFlags.size(), 3u);
    ASSERT_EQ(c.GetBillboardMovie(), &unused);
    traits.entity.health = 3;
    // No other object shows this movie, so drawing 75 percent into it disturbs nobody and saves a
    // load.
    c.UpdateBillboardContent();
    EXPECT_EQ(sceneFlags.size(), 3u);
    EXPECT_EQ(c.GetBillboardMovie(), &unused);
    EXPECT_EQ(unused.invocations.back().args[0].FindMember("health")->GetNumber(), 75.0);
}

TEST_F(NameBillboardTest, TheBillboardFollowsTheModelIntoAndOutOfThePipe)
{
    Scene("ui/ingame/healthbar", 128, 32);
    traits.character = true;
    KYNBaseRenderComponent& renderer = Speaker(400, u"Bo");
    // The arrival of the model alone makes the billboard and puts it in the pipe; the test does
    // not call CreateBillboard.
    renderer.OnGfxLoaded(Model());
    ASSERT_NE(renderer.GetBillboardNode(), nullptr);
    EXPECT_TRUE(renderer.IsBillboardInPipe());
    // This pointer keeps the node alive after the component lets go of it, so the remove message
    // further down can still be matched to it.
    NiNodePtr node = renderer.GetBillboardNode();
    const NiBound& bound = renderer.GetMainNode()->GetWorldBound();
    // The quad stands half a unit above the top of the model's bounding sphere: with a centre at
    // height 1 and a radius of 2 it would be at 3.5.
    EXPECT_NEAR(node->GetTranslate().y, bound.GetCenter().y + bound.GetRadius() + 0.5f, 1e-5f);
    const auto adds = render.Posted<RenderAddObjectMsg>();
    // The model may be posted with the same kind of message, so the billboard's own is found by
    // its node.
    const auto billboard = std::find_if(adds.begin(), adds.end(),
                                        [&node](const RenderAddObjectMsg* add) { return add->node == node; });
    ASSERT_NE(billboard, adds.end());
    EXPECT_EQ((*billboard)->shaderType, 54);
    EXPECT_EQ((*billboard)->renderEnvironment, 1);
    EXPECT_EQ((*billboard)->objectID, 0u);

    // Taking the model out drops the billboard as well: the component forgets the node, and a
    // remove message for it is posted.
    renderer.RemoveObjectFromRenderPipe();
    EXPECT_EQ(renderer.GetBillboardNode(), nullptr);
    EXPECT_FALSE(renderer.IsBillboardInPipe());
    const auto removes = render.Posted<RenderRemoveObjectMsg>();
    EXPECT_TRUE(std::any_of(removes.begin(), removes.end(),
                            [&node](const RenderRemoveObjectMsg* remove) { return remove->node == node; }));
}

// An object renamed by the server while its billboard shows (a pet of the zone's file, tamed and named) has
// the billboard drawn again with the new name.
TEST_F(NameBillboardTest, ARenamedObjectsBillboardShowsItsNewName)
{
    RecordingPlayStream& movie = Scene("ui/ingame/healthbar", 128, 32);
    traits.pet = true;
    // A wild pet has no owner line, so the text is the bare name and can be compared as it is.
    traits.wild = true;
    KYNBaseRenderComponent& renderer = Speaker(410, u"Sample Pet");
    renderer.OnGfxLoaded(Model());
    ASSERT_NE(renderer.GetBillboardNode(), nullptr);
    ASSERT_FALSE(movie.invocations.empty());
    EXPECT_EQ(Text(movie.invocations.back().args[0], "nameTxt"), u"Sample Pet");
    Name(410, u"Sprout");
    // The test asks for no redraw; one Run, even with no time passed, must notice the new name and
    // fill the movie again.
    renderer.Run(0, 0.0f);
    EXPECT_EQ(Text(movie.invocations.back().args[0], "nameTxt"), u"Sprout");
}

TEST_F(NameBillboardTest, AHiddenObjectsBillboardIsFadedOutAtOnce)
{
    Scene("ui/ingame/healthbar", 64, 16);
    traits.character = true;
    KYNBaseRenderComponent& renderer = Speaker(450, u"Bo");
    GameMsgWrapper<SetVisible> hide(450);
    hide.msg.visible = false;
    // The object is hidden before it has a billboard, so the component must remember this and
    // apply it to a quad made later.
    Send(hide);
    renderer.SetInRenderPipe(true);
    // Drops the messages posted so far, so that the fade counted below can only come from making
    // the billboard.
    render.posts.clear();
    ASSERT_TRUE(renderer.CreateBillboard());
    const auto fades = render.Posted<RenderNodeEffectMsg>();
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0]->node, renderer.GetBillboardNode());
    EXPECT_EQ(fades[0]->effectType, 1);
    // A fade that takes no time and ends at 0 hides the quad at once, so it does not show for a
    // moment over an invisible object.
    EXPECT_EQ(fades[0]->effectTime, 0.0f);
    EXPECT_EQ(fades[0]->fadeEnd, 0.0f);
}

TEST_F(NameBillboardTest, AProximityBillboardComesAndGoesWithTheLocalCharacter)
{
    Scene("ui/ingame/healthbar", 128, 32);
    templateID = 24;
    KYNBaseRenderComponent& renderer = Speaker(500, u"Guard");
    templateID = -1;
    renderer.SetInRenderPipe(true);
    // The object has a nametag but the character is not near yet, so even a direct request makes
    // nothing.
    EXPECT_FALSE(renderer.CreateBillboard());
    Proximity(renderer, true);
    ASSERT_NE(renderer.GetBillboardNode(), nullptr);
    EXPECT_EQ(renderer.GetBillboardMode(), KYNBaseRenderComponent::kProximityBillboard);
    EXPECT_TRUE(renderer.IsBillboardInPipe());
    NiNodePtr first = renderer.GetBillboardNode();
    // A second entering notice without a leaving one must keep the node, not build and post
    // another.
    Proximity(renderer, true);
    EXPECT_EQ(renderer.GetBillboardNode(), first);
    Proximity(renderer, false);
    EXPECT_EQ(renderer.GetBillboardNode(), nullptr);
    // Leaving takes the one billboard out of the pipe, and the repeated entering above left no
    // second one to remove.
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>().size(), 1u);

    // A name billboard ignores proximity.
    traits = SpeakerTraits();
    traits.character = true;
    KYNBaseRenderComponent& player = Speaker(501, u"Bo");
    player.SetInRenderPipe(true);
    // A player's billboard is of the name kind, so it is made with no entering notice and outlasts
    // the leaving one below.
    ASSERT_TRUE(player.CreateBillboard());
    Proximity(player, false);
    EXPECT_NE(player.GetBillboardNode(), nullptr);

    // Names switched off while none is shown: a later approach makes none.
    Names(renderer, false);
    Proximity(renderer, true);
    EXPECT_EQ(renderer.GetBillboardNode(), nullptr);
}

// The local character near an object whose model has not arrived yet: told through the object, the object
// shows its proximity billboard, which stands over the model once it arrives.
TEST_F(NameBillboardTest, ACharacterNearBeforeTheModelArrivesSeesTheBillboardOverIt)
{
    Scene("ui/ingame/healthbar", 128, 32);
    templateID = 24;
    KYNBaseRenderComponent& renderer = Speaker(502, u"Guard");
    templateID = -1;
    // Keeps the object from loading its model at start, so the notice below comes while there is
    // none.
    renderer.SetRenderOnStart(false);
    IsInLocalCharProximty near;
    near.bEntering = true;
    // Sent to the object and not straight to the component as the Proximity helper does, so it
    // arrives only if the component has registered for it before its model is there.
    EXPECT_GT(renderer.GetOwner()->iSendMessage(near), 0) << "the object takes the notice before its model";
    ASSERT_NE(renderer.GetBillboardNode(), nullptr);
    // The billboard was made with no model to stand on; the arriving model must bring it to its
    // place above the bounds.
    renderer.OnGfxLoaded(Model());
    ASSERT_NE(renderer.GetBillboardNode(), nullptr);
    const NiBound& bound = renderer.GetMainNode()->GetWorldBound();
    EXPECT_NEAR(renderer.GetBillboardNode()->GetTranslate().y, bound.GetCenter().y + bound.GetRadius() + 0.5f,
                1e-4f);
}

TEST_F(NameBillboardTest, ASceneWithoutAMovieKeepsTheBillboardsMovie)
{
    RecordingPlayStream& movie = Scene("ui/ingame/healthbar", 128, 32);
    traits.character = true;
    KYNBaseRenderComponent& renderer = Speaker(600, u"Bo");
    ASSERT_TRUE(renderer.CreateBillboard());
    // Switching the names off drops the node but not the movie, which the later checks rely on.
    Names(renderer, false);
    EXPECT_EQ(renderer.GetBillboardNode(), nullptr);

    // Renamed meanwhile, so that the billboard needs a movie showing the new name.
    Scene("ui/ingame/healthbar", 128, 32, false);
    Name(600, u"Di");
    LogCapture::Get().Clear();
    // The scene now found has no movie, so the new name cannot be drawn. The failure is logged,
    // and the billboard comes back with the movie it had.
    Names(renderer, true);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Unable to load the healthbar", 4));
    EXPECT_EQ(renderer.GetBillboardMovie(), &movie);
    EXPECT_NE(renderer.GetBillboardNode(), nullptr);

    // No scene and no movie before: no billboard, nothing said.
    scenes.clear();
    KYNBaseRenderComponent& other = Speaker(601, u"Cy");
    LogCapture::Get().Clear();
    EXPECT_FALSE(other.CreateBillboard());
    EXPECT_EQ(other.GetBillboardNode(), nullptr);
    EXPECT_TRUE(LogCapture::Get().lines.empty());
}
} // namespace
