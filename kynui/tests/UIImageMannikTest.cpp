// The movies' avatar images against recording fakes of the resource manager (1), the game objects (5) and
// the render interface (15): the command grammar, the avatar's making, the copy of the player's look and
// equipment one pass per frame, the render after the delay, appearance notices and refused sizes.
#include "kynui/UIImageMannik.h"

#include "kyngame/testing/GameObjTestFakes.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/SetHead.h"
#include "gamemessages/SetTorso.h"
#include "gamemessages/UnEquipItem.h"
#include "kynUIGfx/UIImageSet.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Each test writes command text into a UIImageSet, runs frames by hand and reads what the image
// asked of the three faked interfaces. The fixture's lambdas answer those requests from plain
// members (the objects that exist, the looks, the equipment, the node) and log them in others, so
// a test steers the image by changing a member and checks it by reading a log. The usual order is
// Create, Update, then Frames, because the avatar is requested by the first Update and the copying
// and drawing happen in the frames after it.
constexpr KYNOBJID kPlayer = 100;

// A world of the player, the objects the resource manager was asked to make (they exist at once) and what
// each object was told, by game message id.
class AvatarImageTest : public ::testing::Test
{
protected:
    AvatarImageTest() : resources(1), gameObjects(5), render(15)
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&gameObjects);
        table.RegisterInterface(&render);
        // The factory receives only the option part of the command: "Me/MannikSelf/Cam:Body//Anim"
        // leaves "Cam:Body//Anim". The image gets the table and reaches the fakes through it.
        images.RegisterKind("MannikSelf", [this](const std::string& options)
                            { return std::make_unique<UIImageMannik>(table, options); });
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                // The whole request is copied, so a test can still read its template and
                // configuration after the message is gone.
                loads.push_back(load);
                // Marking the object as existing at once keeps the image from treating its new
                // avatar as lost when it next asks.
                existing.insert(load.objectID);
                return true;
            });
        gameObjects.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                // Ids run on from 500 in order of request: the avatar gets 500, and the next
                // object, an item or a replacement avatar, gets 501.
                id.newID = nextId++;
                return true;
            });
        gameObjects.Answer<KYNObjectExistsMsg>([this](KYNObjectExistsMsg& exists)
                                               { return existing.count(exists.objectID) != 0; });
        gameObjects.Answer<KYNMsg5004>(
            [](KYNMsg5004& player)
            {
                player.localCharacterID = kPlayer;
                return true;
            });
        // Game messages arrive inside one wrapper type under one interface message id, so a single
        // entry catches them and Answer sorts them by the id of the message inside.
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        { return Answer(static_cast<GameMsgWrapperBase&>(message)); };
        render.Answer<RenderSetEnvironmentDataMsg>(
            [this](RenderSetEnvironmentDataMsg& draw)
            {
                // The list keeps each environment number in order, registrations (-1) included,
                // while lastRender keeps one full message for its size and properties.
                renders.push_back(draw.environment);
                lastRender = draw;
                return true;
            });
        // The avatar's own look starts empty, so the first copying pass has a head and a body to
        // send.
        playerLook.SetInt32(u"head", 4);
        playerLook.SetInt32(u"body", 9);
        playerLook.SetInt32(u"ChestDecal", 3);
        // The smart pointer member keeps this node alive for the whole test, and the same node is
        // handed out whichever object is asked for it.
        avatarNode = new NiNode();
        auto* record = new ShaderObjectData();
        record->SetSubmittedBefore(true);
        avatarNode->SetRenderRecord(record);
    }

    bool Answer(GameMsgWrapperBase& wrapper)
    {
        GameMessageBase& message = wrapper.GetGameMessage();
        // Logged before the switch, so messages that end in the default branch, such as
        // PlayAnimation, can still be counted by the tests.
        told.push_back({wrapper.targetID, message.messageID});
        switch (message.messageID)
        {
        case GetConfigData::kID:
            // An avatar not seen before gets an empty look from the map. SetHead and SetTorso
            // below write into that look, so the next comparison finds head 4 and body 9 on both
            // sides and the copy can end.
            static_cast<GetConfigData&>(message).configData =
                wrapper.targetID == kPlayer ? playerLook : avatarLook[wrapper.targetID];
            return true;
        case SetHead::kID:
            avatarLook[wrapper.targetID].SetInt32(u"head", static_cast<SetHead&>(message).iHead);
            return true;
        case SetTorso::kID:
            // Only the colour becomes part of the look. The decal in iTorso goes to its own list,
            // where a test can see that the player's 3 arrived.
            avatarLook[wrapper.targetID].SetInt32(u"body", static_cast<SetTorso&>(message).iTorsoColor);
            torsos.push_back(static_cast<SetTorso&>(message).iTorso);
            return true;
        case GetEquippedItems::kID:
            // Asked about another object, the answer is still true but the list is left as it
            // came.
            if (wrapper.targetID == kPlayer)
                static_cast<GetEquippedItems&>(message).equippedList = equipped;
            return true;
        case GetZIM::kID:
            // An item with no entry in templates answers template 0.
            static_cast<GetZIM&>(message).objtemplate = templates[wrapper.targetID];
            return true;
        case GetNode::kID:
            // A node that is not ready is a true answer with the pointer left untouched, not a
            // refusal.
            if (nodeReady)
                static_cast<GetNode&>(message).rnode = avatarNode;
            return true;
        default:
            return false;
        }
    }

    // The game message ids told to an object since the last look.
    std::vector<int32_t> Told(KYNOBJID object)
    {
        // Nothing is cleared here: a test that wants only new messages calls told.clear() first.
        // Order and duplicates are kept, so repeats can be counted.
        std::vector<int32_t> ids;
        for (const auto& [target, id] : told)
            if (target == object)
                ids.push_back(id);
        return ids;
    }
    // The draws into the texture (not the registrations, environment -1).
    size_t Drawn() const { return static_cast<size_t>(std::count(renders.begin(), renders.end(), 1100)); }
    void Frames(int count, float frameTime = 0.1f)
    {
        for (int i = 0; i < count; ++i)
            images.UpdateAll(0.0f, frameTime);
    }
    // The image must exist, since the result of Find is dereferenced unchecked. The cast holds
    // because MannikSelf is the one kind the fixture registers.
    UIImageMannik& Image(const char* name) { return *static_cast<UIImageMannik*>(images.Find(name)); }
    static void Equip(TMapEquipped& list, const char16_t* location, KYNOBJID item)
    {
        InventoryItem record;
        record.id = item;
        list[location] = record;
    }

    KYNInterfaceTable table;
    RecordingInterface resources, gameObjects, render;
    // Declared after the table and the interfaces, so the images are destroyed while those still
    // exist.
    UIImageSet images;
    std::vector<ResMgrLoadObjectMsg> loads;
    std::set<KYNOBJID> existing;
    bool nodeReady = true;
    KYNOBJID nextId = 500;
    KynNameValue playerLook;
    std::map<KYNOBJID, KynNameValue> avatarLook;
    std::vector<std::pair<KYNOBJID, int32_t>> told;
    std::vector<int32_t> torsos;
    TMapEquipped equipped;
    std::map<KYNOBJID, int32_t> templates;
    std::vector<int32_t> renders;
    RenderSetEnvironmentDataMsg lastRender;
    NiNodePtr avatarNode;
};
} // namespace

TEST_F(AvatarImageTest, TheCommandTextNamesTheKindAndTheOptions)
{
    // A command is name, kind and options split by slashes. "Two" fails because its kind is empty,
    // "Three" because its kind is not registered, "Four" because it has no kind at all.
    const struct
    {
        const char* text;
        bool made;
    } creates[] = {
        {"Me/MannikSelf/Cam:Body//Anim", true},
        {"Me/MannikSelf/Cam:Head", true},
        {"Two//MannikSelf/Cam", false},
        {"Three/Other/Cam", false},
        {"Four", false},
    };
    for (const auto& c : creates)
    {
        images.Create(c.text);
        EXPECT_EQ(images.Find(UIImageSet::SplitCommand(c.text).name) != nullptr, c.made) << c.text;
    }
    // The second create of "Me" changed nothing.
    EXPECT_EQ(Image("Me").command, "Cam:Body//Anim");
    EXPECT_EQ(Image("Me").width, UIImageMannik::kSize);
    // An update finds its image by name alone: the kind "x" is registered nowhere, yet these
    // commands take effect. "Cam" without a value places the camera as "Cam:Head" does.
    const struct
    {
        const char* update;
        float y, z;
        std::u16string animation;
    } frames[] = {
        {"Me/x/Cam:Body//Anim", 2.0f, 7.0f, u"idle"},
        {"Me/x/Cam", 3.7f, 3.2f, u""},
        {"Me/x/Cam:Head//Anim:wave", 3.7f, 3.2f, u"wave"},
    };
    for (const auto& f : frames)
    {
        // Forgets the messages of the previous command, so the count below belongs to this one.
        told.clear();
        images.Update(f.update);
        Frames(3);
        const NiPoint3& at = Image("Me").camera->GetTranslate();
        EXPECT_FLOAT_EQ(at.y, f.y) << f.update;
        EXPECT_FLOAT_EQ(at.z, f.z) << f.update;
        const KYNOBJID avatar = Image("Me").GetAvatarId();
        const std::vector<int32_t> ids = Told(avatar);
        // Exactly one: an animation sent again in each of the three frames would count 3 and fail.
        // The table's animation name only says whether one is expected.
        const bool animated = std::count(ids.begin(), ids.end(), PlayAnimation::kID) == 1;
        EXPECT_EQ(animated, !f.animation.empty()) << f.update;
    }
}

TEST_F(AvatarImageTest, NoAvatarIsMadeBeforeTheFirstUpdate)
{
    images.Create("Me/MannikSelf/Cam");
    Frames(5);
    EXPECT_TRUE(loads.empty());
    // The texture is registered once, with environment -1.
    EXPECT_EQ(renders, std::vector<int32_t>{-1});
    images.Update("Me/MannikSelf/Cam//ImageEnv:3");
    ASSERT_EQ(loads.size(), 1u);
    // The player's look in this fixture has no eyebrows or legs, so the values below come from the
    // image's own starting look, not from the copy.
    EXPECT_EQ(loads[0].templateID, 1);
    EXPECT_EQ(loads[0].configData.GetInt32(u"EyebrowStyle"), 32);
    EXPECT_EQ(loads[0].configData.GetInt32(u"legs"), 1);
    // Still the plain base although this update says ImageEnv:3: the avatar is requested within
    // Update, before the new text is parsed. An image created with the number has it from its
    // first object, as the environment test below shows.
    EXPECT_EQ(loads[0].configData.GetUInt32(u"render_environment"), 1100u);
    EXPECT_EQ(Image("Me").GetAvatarId(), 500u);
    // A deleted image deletes its avatar, by a post.
    images.Delete("Me");
    ASSERT_EQ(gameObjects.Posted<DeleteObjectMsg>().size(), 1u);
    EXPECT_EQ(gameObjects.Posted<DeleteObjectMsg>()[0]->objectID, 500u);
    EXPECT_EQ(gameObjects.PostPriorities(), std::vector<float>{1.0f});
}

TEST_F(AvatarImageTest, TheLookIsCopiedOnePassPerFrameThenDrawnAfterTheDelay)
{
    images.Create("Me/MannikSelf/Cam");
    images.Update("Me/MannikSelf/Cam");
    const KYNOBJID avatar = Image("Me").GetAvatarId();
    // From here on the list holds only what the frames send.
    renders.clear();
    // Frame 1 sends the head and the torso (with the player's chest decal), frame 2 finds nothing to change.
    Frames(1);
    EXPECT_EQ(torsos, std::vector<int32_t>{3});
    // A pass that changed something leaves the copy pending, and it ends with a pass that finds
    // both looks equal. That is why two frames are needed for one change.
    EXPECT_TRUE(Image("Me").IsAppearancePending());
    Frames(1);
    EXPECT_FALSE(Image("Me").IsAppearancePending());
    // The update registered the texture again, once.
    EXPECT_EQ(renders, std::vector<int32_t>{-1});
    // Then the parse and 0.5 s of frames of 0.1 s; the render comes with its depth property.
    Frames(5);
    // One of these five frames goes to the parse, so the delay has not run out yet; the next two
    // carry it past 0.5 s.
    EXPECT_EQ(Drawn(), 0u);
    Frames(2);
    EXPECT_EQ(renders, (std::vector<int32_t>{-1, 1100}));
    EXPECT_NE(lastRender.properties, nullptr);
    EXPECT_EQ(lastRender.width, 384);
    // Further frames without a change draw nothing new.
    Frames(3);
    EXPECT_EQ(Drawn(), 1u);
    // Any object's appearance notice copies again and draws once more.
    told.clear();
    // 777 is neither the player (100) nor the avatar (500), so the image cannot be filtering
    // notices by object.
    images.NotifyAppearanceChanged(777, "pipeline_added");
    Frames(3);
    // The looks already match, so one pass is enough. The draw follows within these 0.3 s, without
    // the 0.5 s wait of the first one.
    EXPECT_EQ(std::count(told.begin(), told.end(), std::make_pair(avatar, GetConfigData::kID)), 1);
    EXPECT_EQ(Drawn(), 2u);
}

// The image's environment number goes past the UI images' base into every object it makes and into its draws,
// for every number the command may hold: the sum stays within 32 bits.
TEST_F(AvatarImageTest, TheEnvironmentNumberFollowsTheBaseWithinItsRange)
{
    // 2147483000 + 1100 would pass INT32_MAX and stops there; 99999999999 does not even fit before
    // the addition. At the low end -2147483648 + 1100 fits and is kept exactly.
    const struct
    {
        const char* env;
        int32_t expected;
    } cases[] = {
        {"0", 1100},
        {"3", 1103},
        {"-1100", 0},
        {"2147483000", INT32_MAX},
        {"2147483647", INT32_MAX},
        {"99999999999", INT32_MAX},
        {"-2147483648", INT32_MIN + 1100},
    };
    // The hat makes each image request a second object, so the number is checked on the avatar and
    // on an item.
    Equip(equipped, u"hat", 11);
    templates[11] = 6000;
    for (const auto& c : cases)
    {
        const std::string command = std::string("Me/MannikSelf/Cam//ImageEnv:") + c.env;
        loads.clear();
        images.Create(command);
        images.Update(command);
        // Twelve frames, 1.2 s, leave room for the copy, the item and the delay before the draw.
        Frames(12);
        ASSERT_EQ(loads.size(), 2u) << c.env;
        for (const ResMgrLoadObjectMsg& load : loads)
        {
            // The configuration holds the number unsigned, so a negative sum is compared by its
            // bit pattern.
            EXPECT_EQ(load.configData.GetUInt32(u"render_environment"), static_cast<uint32_t>(c.expected))
                << c.env;
        }
        EXPECT_EQ(lastRender.environment, c.expected) << c.env;
        // Without this the next Create would find "Me" already there and change nothing.
        images.Delete("Me");
    }
}

TEST_F(AvatarImageTest, NotReadyNodesAndLostAvatarsWait)
{
    nodeReady = false;
    images.Create("Me/MannikSelf/");
    images.Update("Me/MannikSelf/");
    renders.clear();
    // Two seconds are well past the delay, so it is the missing node that holds the draw back.
    Frames(20);
    EXPECT_EQ(Drawn(), 0u);
    // The avatar disappears: a new one is made and the copy starts over.
    existing.clear();
    Frames(1);
    EXPECT_EQ(loads.size(), 2u);
    // The lost avatar is replaced within a single frame, under the next free id.
    EXPECT_EQ(Image("Me").GetAvatarId(), 501u);
    nodeReady = true;
    Frames(12);
    EXPECT_EQ(Drawn(), 1u);
}

TEST_F(AvatarImageTest, EquipmentIsCopiedItemForItem)
{
    Equip(equipped, u"hat", 11);
    Equip(equipped, u"hand", 12);
    templates[11] = 6000;
    templates[12] = 6000;
    images.Create("Me/MannikSelf/");
    images.Update("Me/MannikSelf/");
    Frames(4);
    ASSERT_EQ(Image("Me").GetAttachments().size(), 2u);
    ASSERT_EQ(loads.size(), 3u);
    // Index 0 is the avatar itself; the two items follow it and name it as their owner.
    for (size_t i : {1u, 2u})
    {
        EXPECT_EQ(loads[i].templateID, 6000);
        EXPECT_EQ(loads[i].configData.GetUInt64(u"owner"), Image("Me").GetAvatarId());
        EXPECT_TRUE(loads[i].configData.GetBool(u"equipImmed"));
    }
    // One of the two comes off: exactly one item object goes.
    equipped.erase(u"hand");
    // Both items share template 6000. The test names the one that goes by its position in the
    // list, not by its location, and takes its id now, before it is removed.
    const KYNOBJID second = Image("Me").GetAttachments()[1].objectID;
    told.clear();
    images.NotifyAppearanceChanged(kPlayer, "");
    Frames(3);
    ASSERT_EQ(Image("Me").GetAttachments().size(), 1u);
    // The item is told to come off once and nothing else, and its object is then deleted by a
    // post.
    EXPECT_EQ(Told(second), std::vector<int32_t>{UnEquipItem::kID});
    ASSERT_EQ(gameObjects.Posted<DeleteObjectMsg>().size(), 1u);
    EXPECT_EQ(gameObjects.Posted<DeleteObjectMsg>()[0]->objectID, second);
    // No new request: the item that stays is kept, not made again.
    EXPECT_EQ(loads.size(), 3u);
}

TEST_F(AvatarImageTest, SizesTheMovieGivesAreChecked)
{
    KynLogCapture::Get().Clear();
    // A refused value leaves the default 384 in place, and the dimension not named keeps it too.
    // 16384 is still accepted.
    const struct
    {
        const char* options;
        int32_t width, height;
        bool refused;
    } cases[] = {
        {"ImageWidth:256//ImageHeight:128", 256, 128, false},
        {"ImageWidth:0", 384, 384, true},
        {"ImageWidth:-5", 384, 384, true},
        {"ImageHeight:99999999", 384, 384, true},
        {"ImageHeight:abc", 384, 384, true},
        {"ImageWidth:16384", 16384, 384, false},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so a "refused" line left by an earlier one cannot count.
        KynLogCapture::Get().Clear();
        images.Create(std::string("A/MannikSelf/") + c.options);
        EXPECT_EQ(images.Find("A")->width, c.width) << c.options;
        EXPECT_EQ(images.Find("A")->height, c.height) << c.options;
        EXPECT_EQ(KynLogCapture::Get().Contains(u"refused", 3), c.refused) << c.options;
        images.Delete("A");
    }
    // Once the texture exists a new size is ignored, with a line.
    images.Create("B/MannikSelf/ImageWidth:64//ImageHeight:64");
    UIImage& image = *images.Find("B");
    auto renderer = NiRenderer::Create(std::make_unique<NiRecordingBackend>(64, 64));
    // No frame here draws, so the test supplies the texture whose existence fixes the size.
    image.texture = NiRenderedTexture::Create(64, 64, renderer.get());
    ASSERT_NE(image.texture, nullptr);
    images.Update("B/MannikSelf/ImageWidth:128");
    Frames(1);
    // Parsing directly makes sure the new width has been read, whatever the frame before did with
    // it.
    image.ParseCommand();
    EXPECT_EQ(image.width, 64);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"ignored", 3));
}
