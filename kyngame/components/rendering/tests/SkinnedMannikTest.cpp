/*
 * Checks how a Mannik component turns messages about textures, colours, hair and items into calls
 * of its torso and face movies, changes of its scene graph and notices to its owner. The fixture
 * records resource requests and notices through two handlers, and a requested hair is hung when
 * CompleteHair answers its request. Most steps follow one order: build the component, give it a
 * model, empty the recordings, send a message, compare. The emptying matters because building and
 * loading can leave calls, notices or log lines of their own.
 */
#include "SkinnedWorld.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "gamemessages/AttachHair.h"
#include "gamemessages/AttachItem.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/ForceMannikTextureUpdate.h"
#include "gamemessages/GetFacePlayStream.h"
#include "gamemessages/GetTorsoPlayStream.h"
#include "gamemessages/NotifyAppearanceChangedMsg.h"
#include "gamemessages/PlayFaceDecalAnimation.h"
#include "gamemessages/SwapColor.h"
#include "gamemessages/SwapDecalAndColor.h"
#include "gamemessages/SwapTexture.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiPropertyState.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTimeController.h"

namespace
{
constexpr KYNOBJID kMannik = 1;

// A Mannik (component 0) with the walker model, its movies recorded, the resource manager's requests kept
// and the appearance notices its owner hears.
class SkinnedMannikTest : public SkinnedWorld
{
protected:
    // Both handlers are in place before a case builds its component, so what is sent during the
    // building is recorded too. They capture the fixture itself and are good for its lifetime.
    SkinnedMannikTest()
    {
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrRequestResourceMsg::kID)
            {
                // The request is stored as a copy, because its completion is called much later,
                // when the message that was passed in may no longer exist.
                requests.push_back(static_cast<ResMgrRequestResourceMsg&>(message));
            }
        };
        onOwnerMessage = [this](GameMessageBase& message)
        {
            if (message.messageID == NotifyAppearanceChangedMsg::kID)
            {
                notices.push_back(static_cast<NotifyAppearanceChangedMsg&>(message).param);
            }
            return true;
        };
    }
    // Every hair request waits for its answer; those of a case that ends first are answered with nothing.
    void TearDown() override
    {
        // Comes before the base's teardown, so that the completions run while the world they may
        // reach into is still there.
        CompleteHair(nullptr);
        SkinnedWorld::TearDown();
    }

    KYNSkinnedRenderComponent& Mannik()
    {
        // Static, so that the address handed to Skinned stays valid after this function has
        // returned.
        static const NotifyAppearanceChangedMsg notice;
        KYNSkinnedRenderComponent& skinned = Skinned(kMannik, {.componentID = 0}, {&notice});
        actor = TestActorManager::Load();
        GiveModel(kMannik, actor);
        return skinned;
    }
    // The pending hair requests answered with the model (none: a failed load), oldest first.
    void CompleteHair(NiNode* model)
    {
        std::vector<ResMgrRequestResourceMsg> pending;
        // The list is emptied by the swap before a completion runs. A completion that asks for
        // another resource then appends to requests without disturbing the loop, and its new
        // request is left for the next call.
        pending.swap(requests);
        for (ResMgrRequestResourceMsg& request : pending)
        {
            // Requests for other files, and those nobody waits for, are put back below, so that
            // answering the hair does not lose them.
            if (request.completion != nullptr && request.fileName.find("cc_hair_") != std::string::npos)
            {
                // Filled in before the call, since the completion gets nothing but the request and
                // has to find the model in it.
                request.model = model;
                request.completion(&request);
            }
            else
            {
                requests.push_back(request);
            }
        }
    }
    // Counts by the same part of the file name that CompleteHair looks for, so that other
    // resources asked for by the component do not upset the numbers.
    size_t HairRequests() const
    {
        return static_cast<size_t>(std::count_if(
            requests.begin(), requests.end(),
            [](const auto& request) { return request.fileName.find("cc_hair_") != std::string::npos; }));
    }
    // The message type has to be named at the call, because it cannot be deduced from a lambda.
    // The fields are filled before sending, and the result is that of Send.
    template <typename Message> bool SendToMannik(std::function<void(Message&)> fill)
    {
        GameMsgWrapper<Message> message(kMannik);
        fill(message.msg);
        return Send(message);
    }
    // The functions called on a movie, with their one text, since the last Clear.
    static std::vector<std::string> Calls(RecordingPlayStream& movie)
    {
        std::vector<std::string> calls;
        for (const auto& call : movie.invocations)
        {
            // A path with the argument eyes.dds becomes "path(eyes.dds)". A call without arguments
            // and one with an empty text both become "path()", and arguments after the first are
            // left out, so this form cannot tell such calls apart.
            calls.push_back(call.path + "(" + (call.args.empty() ? "" : call.args[0].GetString()) + ")");
        }
        return calls;
    }
    static NiNodePtr Item(const char* name)
    {
        NiNodePtr item = new NiNode();
        item->SetName(name);
        // Each item has a record of its own, because the detaching case reads its flags through
        // ShaderObjectData::Get.
        item->SetRenderRecord(new ShaderObjectData());
        return item;
    }

    // Null until a case loads it, and replaced by a fresh one each time Mannik is called.
    TestActorManagerPtr actor;
    // In order of arrival, so that back() is the latest request. CompleteHair takes the answered
    // ones out.
    std::vector<ResMgrRequestResourceMsg> requests;
    // Holds just the parameter of each notice: "equip-on" or "equip-off" for items, and an empty
    // text for a redraw or a new hair.
    std::vector<std::string> notices;
};

TEST_F(SkinnedMannikTest, TheMoviesAreSetUpToDrawOneTextureOrLoggedMissing)
{
    struct Case
    {
        const char* what;
        bool torso;
        bool face;
        // Separate from the two flags above because the results are not independent: a face that
        // could be loaded is still not kept when the torso is missing.
        bool torsoKept;
        bool faceKept;
        std::vector<std::u16string> lines;
    };
    const std::u16string torsoLine = u"unable to load the torso SWF for decals";
    const std::u16string faceLine = u"unable to load the faces SWF for decals";
    const Case cases[] = {
        {"both", true, true, true, true, {}},
        {"no torso: neither", false, true, false, false, {torsoLine, faceLine}},
        {"no face", true, false, true, false, {faceLine}},
    };
    // Counts up so that each case builds an object under an unused id. The increment happens in
    // the call of Skinned, which is why the messages further down go to id - 1.
    KYNOBJID id = 10;
    for (const Case& c : cases)
    {
        // Has to be set before the component is built, because that is when the movies are looked
        // for.
        torsoHasMovie = c.torso;
        faceHasMovie = c.face;
        LogCapture::Get().Clear();
        KYNSkinnedRenderComponent& skinned = Skinned(id++, {.componentID = 0});
        EXPECT_EQ(skinned.GetTorsoMovie() != nullptr, c.torsoKept) << c.what;
        EXPECT_EQ(skinned.GetFaceMovie() != nullptr, c.faceKept) << c.what;
        // Counting the lines catches one too many, which looking for the expected texts alone
        // would miss. The case without a torso expects exactly two, the one without a face exactly
        // one.
        size_t movieLines = 0;
        for (const auto& line : LogCapture::Get().lines)
        {
            movieLines += line.second.find(u"SWF for decals") != std::u16string::npos ? 1 : 0;
        }
        EXPECT_EQ(movieLines, c.lines.size()) << c.what;
        for (const std::u16string& line : c.lines)
        {
            EXPECT_TRUE(LogCapture::Get().Contains(line, 4)) << c.what;
        }
        if (c.torsoKept)
        {
            EXPECT_EQ(torsoMovie->advanceInterval, 1.0f) << c.what;
            // One advance by zero time is expected from the setup, so the movie has been stepped
            // once without its animation moving on.
            EXPECT_EQ(torsoMovie->movieAdvances, std::vector<float>{0.0f}) << c.what;
        }
        if (c.faceKept)
        {
            // The face draws into the torso's texture, not one of its own.
            EXPECT_TRUE(faceMovie->textures.empty()) << c.what;
            EXPECT_EQ(faceMovie->movieAdvances, std::vector<float>{0.0f}) << c.what;
        }
        GameMsgWrapper<GetFacePlayStream> face(id - 1);
        EXPECT_TRUE(Send(face));
        // Also compared when no movie was kept: the message is still answered with true and must
        // then carry null.
        EXPECT_EQ(face.msg.pFacePlayStream, skinned.GetFaceMovie()) << c.what;
        GameMsgWrapper<GetTorsoPlayStream> torso(id - 1);
        EXPECT_TRUE(Send(torso));
        EXPECT_EQ(torso.msg.pTorsoPlayStream, skinned.GetTorsoMovie()) << c.what;
    }
}

TEST_F(SkinnedMannikTest, TexturesAndColoursBecomeCallsOfTheMovies)
{
    KYNSkinnedRenderComponent& skinned = Mannik();
    struct Case
    {
        const char* what;
        uint32_t bodyPiece;
        int32_t texIndex;
        std::u16string decalPath;
        std::vector<std::string> torsoCalls;
        std::vector<std::string> faceCalls;
        const char16_t* logged;
    };
    // Pieces 6 to 8 speak to the face movie and piece 1 to the torso. Both lists are compared in
    // each case, so a call that lands on the wrong movie fails as well. A null in the last column
    // leaves the log unchecked.
    const Case cases[] = {
        {"a whole-body texture", 1, -1, u"decal.dds", {}, {}, u"not with an entire-body texture"},
        {"a whole-face texture", 0, 3, u"face.dds", {}, {}, u"not with an entire-face texture"},
        {"eyebrows", 6, 2, u"brows.dds", {}, {"_root.ChangeEyebrowsDynamicLoad(brows.dds)"}, nullptr},
        {"eyes", 7, 2, u"eyes.dds", {}, {"_root.ChangeEyesDynamicLoad(eyes.dds)"}, nullptr},
        {"mouth", 8, 2, u"mouth.dds", {}, {"_root.ChangeMouthDynamicLoad(mouth.dds)"}, nullptr},
        {"eyebrows without a path change nothing", 6, 2, u"", {}, {}, nullptr},
        {"a torso without a path still calls", 1, 2, u"", {"_root.ChangeTorsoDynamicLoad()"}, {}, nullptr},
        {"a torso decal", 1, 2, u"shirt.dds", {"_root.ChangeTorsoDynamicLoad(shirt.dds)"}, {}, nullptr},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so that the lists below hold the calls of one swap and nothing
        // from the previous row.
        torsoMovie->invocations.clear();
        faceMovie->invocations.clear();
        LogCapture::Get().Clear();
        SendToMannik<SwapTexture>(
            [&c](SwapTexture& swap)
            {
                swap.bodyPiece = c.bodyPiece;
                swap.texIndex = c.texIndex;
                swap.decalPath = c.decalPath;
            });
        EXPECT_EQ(Calls(*torsoMovie), c.torsoCalls) << c.what;
        EXPECT_EQ(Calls(*faceMovie), c.faceCalls) << c.what;
        // The torso is already dirty after Mannik and no frame runs in this loop. What is shown is
        // that no swap clears the flag, not even a refused one.
        EXPECT_TRUE(skinned.IsTorsoDirty()) << c.what;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(LogCapture::Get().Contains(c.logged, 2)) << c.what;
        }
    }

    // The colour table's RGB rounded into 0xRRGGBB: (0.0, 0.5, 1.0) is 0x80ff; an unknown id is white.
    EXPECT_EQ(KYNSkinnedRenderComponent::MannikColorValue(0.0f, 0.5f, 1.0f), 0x80ffu);
    struct ColourCase
    {
        uint32_t bodyPiece;
        std::vector<std::string> torsoCalls;
        std::vector<std::string> faceCalls;
    };
    // The id 999999 is not in the colour table, so each call carries white. Piece 0 is the one
    // that goes to both movies, since skin shows on the torso and the face, and piece 3 goes to
    // neither.
    const ColourCase colours[] = {
        {2, {"_root.ChangeLegsColor(0xffffff)"}, {}},
        {1, {"_root.ChangeShirtColor(0xffffff)"}, {}},
        {0, {"_root.ChangeSkinColor(0xffffff)"}, {"_root.ChangeSkinColor(0xffffff)"}},
        {3, {}, {}},
    };
    for (const ColourCase& c : colours)
    {
        torsoMovie->invocations.clear();
        faceMovie->invocations.clear();
        // Sampled per case, because the count keeps growing from the earlier swaps and only the
        // difference says what this one did.
        const int torsoRenders = torsoMovie->forcedRenders;
        SendToMannik<SwapColor>(
            [&c](SwapColor& swap)
            {
                swap.bodyPiece = c.bodyPiece;
                swap.color = 999999;
            });
        EXPECT_EQ(Calls(*torsoMovie), c.torsoCalls) << c.bodyPiece;
        EXPECT_EQ(Calls(*faceMovie), c.faceCalls) << c.bodyPiece;
        // A colour forces one render of the torso at once, without waiting for a frame. Piece 0
        // calls two movies and still counts one here, while piece 3 changes nothing and renders
        // nothing.
        EXPECT_EQ(torsoMovie->forcedRenders - torsoRenders, c.bodyPiece == 3 ? 0 : 1) << c.bodyPiece;
    }

    // Face animations: all three parts, or the one of the bind number.
    faceMovie->invocations.clear();
    SendToMannik<PlayFaceDecalAnimation>(
        [](PlayFaceDecalAnimation& face)
        {
            face.animationID = u"smile";
            face.useAllDecals = true;
        });
    SendToMannik<PlayFaceDecalAnimation>(
        [](PlayFaceDecalAnimation& face)
        {
            face.animationID = u"wink";
            face.bindEnum = 7;
        });
    // Number 4 belongs to none of the three parts, so nothing is called. The expected list
    // therefore has four entries: three for "smile" and one for "wink", whose number 7 is the
    // eyes, as with the textures.
    SendToMannik<PlayFaceDecalAnimation>(
        [](PlayFaceDecalAnimation& face)
        {
            face.animationID = u"none";
            face.bindEnum = 4;
        });
    EXPECT_EQ(Calls(*faceMovie),
              (std::vector<std::string>{"_root.PlayEyebrowAnimation(smile)", "_root.PlayEyeAnimation(smile)",
                                        "_root.PlayMouthAnimation(smile)", "_root.PlayEyeAnimation(wink)"}));
}

// A whole-body texture is refused with its line, yet the model's properties are gathered again as after any
// swap, and the torso is redrawn at the next frame.
TEST_F(SkinnedMannikTest, AWholeBodyTextureIsRefusedYetTheModelIsRefreshed)
{
    KYNSkinnedRenderComponent& skinned = Mannik();
    auto* shape = NiDynamicCast<NiGeometry>(skinned.GetMainNode()->GetObjectByName("MannikShape"));
    ASSERT_NE(shape, nullptr);
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty();
    shape->AttachProperty(material);
    // Makes sure that attaching alone has not updated the gathered state. Without this the check
    // after the swap could pass even if the swap refreshed nothing.
    ASSERT_TRUE(shape->GetPropertyState() == nullptr || shape->GetPropertyState()->GetMaterial() != material);
    torsoMovie->invocations.clear();
    LogCapture::Get().Clear();
    SendToMannik<SwapTexture>(
        [](SwapTexture& swap)
        {
            swap.bodyPiece = 1;
            swap.texIndex = -1;
            swap.decalPath = u"shirt.dds";
        });
    EXPECT_TRUE(LogCapture::Get().Contains(u"not with an entire-body texture", 2));
    EXPECT_TRUE(Calls(*torsoMovie).empty());
    ASSERT_NE(shape->GetPropertyState(), nullptr);
    // The same material object that was attached above, which shows that the refresh ran although
    // the texture was refused.
    EXPECT_EQ(shape->GetPropertyState()->GetMaterial(), material.data());
    EXPECT_TRUE(skinned.IsTorsoDirty());
}

// A hair model that arrives after its object was deleted is neither hung anywhere nor told to anyone.
TEST_F(SkinnedMannikTest, AHairThatArrivesAfterItsObjectIsGoneIsDropped)
{
    Mannik();
    NiNodePtr hair = NiModelLoader::LoadModel("fixtures/cc_hair_01.glb");
    ASSERT_NE(hair, nullptr);
    SendToMannik<AttachHair>(
        [](AttachHair& request)
        {
            request.hairIndex = 1;
            request.color = 5;
        });
    // The request has to be waiting before the object is deleted, otherwise the late answer would
    // never be exercised.
    ASSERT_EQ(HairRequests(), 1u);
    DeleteObjectMsg gone;
    gone.objectID = kMannik;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &gone, KYN_MSG_SITE);
    // Emptied after the deletion, so that a notice or log line found below can come from the late
    // answer alone.
    notices.clear();
    LogCapture::Get().Clear();
    CompleteHair(hair);
    // Zero shows that the request was really answered. Had it been put back, the checks below
    // would pass without the completion having run.
    EXPECT_EQ(HairRequests(), 0u);
    EXPECT_EQ(hair->GetParent(), nullptr);
    EXPECT_TRUE(notices.empty());
    // Dropping the late hair is silent, unlike a model without hair geometry, which does log this
    // line.
    EXPECT_FALSE(LogCapture::Get().Contains(u"Recieved invalid attachhair", 4));
}

// A controller on a texturing property that counts the times it is told its property changed.
class RefreshCountingController : public NiTimeController
{
public:
    RefreshCountingController() : NiTimeController(TEXTURE_TRANSFORM) {}
    // Counts instead of setting a flag, so that the test can demand exactly one refresh for one
    // redraw.
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
};

TEST_F(SkinnedMannikTest, TheTorsoTextureGoesOnTheThreeShapesWhenTheMoviesAreRedrawn)
{
    KYNSkinnedRenderComponent& skinned = Mannik();
    // The first shape already has a texturing property whose maps are animated: it is kept and its
    // controller takes up the new texture.
    NiAVObject* first = skinned.GetMainNode()->GetObjectByName("MannikShape");
    ASSERT_NE(first, nullptr);
    NiPointer<NiTexturingProperty> animated = new NiTexturingProperty();
    NiPointer<RefreshCountingController> controller = new RefreshCountingController();
    // The controller is hung on the property before the update, because it is through this
    // property that it has to learn of the new texture.
    animated->AddController(controller);
    first->AttachProperty(animated);
    notices.clear();
    EXPECT_TRUE(SendToMannik<ForceMannikTextureUpdate>([](ForceMannikTextureUpdate&) {}));
    EXPECT_EQ(first->GetProperty(NiProperty::TEXTURING), animated.data());
    EXPECT_EQ(controller->refreshes, 1);
    for (const char* shape : {"MannikShape", "Mannik_2Shape", "Mannik_3Shape"})
    {
        NiAVObject* geometry = skinned.GetMainNode()->GetObjectByName(shape);
        ASSERT_NE(geometry, nullptr) << shape;
        auto* texturing = NiDynamicCast<NiTexturingProperty>(geometry->GetProperty(NiProperty::TEXTURING));
        ASSERT_NE(texturing, nullptr) << shape;
        // The three shapes share the torso movie's texture, so one redraw changes the picture on
        // each level of detail.
        EXPECT_EQ(texturing->GetBaseTexture(), torsoMovie->GetRenderTexture()) << shape;
    }
    // A single notice covers the whole update, although three shapes and two movies took part in
    // it.
    EXPECT_EQ(notices, std::vector<std::string>{""});
    EXPECT_FALSE(skinned.IsTorsoDirty());
    EXPECT_FALSE(skinned.IsFaceDirty());

    // A level above the three is taken as the last, with the level-3 line.
    LogCapture::Get().Clear();
    EXPECT_EQ(skinned.GetMannikShape(5), skinned.GetMainNode()->GetObjectByName("Mannik_3Shape"));
    EXPECT_TRUE(LogCapture::Get().Contains(u"Recieved invalid mannik vbo request (LOD too high)", 3));
    // A level below zero is taken as the first shape.
    EXPECT_EQ(skinned.GetMannikShape(-1), skinned.GetMainNode()->GetObjectByName("MannikShape"));

    // Without movies the update only answers.
    KYNSkinnedRenderComponent& plain = Skinned(2);
    TestActorManagerPtr second = TestActorManager::Load();
    GiveModel(2, second);
    ASSERT_EQ(plain.GetTorsoMovie(), nullptr);
    GameMsgWrapper<ForceMannikTextureUpdate> force(2);
    EXPECT_TRUE(Send(force));
}

TEST_F(SkinnedMannikTest, EveryVisibleFrameAdvancesTheFaceAndRedrawsOnlyWhatChanged)
{
    KYNSkinnedRenderComponent& skinned = Mannik();
    // Taken after Mannik, since building and loading may already have drawn and advanced. The
    // checks below compare with these starting values.
    const int torsoRenders = torsoMovie->forcedRenders;
    const size_t faceAdvances = faceMovie->advances.size();
    notices.clear();
    RunFrame(0.05f);
    // The first frame draws the dirty torso and then the face over it, and tells the owner once.
    EXPECT_EQ(torsoMovie->forcedRenders, torsoRenders + 1);
    EXPECT_EQ(faceMovie->advances.size(), faceAdvances + 1);
    EXPECT_EQ(notices, std::vector<std::string>{""});
    // Taken after the first frame, so that it measures the two quiet frames that follow: each asks
    // the face once to draw if it has changed, which makes two.
    const int faceOnlyIfChanged = faceMovie->ifChangedRenders;
    RunFrame(0.05f);
    RunFrame(0.05f);
    EXPECT_EQ(torsoMovie->forcedRenders, torsoRenders + 1);
    // Counted from the start of the case, so three frames give three advances, whereas the torso
    // stays at its one render.
    EXPECT_EQ(faceMovie->advances.size(), faceAdvances + 3);
    EXPECT_EQ(faceMovie->ifChangedRenders, faceOnlyIfChanged + 2);
    EXPECT_EQ(notices.size(), 1u);

    // A new shirt colour makes the torso dirty again.
    SendToMannik<SwapColor>(
        [](SwapColor& swap)
        {
            swap.bodyPiece = 1;
            swap.color = 1;
        });
    // Taken after the message, because the colour itself forces a render. From a count of n the
    // message makes n + 1 and the frame n + 2, and it is the second step that is checked here.
    const int afterColour = torsoMovie->forcedRenders;
    RunFrame(0.05f);
    EXPECT_EQ(torsoMovie->forcedRenders, afterColour + 1);
    EXPECT_FALSE(skinned.IsTorsoDirty());
}

TEST_F(SkinnedMannikTest, HairLoadsByIndexOnceAndHidesUnderAnItemAtTheHairNode)
{
    KYNSkinnedRenderComponent& skinned = Mannik();
    NiNodePtr hair = NiModelLoader::LoadModel("fixtures/cc_hair_01.glb");
    ASSERT_NE(hair, nullptr);
    NiAVObject* hairPoint = skinned.GetMainNode()->GetObjectByName("hair");
    ASSERT_NE(hairPoint, nullptr);
    // Sends a hair request with the given index and colour. It does not answer it, so the hair is
    // hung only when CompleteHair is called.
    const auto attachHair = [this](int32_t index, uint32_t colour)
    {
        SendToMannik<AttachHair>(
            [index, colour](AttachHair& request)
            {
                request.hairIndex = index;
                request.color = colour;
            });
    };

    // An item at "hair" before the hair has loaded: the hair comes hidden.
    NiNodePtr hat = Item("Hat");
    SendToMannik<AttachItem>(
        [&hat](AttachItem& attach)
        {
            attach.equiplocation = u"hair";
            attach.rnode = hat;
        });
    // State 2 stands while an item sits at the hair node, and it is reached here before any hair
    // exists. The hair that arrives later has to be culled because of it.
    EXPECT_EQ(skinned.GetHairState(), 2);
    attachHair(1, 5);
    attachHair(1, 5);
    EXPECT_EQ(HairRequests(), 1u) << "the same index and colour load once";
    // The index is written with two digits, so 1 becomes 01. The request names a .nif, while the
    // answer is a node loaded from a .glb fixture, since the component is simply handed a finished
    // model.
    ASSERT_EQ(requests.back().fileName, "mesh/character_create/cc_hair_01.nif");
    notices.clear();
    CompleteHair(hair);
    ASSERT_EQ(skinned.GetHairNode(), hair);
    EXPECT_EQ(hair->GetParent(), hairPoint);
    EXPECT_TRUE(hair->GetAppCulled());
    EXPECT_EQ(notices, std::vector<std::string>{""});
    NiAVObject* geometry = hair->GetObjectByName("Hair_01");
    ASSERT_NE(geometry, nullptr);
    auto* material = NiDynamicCast<NiMaterialProperty>(geometry->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(geometry->GetProperty(NiProperty::TEXTURING), nullptr);

    // Taking the item off shows the hair again (state 1).
    SendToMannik<DetachItem>(
        [&hat](DetachItem& detach)
        {
            detach.equiplocation = u"hair";
            detach.rnode = hat;
        });
    EXPECT_EQ(skinned.GetHairState(), 1);
    EXPECT_FALSE(hair->GetAppCulled());

    // Index 11 asks for nothing and keeps the hair; index 0 takes it off at once.
    attachHair(11, 5);
    EXPECT_EQ(HairRequests(), 0u);
    EXPECT_EQ(skinned.GetHairNode(), hair);
    // There is nothing to load for index 0, so the old hair leaves its parent within the message
    // itself and no answer is waited for.
    attachHair(0, 5);
    EXPECT_EQ(skinned.GetHairNode(), nullptr);
    EXPECT_EQ(hair->GetParent(), nullptr);

    // A hair model without hair geometry is logged and hangs nowhere.
    attachHair(2, 5);
    LogCapture::Get().Clear();
    // A bare node is a successful load without the geometry the component looks for, which is a
    // different case from the null that stands for a failed load.
    NiNodePtr empty = new NiNode();
    CompleteHair(empty);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Recieved invalid attachhair", 4));
    EXPECT_EQ(empty->GetParent(), nullptr);
}

TEST_F(SkinnedMannikTest, ItemsWaitForTheModelAndDetachingWhatWasNeverAttachedOnlyTellsTheOwner)
{
    static const NotifyAppearanceChangedMsg notice;
    // Deliberately left without a model, so that the items sent next find no node to hang on and
    // have to wait.
    KYNSkinnedRenderComponent& skinned = Skinned(kMannik, {.componentID = 0}, {&notice});
    NiNodePtr sword = Item("Sword");
    NiNodePtr shield = Item("Shield");
    for (NiNode* item : {sword.data(), shield.data()})
    {
        SendToMannik<AttachItem>(
            [item](AttachItem& attach)
            {
                attach.equiplocation = u"Hip";
                attach.rnode = item;
            });
    }
    // Detaching before the model has come takes the waiting shield out of the queue. Two items
    // less one leaves the sword, and the shield must not turn up when the model arrives.
    SendToMannik<DetachItem>(
        [&shield](DetachItem& detach)
        {
            detach.equiplocation = u"Hip";
            detach.rnode = shield;
        });
    EXPECT_EQ(skinned.GetPendingAttachmentCount(), 1u);
    EXPECT_TRUE(notices.empty()) << "pending items tell nobody";

    actor = TestActorManager::Load();
    // Giving the model is what works off the queue: the count falls to zero and the sword hangs at
    // the node it was sent for.
    GiveModel(kMannik, actor);
    EXPECT_EQ(skinned.GetPendingAttachmentCount(), 0u);
    NiAVObject* hip = skinned.GetMainNode()->GetObjectByName("Hip");
    EXPECT_EQ(sword->GetParent(), hip);
    EXPECT_TRUE(sword->GetAttachedObjectRoot());
    EXPECT_EQ(shield->GetParent(), nullptr);

    // Emptied because hanging the sword may have told the owner, which has no part in what
    // follows.
    notices.clear();
    NiNodePtr stranger = Item("Stranger");
    // Names the place where the sword hangs but another node. The sword must stay, so detaching
    // goes by the node and not by whatever is found at the place.
    SendToMannik<DetachItem>(
        [&stranger](DetachItem& detach)
        {
            detach.equiplocation = u"Hip";
            detach.rnode = stranger;
        });
    EXPECT_EQ(sword->GetParent(), hip);
    EXPECT_EQ(notices, std::vector<std::string>{"equip-off"});
    // The item gets this flag even though it never hung on the model.
    EXPECT_NE(ShaderObjectData::Get(stranger)->m_usObjectFlags & ShaderObjectData::kReceivesProjections, 0);

    // A missing equip point attaches nothing and still tells the owner.
    notices.clear();
    NiNodePtr ring = Item("Ring");
    SendToMannik<AttachItem>(
        [&ring](AttachItem& attach)
        {
            attach.equiplocation = u"Finger";
            attach.rnode = ring;
        });
    EXPECT_EQ(ring->GetParent(), nullptr);
    EXPECT_EQ(notices, std::vector<std::string>{"equip-on"});
}

TEST_F(SkinnedMannikTest, DecalAndColourRequestsReachTheOwnerAsTheirParts)
{
    static const SwapTexture texture;
    static const SwapColor colour;
    static const AttachHair hair;
    std::vector<std::string> heard;
    Skinned(kMannik, {.componentID = 0}, {&texture, &colour, &hair});
    actor = TestActorManager::Load();
    GiveModel(kMannik, actor);
    // Replaces the fixture's recorder, so notices receives nothing from here on. It is set after
    // the model was given, which keeps messages from the loading out of the list.
    onOwnerMessage = [&heard](GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case SwapTexture::kID:
            heard.push_back("texture " + std::to_string(static_cast<SwapTexture&>(message).bodyPiece) + " " +
                            std::to_string(static_cast<SwapTexture&>(message).texIndex));
            break;
        case SwapColor::kID:
            heard.push_back("colour " + std::to_string(static_cast<SwapColor&>(message).color));
            break;
        // The object was built with samples of three messages, so what is neither a texture nor a
        // colour is taken for a hair. Adding a fourth sample needs a case of its own before this
        // cast.
        default:
            heard.push_back("hair " + std::to_string(static_cast<AttachHair&>(message).hairIndex));
            break;
        }
        return true;
    };
    for (uint32_t piece : {2u, 3u, 7u, 5u})
    {
        SendToMannik<SwapDecalAndColor>(
            [piece](SwapDecalAndColor& swap)
            {
                swap.bodyPiece = piece;
                swap.decalIndex = 4;
                swap.color = 9;
            });
    }
    // The decal index 4 arrives as texIndex in a texture and as hairIndex in a hair. Piece 5 is
    // sent last, and since nothing follows "texture 7 4", it reaches the owner as nothing at all.
    EXPECT_EQ(heard, (std::vector<std::string>{"texture 2 4", "colour 9", "hair 4", "texture 7 4"}));
}
} // namespace
