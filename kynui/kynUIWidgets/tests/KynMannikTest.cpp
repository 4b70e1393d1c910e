// The front end's avatar preview against recording fakes of the resource manager (1), the game objects (5),
// the UI (14) and the render interface (15), over the body pieces the sample content generator writes into
// the resource folder and the colours and decals of fixtures/mannik.xml. Every game message the avatar
// object is told is written down as "<target> <message as text>".
#include "kynUIWidgets/KynMannik.h"

#include "MannikData.h"

#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/RecordingConfig.h"
#include "kyngame/testing/RecordingPlayStream.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetFacePlayStream.h"
#include "gamemessages/GetTorsoPlayStream.h"
#include "kyngame/DataCacheLock.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMannikColors.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiMaterialProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Messages told to the avatar object begin with this number in the log, as in "77 SetHead{ ... }".
// It lies well apart from the ids handed out from 500 up, so a line about an equipment object
// can't be mistaken for one about the avatar.
constexpr KYNOBJID kAvatar = 77;

// The avatar under test reaches the fakes only through the interface table. What it sends comes
// back in two ways: loads, deleted, told and flash are filled by the answering lambdas, while
// posted messages stay in the fakes' own posts. Told, Flash, Calls and Grayscale empty what they
// return, so a test that wants only the effect of its next step has to drain the matching log
// first.
class KynMannikTest : public ::testing::Test
{
protected:
    // The fixture path is made absolute from the folder the test started in, before the body
    // changes the current folder. The colours read through the reader inside data, so data has to
    // be built before them; the declaration order of the members ensures this.
    KynMannikTest()
        : previousFolder(std::filesystem::current_path()),
          data((previousFolder / "fixtures" / "mannik.xml").string()), colours(data.reader), resources(1),
          gameObjects(5), ui(14), render(15)
    {
        // The pieces are read from the resource folder, as the program reads them.
        std::filesystem::current_path(KYN_SAMPLE_RESOURCE_DIR);
        for (RecordingInterface* fake : {&resources, &gameObjects, &ui, &render})
            table.RegisterInterface(fake);
        // Nothing is really loaded: the request is copied into loads and answered with success, so
        // its fields can still be checked after the call that sent it has returned.
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                loads.push_back(load);
                return true;
            });
        // Ids come out in sequence, the first 500 and the next 501, which lets the equipment test
        // name them in advance.
        gameObjects.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                id.newID = nextId++;
                return true;
            });
        gameObjects.Answer<DeleteObjectMsg>(
            [this](DeleteObjectMsg& remove)
            {
                deleted.push_back(remove.objectID);
                return true;
            });
        // Game messages arrive packed in a wrapper that carries the target id. The cast relies on
        // this handler being entered under the wrapper's message id and no other.
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        { return Answer(static_cast<GameMsgWrapperBase&>(message)); };
        ui.Answer<UIInvokeFlash>(
            [this](UIInvokeFlash& invoke)
            {
                flash.push_back(std::string(invoke.functionPath) + " " + WStringToString(invoke.argument));
                return true;
            });
        // The streams need render textures before any test runs, because the decal tests compare a
        // piece's base texture with the one its stream holds.
        face->SetRenderTexture(64, 64, false, false);
        torso->SetRenderTexture(128, 128, false, false);
    }
    // Destroying the avatar sends and posts messages, so it goes first, while the fakes and the
    // logs they write to are still alive and the resource folder is still current.
    ~KynMannikTest() override
    {
        mannik.reset();
        std::filesystem::current_path(previousFolder);
    }

    // Plays the game object's side: fills in the reply fields for the queries it knows, then logs
    // the message. Messages it doesn't know are just logged and answered true, so a new setter
    // needs no change here.
    bool Answer(GameMsgWrapperBase& wrapper)
    {
        GameMessageBase& message = wrapper.GetGameMessage();
        switch (message.messageID)
        {
        case GetDataCacheObjects::kID:
            // Data cache requests are served from the fixture's rows and return at once, before
            // the logging below, so they do not turn up in Told.
            data.reader.ReadRows(static_cast<GetDataCacheObjects&>(message).type, u"", GameDataReader::kNoKey,
                                 static_cast<GetDataCacheObjects&>(message).objects);
            return true;
        case GetFacePlayStream::kID:
            static_cast<GetFacePlayStream&>(message).pFacePlayStream = face;
            break;
        case GetTorsoPlayStream::kID:
            static_cast<GetTorsoPlayStream&>(message).pTorsoPlayStream = torso;
            break;
        case GetCurrentAnimation::kID:
            // The reply is taken from the fixture's two strings at the moment of the query, so a
            // test changes what is playing by assigning them.
            static_cast<GetCurrentAnimation&>(message).primaryAnimationID = primary;
            static_cast<GetCurrentAnimation&>(message).secondaryAnimationID = secondary;
            break;
        default:
            break;
        }
        // The text is made after the reply fields are filled, which is why the logged stream
        // queries show a play stream pointer in their braces.
        std::u16string text;
        message.toString(text);
        told.push_back(std::to_string(wrapper.targetID) + " " + WStringToString(text));
        // With streamsAnswered off, the two stream queries still get their pointer filled in but
        // are answered false. The avatar therefore has to go by the return value and not by the
        // field.
        const bool stream =
            message.messageID == GetFacePlayStream::kID || message.messageID == GetTorsoPlayStream::kID;
        return !stream || streamsAnswered;
    }

    KynMannik& Make(bool gameObjectOnly, bool glass = true)
    {
        // A second call replaces the avatar of the first. The glass state is set straight after
        // construction, before the test gives the avatar an object id.
        mannik = std::make_unique<KynMannik>(gameObjectOnly, &table, &colours);
        mannik->SetGlass(glass);
        return *mannik;
    }
    // What the avatar object was told since the last look.
    std::vector<std::string> Told()
    {
        std::vector<std::string> lines;
        // Swapping with an empty vector hands over the lines and leaves the log empty in one step.
        lines.swap(told);
        return lines;
    }
    std::vector<std::string> Flash()
    {
        std::vector<std::string> lines;
        lines.swap(flash);
        return lines;
    }
    // Looks at the render interface only; posts to the game objects are read from that fake
    // directly, as the equipment test does.
    template <typename Message> std::vector<Message*> Posted() const { return render.Posted<Message>(); }
    // Drops posts alone. The loads, deleted, told and flash logs keep their contents and need
    // their own clearing.
    void ClearPosts()
    {
        render.posts.clear();
        gameObjects.posts.clear();
    }
    // The stream's invocations since the last look, as "<function> <argument>".
    static std::vector<std::string> Calls(RecordingPlayStream& stream)
    {
        std::vector<std::string> lines;
        // Each call needs at least one argument, since at(0) throws without one. Numbers are cut
        // to integers, so 2.0 is written as "2", and other arguments are read as strings.
        for (const RecordingPlayStream::Invocation& call : stream.invocations)
        {
            const GFxValue& argument = call.args.at(0);
            lines.push_back(call.path + " " +
                            (argument.GetType() == GFxValue::VT_Number
                                 ? std::to_string(static_cast<int>(argument.GetNumber()))
                                 : std::string(argument.GetString())));
        }
        stream.invocations.clear();
        return lines;
    }
    // The grayscale each node was last told, by node: "<name> on|off".
    std::vector<std::string> Grayscale()
    {
        // One line is written per effect message in the order posted, so a node told twice would
        // appear twice. The direction is read from the fade's end value: on runs from 0 to 1 over
        // 0.25 seconds with alpha 0.4, off from 1 to 0 in no time with alpha 0.
        std::vector<std::string> lines;
        for (RenderNodeEffectMsg* effect : Posted<RenderNodeEffectMsg>())
        {
            const bool on = effect->fadeEnd == 1.0f;
            EXPECT_EQ(effect->effectType, 3);
            EXPECT_FLOAT_EQ(effect->effectTime, on ? 0.25f : 0.0f);
            EXPECT_FLOAT_EQ(effect->fadeStart, on ? 0.0f : 1.0f);
            EXPECT_FLOAT_EQ(effect->alpha, on ? 0.4f : 0.0f);
            lines.push_back(effect->node->GetName() + (on ? " on" : " off"));
        }
        // The priority belongs to the post and not to the message, so it takes a second pass over
        // the raw posts.
        for (const RecordingInterface::Post& post : render.posts)
            if (post.message->msgID == RenderNodeEffectMsg::kID)
                EXPECT_FLOAT_EQ(post.priority, 0.65f);
        // Clears the other render posts too, not just the effects, so anything else of interest
        // must be read before Grayscale is called.
        render.posts.clear();
        return lines;
    }
    static NiAVObject* Sub(NiNode* node, const char* name) { return node->GetObjectByName(name); }
    // The object must not be null, so a name passed through Sub has to exist in that piece. The
    // same holds for Texturing.
    static NiMaterialProperty* Material(NiAVObject* object)
    {
        return static_cast<NiMaterialProperty*>(object->GetProperty(NiProperty::MATERIAL));
    }
    static NiTexturingProperty* Texturing(NiAVObject* object)
    {
        return static_cast<NiTexturingProperty*>(object->GetProperty(NiProperty::TEXTURING));
    }

    // Stays the first member: data's path is built from it in the initialiser list, and members
    // are initialised in declaration order.
    std::filesystem::path previousFolder;
    MannikData data;
    KYNMannikColors colours;
    KYNInterfaceTable table;
    RecordingInterface resources;
    RecordingInterface gameObjects;
    RecordingInterface ui;
    RecordingInterface render;
    // Set by their default initialisers, the two streams already exist when the constructor body
    // gives them textures.
    RecordingPlayStreamPtr face = new RecordingPlayStream("faces", 64, 64);
    RecordingPlayStreamPtr torso = new RecordingPlayStream("torsos", 128, 128);
    bool streamsAnswered = true;
    std::u16string primary;
    std::u16string secondary;
    std::vector<ResMgrLoadObjectMsg> loads;
    std::vector<KYNOBJID> deleted;
    std::vector<std::string> told;
    std::vector<std::string> flash;
    KYNOBJID nextId = 500;
    // Declared last because it uses the table and colours above and must not outlive them.
    std::unique_ptr<KynMannik> mannik;
};

using Lines = std::vector<std::string>;

// Runs the same life cycle for both kinds of avatar: one that exists only as a game object, and
// the creation preview, which also owns body pieces in the render pipe. Each pass clears the logs
// first and ends by destroying its avatar, so the second starts clean.
TEST_F(KynMannikTest, BothKindsLoadPlaceAndLeave)
{
    ASSERT_TRUE(data.created);
    for (const bool gameObjectOnly : {true, false})
    {
        SCOPED_TRACE(gameObjectOnly ? "game object only" : "creation preview");
        loads.clear();
        deleted.clear();
        ClearPosts();
        Told();
        // The one flag feeds both arguments: the game object avatar is made as glass and the
        // preview is not.
        KynMannik& avatar = Make(gameObjectOnly, gameObjectOnly);
        ASSERT_EQ(avatar.GetHeadNode() == nullptr, gameObjectOnly);
        // Without an id nothing is made.
        avatar.AddCharacterToScene();
        EXPECT_TRUE(loads.empty());
        EXPECT_TRUE(render.posts.empty());
        EXPECT_TRUE(Told().empty());

        avatar.SetObjectID(kAvatar);
        avatar.AddCharacterToScene();
        ASSERT_EQ(loads.size(), 1u);
        const ResMgrLoadObjectMsg& load = loads[0];
        EXPECT_EQ(load.objectID, kAvatar);
        EXPECT_EQ(load.templateID, gameObjectOnly ? 1411 : 1);
        // The game object kind starts far out at -99999 on x and z, while the preview's object
        // starts at the origin.
        EXPECT_EQ(load.position.x, gameObjectOnly ? -99999.0f : 0.0f);
        EXPECT_EQ(load.position.z, gameObjectOnly ? -99999.0f : 0.0f);
        EXPECT_NEAR(load.rotation[1], -std::sqrt(0.5f), 1e-6f);
        EXPECT_NEAR(load.rotation[3], std::sqrt(0.5f), 1e-6f);
        EXPECT_TRUE(load.displayOnly);
        EXPECT_FALSE(load.stampRequest);
        EXPECT_EQ(load.configData.GetInt32(u"render_environment"), 3);
        EXPECT_EQ(load.configData.GetInt32(u"hairstyle"), 0);
        EXPECT_EQ(load.configData.GetInt32(u"HeadColor"), 0);
        EXPECT_EQ(load.configData.GetFloat(u"renderLoadFadeTime"), 0.0f);
        // Adding the character asks for both streams and tells the object nothing else; the exact
        // list would show any further message.
        EXPECT_EQ(Told(), (Lines{"77 GetFacePlayStream{ pFacePlayStream=Fx2KVLPlayStream* (];  }",
                                 "77 GetTorsoPlayStream{ pTorsoPlayStream=Fx2KVLPlayStream* (];  }"}));
        EXPECT_EQ(avatar.GetFaceStream(), face.data());
        // The creation preview hands its legs, torso, head and every hair piece to the pipe, the hair hidden.
        const auto added = Posted<RenderAddObjectMsg>();
        // Thirteen is the legs, torso and head at indices 0 to 2 plus ten hair pieces, so index 3
        // is the first hair.
        ASSERT_EQ(added.size(), gameObjectOnly ? 0u : 13u);
        for (RenderAddObjectMsg* add : added)
        {
            EXPECT_EQ(add->shaderType, 5);
            EXPECT_EQ(add->mode, 3);
        }
        if (!gameObjectOnly)
        {
            EXPECT_EQ(added[0]->node->GetName(), "Mannik Legs");
            EXPECT_EQ(added[3]->node->GetName(), "Mannik Hair 1");
            EXPECT_TRUE(avatar.GetHairNodeOfStyle(4)->GetAppCulled());
            EXPECT_FALSE(avatar.GetHeadNode()->GetAppCulled());
        }

        // Placement: the pieces move themselves (the hair on the head) and tell the object too.
        if (!gameObjectOnly)
        {
            // A style is chosen so that there is a current hair node whose placement can be
            // checked below. The Told that follows throws away what these two calls logged.
            avatar.ToggleMannikVisibility(false);
            avatar.SetHairStyle(2);
        }
        Told();
        avatar.ChangePosition(1.0f, 2.0f, 3.0f);
        EXPECT_EQ(Told(),
                  (Lines{"77 SetPosition{ bIgnoreDirtyFlags=false; pos=NiPoint3{ x=1; y=2; z=3;  };  }"}));
        avatar.ChangeRotationInDegrees(90.0f);
        // The negative size separates the two paths: the object is told -2 unchanged, while the
        // pieces end up with a scale of 2.
        avatar.ChangeSize(-2.0f);
        if (gameObjectOnly)
        {
            // A quaternion holds half the angle, so for 90 degrees w is cos 45 and y is sin 45,
            // both 0.707107.
            EXPECT_EQ(
                Told(),
                (Lines{"77 SetRotation{ bIgnoreDirtyFlags=false; w=0.707107; x=0; y=0.707107; z=0;  }",
                       "77 SetObjectScale{ callbackIDForScalingFinished=0; scale=-2; scalingTime=-1;  }"}));
        }
        else
        {
            // Unlike the move, turning and resizing the preview here reaches the pieces alone; the
            // object hears nothing.
            EXPECT_TRUE(Told().empty());
            // The hair doesn't share the head's position. With the head at (1, 2, 3) it sits at
            // (0.95, 5.7, 3.15), an offset of (-0.05, 3.7, 0.15).
            const NiPoint3& hairAt = avatar.GetHairNode()->GetTranslate();
            EXPECT_FLOAT_EQ(hairAt.x, 0.95f);
            EXPECT_FLOAT_EQ(hairAt.y, 5.7f);
            EXPECT_FLOAT_EQ(hairAt.z, 3.15f);
            EXPECT_EQ(avatar.GetHeadNode()->GetTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));
            // A quarter turn about y: cos 90 gives 0 on the diagonal, and the signs of the two
            // off-diagonal entries fix the direction of the turn.
            const NiMatrix3& turned = avatar.GetLegsNode()->GetRotate();
            EXPECT_NEAR(turned.GetEntry(0, 0), 0.0f, 1e-6f);
            EXPECT_NEAR(turned.GetEntry(0, 2), -1.0f, 1e-6f);
            EXPECT_NEAR(turned.GetEntry(2, 0), 1.0f, 1e-6f);
            EXPECT_EQ(avatar.GetTorsoNode()->GetScale(), 2.0f);
        }

        // Turning: nothing at a zero frame time; two opposite steps come back.
        avatar.Update(nullptr, 0.0f, 0.0f);
        Told();
        avatar.RotateStep(false);
        EXPECT_TRUE(Told().empty());
        EXPECT_TRUE(avatar.IsAtBaseRotation());
        avatar.Update(nullptr, 1.0f, 0.1f);
        avatar.RotateStep(false);
        EXPECT_FALSE(avatar.IsAtBaseRotation());
        avatar.RotateStep(true);
        // W of 1 and y of 0 mean no turn at all, although the avatar was turned by 90 degrees
        // above: the steps are counted apart from that placement.
        EXPECT_NEAR(avatar.GetCurrentRotation().m_fW, 1.0f, 1e-6f);
        EXPECT_NEAR(avatar.GetCurrentRotation().m_fY, 0.0f, 1e-6f);

        // Leaving deletes the object and takes the pieces out of the pipe.
        ClearPosts();
        mannik.reset();
        // The avatar's own object is deleted by a message that is answered at once and so lands in
        // deleted, whereas equipment is removed by posts.
        EXPECT_EQ(deleted, (std::vector<KYNOBJID>{kAvatar}));
        const auto removed = Posted<RenderRemoveObjectMsg>();
        // Four and not thirteen: legs, torso, head and only the hair of the current style, here 2.
        ASSERT_EQ(removed.size(), gameObjectOnly ? 0u : 4u);
        if (!gameObjectOnly)
        {
            EXPECT_EQ(removed[0]->node->GetName(), "Mannik Legs");
            EXPECT_EQ(removed[3]->node->GetName(), "Mannik Hair 2");
            EXPECT_EQ(render.PostPriorities(), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
        }
    }
}

// Walks one preview avatar through a table of setter calls and compares the messages to the
// object, the UI calls, the stream calls and the state of the pieces after each.
TEST_F(KynMannikTest, EverySetterTellsTheObjectAndChangesThePieces)
{
    ASSERT_TRUE(data.created);
    KynMannik& avatar = Make(false);
    avatar.SetObjectID(kAvatar);
    avatar.AddCharacterToScene();
    Told();
    ClearPosts();
    NiNode* legs = avatar.GetLegsNode();
    // The rows run in order on the same avatar and build on each other. "Next head" expects 4
    // because the row before set 3, and the decal refresh loads the eyebrows, eyes and mouth the
    // rows above it left behind. Inserting or moving a row can change what later ones expect.
    const struct
    {
        const char* what;
        std::function<void()> act;
        // The full list in order, repeats included: choosing a hair style while the pieces show
        // tells the object the same style twice.
        Lines told;
        // Fields a row leaves out are empty lists, which means that no such call may happen, not
        // that it goes unchecked.
        Lines flash;
        Lines faceCalls;
        // The movie counts prints from 1: SetTorsoTexture(1) tells the object id 12 and the movie
        // 2. Index 7 is outside the list and falls back to 0, giving id 11 and movie print 1. An
        // explicit id of 99 is told as it is while the movie still follows the index, and it isn't
        // kept: the torso colour row after it tells 12 again.
        Lines torsoCalls;
        // Optional, for state the logs can't show. Both detaching rows send style 0, and only the
        // check tells them apart: DetachHairStyle leaves the avatar's style at 3, DetachKFMHair
        // resets it to 0.
        std::function<void()> check;
    } cases[] = {
        {"head", [&] { avatar.SetHeadIndex(3); }, {"77 SetHead{ iHead=3; iHeadColor=0;  }"}},
        {"next head", [&] { avatar.NextHead(); }, {"77 SetHead{ iHead=4; iHeadColor=0;  }"}},
        {"head colour", [&] { avatar.SetHeadColor(5); }, {"77 SetHead{ iHead=4; iHeadColor=5;  }"}},
        {"reset head colour", [&] { avatar.ResetHeadColor(); }, {"77 SetHead{ iHead=4; iHeadColor=2;  }"}},
        {"skin",
         [&] { avatar.SetSkinColor(21); },
         {"77 SetHead{ iHead=4; iHeadColor=21;  }"},
         {},
         {"_root.ChangeSkinColor 0xff8000"}},
        {"torso print",
         [&] { avatar.SetTorsoTexture(1); },
         {"77 SetTorso{ bEquipped=0; iTorso=12; iTorsoColor=0;  }"},
         {},
         {},
         {"_root.ChangeTorso 2", "_root.ChangeShirtColor 0xff8000"},
         [&]
         {
             // The print reaches the piece through the stream: the torso mesh has to show the very
             // texture the movie draws into.
             EXPECT_EQ(Texturing(Sub(avatar.GetTorsoNode(), "cc_torso"))->GetBaseTexture(),
                       torso->GetRenderTexture());
         }},
        {"torso print outside the list",
         [&] { avatar.SetTorsoTexture(7); },
         {"77 SetTorso{ bEquipped=0; iTorso=11; iTorsoColor=0;  }"},
         {},
         {},
         {"_root.ChangeTorso 1", "_root.ChangeShirtColor 0xff8000"},
         [&] { EXPECT_EQ(avatar.GetTorsoIndex(), 0); }},
        {"torso print by id",
         [&] { avatar.SetTorsoTexture(1, 99); },
         {"77 SetTorso{ bEquipped=0; iTorso=99; iTorsoColor=0;  }"},
         {},
         {},
         {"_root.ChangeTorso 2", "_root.ChangeShirtColor 0xff8000"}},
        {"torso colour",
         [&] { avatar.SetTorsoColor(1, 0); },
         {"77 SetTorso{ bEquipped=0; iTorso=12; iTorsoColor=1;  }"}},
        {"legs colour",
         [&] { avatar.SetLegsColor(2, 0); },
         {"77 SetLegs{ bEquipped=0; iLegs=2;  }"},
         {},
         {},
         {},
         [&]
         {
             // Colour 2 has to reach both meshes of the legs; the diffuse colour is checked on one
             // and the ambient colour on the other.
             EXPECT_EQ(Material(Sub(legs, "cc_legs"))->GetDiffuseColor(), NiColor(0.1f, 0.2f, 0.8f));
             EXPECT_EQ(Material(Sub(legs, "cc_legs_knobs"))->GetAmbientColor(), NiColor(0.1f, 0.2f, 0.8f));
             EXPECT_EQ(avatar.GetLegsColorID(), 2);
         }},
        {"hair colour while bald",
         [&] { avatar.SetHairColor(2, 0); },
         {"77 SetHairColor{ iHairColor=2;  }"},
         {},
         {},
         {},
         [&] { EXPECT_EQ(avatar.GetHairColorID(), 0); }},
        {"bald",
         [&] { avatar.SetHairStyle(0); },
         {"77 SetHairStyle{ iHairStyle=0;  }"},
         {"_root.SetBaldState true"}},
        {"hair style while the avatar shows",
         [&] { avatar.SetHairStyle(3); },
         {"77 SetHairStyle{ iHairStyle=3;  }"},
         {"_root.SetBaldState false"},
         {},
         {},
         [&] { EXPECT_TRUE(avatar.GetHairNode()->GetAppCulled()); }},
        {"hair colour",
         [&] { avatar.SetHairColor(2, 0); },
         {"77 SetHairColor{ iHairColor=2;  }"},
         {},
         {},
         {},
         [&]
         {
             // The same call while bald told the object but left the stored id at 0. With style 3
             // on, the id is kept and the hair's material takes the colour.
             EXPECT_EQ(avatar.GetHairColorID(), 2);
             EXPECT_EQ(Material(Sub(avatar.GetHairNode(), "Hair_03"))->GetDiffuseColor(),
                       NiColor(0.1f, 0.2f, 0.8f));
             // The recoloured hair is handed to the pipe again, with removeFirst set since it is
             // already in there.
             const auto added = Posted<RenderAddObjectMsg>();
             ASSERT_EQ(added.size(), 1u);
             EXPECT_EQ(added[0]->node, avatar.GetHairNode());
             EXPECT_TRUE(added[0]->removeFirst);
         }},
        {"eyebrows", [&] { avatar.SetEyebrowsStyle(1); }, {"77 SetEyebrows{ iEyebrowsStyle=32;  }"}},
        {"eyebrows by id",
         [&] { avatar.SetEyebrowsStyle(0, 77); },
         {"77 SetEyebrows{ iEyebrowsStyle=77;  }"}},
        {"eyebrows outside the list",
         [&] { avatar.SetEyebrowsStyle(9); },
         {"77 SetEyebrows{ iEyebrowsStyle=31;  }"},
         {},
         {},
         {},
         [&] { EXPECT_EQ(avatar.GetEyebrowsIndex(), 0); }},
        {"eyes", [&] { avatar.SetEyesStyle(1); }, {"77 SetEyes{ iEyesStyle=42;  }"}},
        {"eyes outside the list", [&] { avatar.SetEyesStyle(-1, -1); }, {"77 SetEyes{ iEyesStyle=41;  }"}},
        {"mouth", [&] { avatar.SetMouthStyle(1); }, {"77 SetMouth{ iMouthStyle=52;  }"}},
        {"face decals",
         [&] { avatar.RefreshFaceDecals(); },
         {},
         {},
         {"_root.ChangeEyebrowsDynamicLoad textures/mannik/brows_31.png",
          "_root.ChangeEyesDynamicLoad textures/mannik/eyes_41.png",
          "_root.ChangeMouthDynamicLoad textures/mannik/mouth_52.png"},
         {},
         [&]
         {
             EXPECT_EQ(Texturing(Sub(avatar.GetHeadNode(), "cc_headShape"))->GetBaseTexture(),
                       face->GetRenderTexture());
             // Advancing by 0 and forcing one render brings the new decals into the texture
             // without moving the movie on. Neither record is cleared between rows, so this also
             // shows that no earlier step advanced or rendered the face.
             EXPECT_EQ(face->movieAdvances, (std::vector<float>{0.0f}));
             EXPECT_EQ(face->forcedRenders, 1);
         }},
        {"face decals removed",
         [&] { avatar.ClearFaceDecals(0.5f); },
         {},
         {},
         {"_root.RemoveEyebrows 32", "_root.RemoveEyes 42", "_root.RemoveMouth 52"}},
        {"hair detached",
         [&] { avatar.DetachHairStyle(3); },
         {"77 SetHairStyle{ iHairStyle=0;  }"},
         {},
         {},
         {},
         [&] { EXPECT_EQ(avatar.GetHairStyle(), 3); }},
        {"actor hair detached",
         [&] { avatar.DetachKFMHair(); },
         {"77 SetHairStyle{ iHairStyle=0;  }"},
         {},
         {},
         {},
         [&] { EXPECT_EQ(avatar.GetHairStyle(), 0); }},
        {"pieces shown",
         [&] { avatar.ShowPieces(); },
         {"77 BlendPrimaryAnimation{ animationID=tam_is_king; fBlendTime=0; fPriority=0; fScale=0;  }",
          "77 SetVisible{ fadeTime=0; visible=false;  }"},
         {},
         {},
         {},
         [&] { EXPECT_FALSE(avatar.GetHeadNode()->GetAppCulled()); }},
        {"hair style with the pieces shown",
         [&] { avatar.SetHairStyle(5); },
         {"77 SetHairStyle{ iHairStyle=5;  }", "77 SetHairStyle{ iHairStyle=5;  }"},
         {"_root.SetBaldState false"},
         {},
         {},
         [&] { EXPECT_FALSE(avatar.GetHairNodeOfStyle(5)->GetAppCulled()); }},
        {"hair style outside the pieces",
         [&] { avatar.SetHairStyle(12); },
         {"77 SetHairStyle{ iHairStyle=0;  }", "77 SetHairStyle{ iHairStyle=12;  }",
          "77 SetHairStyle{ iHairStyle=12;  }"},
         {"_root.SetBaldState false"},
         {},
         {},
         [&]
         {
             // Style 12 has no piece, so there is no current hair node, and the piece of style 5
             // that the previous row showed must be hidden again.
             EXPECT_EQ(avatar.GetHairNode(), nullptr);
             for (int32_t style = 1; style < KynMannik::kHairStyles; ++style)
                 EXPECT_TRUE(avatar.GetHairNodeOfStyle(style)->GetAppCulled()) << style;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Posts are dropped before the call and not after it, because the row's check may still
        // read those the call made.
        ClearPosts();
        c.act();
        EXPECT_EQ(Told(), c.told);
        // The UI log and the streams are not drained before the loop, so the first row also shows
        // that adding the character made no such calls.
        EXPECT_EQ(Flash(), c.flash);
        EXPECT_EQ(Calls(*face), c.faceCalls);
        EXPECT_EQ(Calls(*torso), c.torsoCalls);
        if (c.check)
            c.check();
    }
    // Each channel is scaled to 255 and rounded: 1.0 gives FF, 0.5 gives 127.5 and so 80, and 0.0
    // gives 00, with red in the highest byte.
    EXPECT_EQ(KynMannik::PackColor(1.0f, 0.5f, 0.0f), 0xFF8000u);
    EXPECT_EQ(KynMannik::PackedColorText(KynMannik::PackColor(1.0f, 0.5f, 0.0f)), "0xff8000");
}

TEST_F(KynMannikTest, EquipmentIsReplacedEvenByNothing)
{
    KynMannik& avatar = Make(true);
    avatar.SetObjectID(kAvatar);
    // Each item becomes an object of its own with the next free id, so template 4102, second in
    // the list, gets 501. The avatar itself was never added to the scene, so the two loads are the
    // equipment alone.
    avatar.SetEquipment({4101, 4102});
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].templateID, 4102);
    EXPECT_EQ(loads[1].objectID, 501);
    // The owner entry ties the item to the avatar's object.
    EXPECT_EQ(loads[1].configData.GetUInt64(u"owner"), kAvatar);
    EXPECT_TRUE(loads[1].configData.GetBool(u"equipImmed"));
    EXPECT_TRUE(loads[1].displayOnly);
    EXPECT_EQ(Told(), (Lines{"77 HideEquipedWeapon{  }"}));
    // An empty list still takes off what was worn: both items are told to unequip by their own
    // ids, and the weapon is hidden again even though nothing new is put on.
    avatar.SetEquipment({});
    EXPECT_EQ(Told(), (Lines{"500 UnEquipItem{ bImmediate=true;  }", "501 UnEquipItem{ bImmediate=true;  }",
                             "77 HideEquipedWeapon{  }"}));
    std::vector<KYNOBJID> posted;
    // The deletions are posted and not sent directly, so they are read from the fake's posts.
    for (DeleteObjectMsg* remove : gameObjects.Posted<DeleteObjectMsg>())
        posted.push_back(remove->objectID);
    EXPECT_EQ(posted, (std::vector<KYNOBJID>{500, 501}));
    EXPECT_EQ(gameObjects.PostPriorities(), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(loads.size(), 2u);
    EXPECT_TRUE(avatar.GetEquipment().empty());
}

TEST_F(KynMannikTest, StreamsOfAnObjectThatWentAreNotCalled)
{
    KynMannik& avatar = Make(true);
    avatar.SetObjectID(kAvatar);
    avatar.AddCharacterToScene();
    ASSERT_EQ(avatar.GetFaceStream(), face.data());
    // A new object: the old one's streams are gone with it until the new one lends its own.
    avatar.SetObjectID(kAvatar + 1);
    EXPECT_EQ(avatar.GetFaceStream(), nullptr);
    // Changing the skin without streams must neither fail nor reach the old ones, though the
    // fixture still holds those and could record a call.
    avatar.SetSkinColor(21);
    avatar.RefreshTorsoSkinColor();
    EXPECT_TRUE(Calls(*face).empty());
    EXPECT_TRUE(Calls(*torso).empty());
    // The queries now come back false with their pointers filled in, so this shows that the avatar
    // ignores a stream from an unanswered query.
    streamsAnswered = false;
    avatar.AddCharacterToScene();
    EXPECT_EQ(avatar.GetFaceStream(), nullptr);
    EXPECT_EQ(avatar.GetTorsoStream(), nullptr);
    streamsAnswered = true;
    avatar.AddCharacterToScene();
    avatar.RefreshTorsoSkinColor();
    // One call only: the refresh made while there was no stream is not caught up later. The text
    // is the colour (0.1, 0.2, 0.8) packed, as 25.5 rounds to 26 or 1a, 51 is 33 and 204 is cc.
    EXPECT_EQ(Calls(*torso), (Lines{"_root.ChangeSkinColor 0x1a33cc"}));
}

TEST_F(KynMannikTest, PieceSelectionGraysTheOthersAndWaitsForTheActors)
{
    KynMannik& avatar = Make(false, false);
    avatar.SetObjectID(kAvatar);
    avatar.AddCharacterToScene();
    ClearPosts();
    // Nothing selected: no move, no pending deselection.
    EXPECT_FALSE(avatar.ChangeSelectedPiece(KynMannik::kHead));
    EXPECT_EQ(avatar.GetSelectedPiece(), KynMannik::kNoPiece);
    avatar.DeselectPiece(true);
    EXPECT_FALSE(avatar.ArePieceAnimationsPending());
    EXPECT_TRUE(Grayscale().empty());

    // A selection tells the three pieces in a fixed order, head, torso, legs, and the selected one
    // is set back to colour.
    avatar.SelectLegs();
    EXPECT_EQ(Grayscale(), (Lines{"Mannik Head on", "Mannik Torso on", "Mannik Legs off"}));
    // Legs to head is no neighbour: every piece back to colour, the head still recorded.
    EXPECT_TRUE(avatar.ChangeSelectedPiece(KynMannik::kHead));
    EXPECT_EQ(Grayscale(), (Lines{"Mannik Head off", "Mannik Torso off", "Mannik Legs off"}));
    EXPECT_EQ(avatar.GetSelectedPiece(), KynMannik::kHead);
    // Head and torso are neighbours, so only the piece left and the piece entered are told; the
    // legs hear nothing and stay as they were.
    EXPECT_TRUE(avatar.ChangeSelectedPiece(KynMannik::kTorso));
    EXPECT_EQ(Grayscale(), (Lines{"Mannik Head on", "Mannik Torso off"}));

    // A randomise asked for with the deselection waits until every actor rests.
    avatar.ShowPieces();
    // The request is only a flag here. The new look is drawn in a later Update, once the
    // deselection has played out.
    avatar.RequestRandomize(true);
    avatar.DeselectPiece(true);
    EXPECT_TRUE(avatar.ArePieceAnimationsPending());
    NiActorManager* head = avatar.GetPieceActor(KynMannik::kHead);
    // The torso is selected, so even the head's actor plays the torso's deselect sequence: the
    // pieces move together.
    EXPECT_EQ(head->GetTargetAnimation(), head->FindSequenceID("cc_torso_deselect"));
    Told();
    // The frame timer counts from the program's start, so the sequences start long after time 0.
    const float start = 1000.0f;
    // The wait is still on 0.6 seconds after the first of these updates and over at 0.7, so the
    // sequences end between the two.
    for (const float time : {0.0f, 0.2f, 0.6f})
    {
        avatar.Update(nullptr, start + time, 0.1f);
        EXPECT_TRUE(avatar.ArePieceAnimationsPending()) << time;
    }
    EXPECT_TRUE(Told().empty());
    avatar.Update(nullptr, start + 0.7f, 0.1f);
    // One Update does it together: it ends the wait, clears the request and runs the setters,
    // whose messages show up in Told.
    EXPECT_FALSE(avatar.ArePieceAnimationsPending());
    EXPECT_FALSE(avatar.IsRandomizeRequested());
    EXPECT_FALSE(Told().empty());

    // Never for the glass figure.
    avatar.SetGlass(true);
    avatar.SelectHead();
    avatar.RequestRandomize(true);
    avatar.DeselectPiece(false);
    Told();
    // Five seconds on, any sequence from above would long be over, so an empty log means that the
    // request was not acted on, not that it is still waiting.
    avatar.Update(nullptr, start + 5.0f, 0.1f);
    EXPECT_FALSE(avatar.ArePieceAnimationsPending());
    EXPECT_TRUE(Told().empty());
}

// Repeats the expected draws by hand from the same seed and compares the outcome. The shared
// generator advances with each draw, so a changed order or an extra draw in Randomize gives other
// values.
TEST_F(KynMannikTest, RandomLooksDrawTheGroupThenEachKindInOrder)
{
    KynMannik& avatar = Make(true, false);
    avatar.SetObjectID(kAvatar);
    // The group is not the number drawn: 0 stands for group 1, 1 for group 2 and 2 for group 0.
    // RandInt includes its upper bound, so RandInt(2) has three outcomes.
    const int32_t groupOfDraw[] = {1, 2, 0};
    // Hair style, kind 2, is drawn first. Kind 3 needs its turn as well, or the draws after it
    // would shift.
    const int32_t kindOrder[] = {2, 3, 0, 1, 4, 5, 6, 7};
    std::set<int32_t> groupsSeen;
    // Tries seeds until each of the three groups has come up; the limit of 50 keeps the loop
    // finite, and the check at the end fails if a group was missed.
    for (uint32_t seed = 1; groupsSeen.size() < 3 && seed < 50; ++seed)
    {
        KynRandom::Get().Seed(seed);
        const int32_t group = groupOfDraw[KynRandom::Get().RandInt(2)];
        groupsSeen.insert(group);
        std::map<int32_t, int32_t> expected;
        for (const int32_t kind : kindOrder)
        {
            const std::vector<int32_t>& list = colours.GetChoiceList(kind, group);
            // An empty list gives 0 without using up a draw. It also has to be caught first
            // because size() - 1 would wrap around to a huge bound.
            expected[kind] =
                list.empty() ? 0 : list[KynRandom::Get().RandInt(static_cast<uint32_t>(list.size() - 1))];
        }
        // Seeding again rewinds the generator, so Randomize sees the same numbers as the loop
        // above.
        KynRandom::Get().Seed(seed);
        avatar.Randomize();
        SCOPED_TRACE("seed " + std::to_string(seed) + " group " + std::to_string(group));
        EXPECT_EQ(avatar.GetHairStyle(), expected[2]);
        EXPECT_EQ(avatar.GetTorsoIndex(), expected[0]);
        EXPECT_EQ(avatar.GetTorsoColorID(), expected[1]);
        EXPECT_EQ(avatar.GetLegsColorID(), expected[4]);
        EXPECT_EQ(avatar.GetEyebrowsIndex(), expected[5]);
        EXPECT_EQ(avatar.GetEyesIndex(), expected[6]);
        EXPECT_EQ(avatar.GetMouthIndex(), expected[7]);
    }
    EXPECT_EQ(groupsSeen.size(), 3u);
}

TEST_F(KynMannikTest, AnimationQueriesMatchEitherAnimation)
{
    KynMannik& avatar = Make(true);
    // Without an object the object queries answer false unasked.
    EXPECT_FALSE(avatar.AnimationHasEnded());
    EXPECT_FALSE(avatar.GetWhetherPlayingRotationAnimation());
    EXPECT_TRUE(Told().empty());
    avatar.SetObjectID(kAvatar);
    // The rows pin down the matching: a name counts in either slot, "Login-Sad" fails because case
    // matters, and "turn_slow_lt_4-4" is not taken for the rotation. An empty secondary beside a
    // running primary doesn't mean ended.
    const struct
    {
        std::u16string primary, secondary;
        bool sad, rotation, ended, defaultAnimation;
    } cases[] = {
        {u"login-sad", u"", true, false, false, false},
        {u"idle", u"login-sad", true, false, false, true},
        {u"login-default", u"turn_slow_lt_4-3", false, true, false, true},
        {u"Login-Sad", u"turn_slow_lt_4-4", false, false, false, false},
        {u"", u"", false, false, true, false},
    };
    for (const auto& c : cases)
    {
        primary = c.primary;
        secondary = c.secondary;
        SCOPED_TRACE(WStringToString(c.primary + u"/" + c.secondary));
        EXPECT_EQ(avatar.IsPlayingLoginSad(), c.sad);
        EXPECT_EQ(avatar.GetWhetherPlayingRotationAnimation(), c.rotation);
        EXPECT_EQ(avatar.AnimationHasEnded(), c.ended);
        EXPECT_EQ(avatar.GetWhetherPlayingDefaultAnimation(), c.defaultAnimation);
    }
    // The queries above were logged as messages too and would otherwise stand in front of the two
    // expected lines.
    Told();
    // The reset has to come before the blend, and the exact list checks that order.
    avatar.PlayCreateCheckout();
    EXPECT_EQ(Told(),
              (Lines{"77 ResetPrimaryAnimation{  }",
                     "77 BlendPrimaryAnimation{ animationID=create-checkout; fBlendTime=0; fPriority=0; "
                     "fScale=0;  }"}));
}
} // namespace
