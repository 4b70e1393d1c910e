// The part wheels over the colours and designs of fixtures/wheels.xml, with test actors for their pieces and
// recording play streams for their design movies.
#include "kynUIWidgets/KynFaceCreateWheel.h"
#include "kynUIWidgets/KynHairCreateWheel.h"
#include "kynUIWidgets/KynLegsCreateWheel.h"
#include "kynUIWidgets/KynTorsoCreateWheel.h"

#include "MannikData.h"
#include "WheelTestKit.h"

#include "kyngame/testing/RecordingPlayStream.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kynUIGfx/FxPlaybackManager.h"
#include "kynUISystem/KVUIScaleformScene.h"
#include "kynUIWidgets/KynMannik.h"
#include "kyngame/KYNMannikColors.h"
#include "kynui/UILoadScene.h"
#include "kynutil/KynRandom.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Rotation is measured in turns and these wheels carry seven pieces, so one slot is a seventh of a
// turn; multiplying a rotation by 7 gives slots.
constexpr float kSlot = 1.0f / 7.0f;
using Lines = std::vector<std::string>;

// Pads with a leading zero to match names such as "Hair_04" and "cc_torso_dance_01"; a value that
// already has two digits stays as it is, so 10 gives "10".
std::string Two(int32_t value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02d", value);
    return text;
}

// Every sequence a part wheel plays, half a second each; the flops and walks of both sides.
std::vector<std::pair<std::string, float>> PieceSequences(const std::string& part)
{
    std::vector<std::pair<std::string, float>> sequences;
    // A name containing "_start" gets 0.1 s instead of the 0.5 s of the rest. The tests count
    // frames against these lengths, so changing them means changing the frame counts too.
    for (const char* name : {"_select", "_drop-middle", "_drop-outer", "_deselect", "_raise", "_idle_01", "_idle_02",
                             "_idle_03", "_flop_lt_end", "_flop_rt_end", "_walk_lt_start", "_walk_rt_start",
                             "_walk_lt_01_loop", "_walk_lt_02_loop", "_walk_rt_01_loop", "_walk_rt_02_loop",
                             "_walk_lt_end", "_walk_rt_end"})
        sequences.emplace_back("cc_" + part + name, std::string(name).find("_start") != std::string::npos ? 0.1f : 0.5f);
    // These names begin with the part itself, without "cc_", as in "legs_flop_loop_rt".
    for (const char* name : {"flop_loop_lt", "flop_loop_rt", "strafe_01_lt", "strafe_01_rt", "strafe_02_lt",
                             "strafe_02_rt"})
        sequences.emplace_back(part + "_" + name, 0.5f);
    for (int32_t dance = 1; dance <= 7; ++dance)
        sequences.emplace_back("cc_" + part + "_dance_" + Two(dance), 0.5f);
    // The two face sequences carry no part name and are given to actors of whatever part, so the
    // same helper serves the face wheels, whose actors are made with part "face".
    sequences.emplace_back("cp_cc_faces_down", 0.5f);
    sequences.emplace_back("cp_cc_faces_up", 0.5f);
    return sequences;
}

// Joins the wheels to fixture data. Wheels ask for rows and movies through the message table, and
// the handlers installed here answer from wheels.xml and with recording streams. Piece and style
// requests stay pending until a test completes them, so a test decides the order in which loads
// finish.
class PartWheelsTest : public WheelFixture
{
protected:
    PartWheelsTest()
        : previousFolder(std::filesystem::current_path()),
          data((previousFolder / "fixtures" / "wheels.xml").string()), colours(data.reader), gameObjects(5)
    {
        // The handlers must be in place before a test builds a wheel, because the face and torso
        // wheels already load their movies while being constructed.
        table.RegisterInterface(&gameObjects);
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            // Data requests arrive wrapped in another message, so the inner one decides. Anything
            // but a cache object request returns false and is left unanswered.
            GameMessageBase& inner = static_cast<GameMsgWrapperBase&>(message).GetGameMessage();
            if (inner.messageID != GetDataCacheObjects::kID)
                return false;
            auto& rows = static_cast<GetDataCacheObjects&>(inner);
            // The requested type picks the rows, which go straight into the message, where the
            // sender finds them once the call returns.
            data.reader.ReadRows(rows.type, u"", GameDataReader::kNoKey, rows.objects);
            return true;
        };
        ui.Answer<UILoadScene>(
            [this](UILoadScene& load)
            {
                // The flags are appended to the movie name so that one string comparison checks
                // both, for example "textures/mannik/torsos aa1 aa2 ext".
                loadedMovies.push_back(load.movieName + (load.antialias1 ? " aa1" : "") +
                                       (load.antialias2 ? " aa2" : "") + (load.chooseExtension ? " ext" : ""));
                RecordingPlayStreamPtr stream = new RecordingPlayStream(load.movieName.c_str(), 64, 64);
                // One entry goes into both lists for each load, so streams[k] belongs to
                // loadedMovies[k]. The list also keeps its own pointer beside the one handed out,
                // which lets tests read the recorded calls.
                streams.push_back(stream);
                load.result = HandOutStream(stream);
                return true;
            });
    }

    // Slot j at x = 10 j.
    static void Poses(KynCreateWheel& wheel)
    {
        // Fills the arrays right up to kMaxSlots, since no count is passed to the wheel along with
        // them.
        NiPoint3 positions[KynCreateWheel::kMaxSlots];
        NiQuaternion rotations[KynCreateWheel::kMaxSlots];
        for (int32_t j = 0; j < KynCreateWheel::kMaxSlots; ++j)
            positions[j] = NiPoint3(10.0f * static_cast<float>(j), 0.0f, 0.0f);
        wheel.SetSlotPoses(positions, rotations);
    }

    WheelTestActorPtr Actor(const std::string& part, const std::vector<std::string>& subObjects)
    {
        // The number in the name is the count of actors made before this one, which keeps names
        // distinct within a test: the first hair actor is "hair 0", the next "hair 1". The list
        // also keeps the actors alive until the fixture goes.
        actors.push_back(new WheelTestActor(part + " " + std::to_string(actors.size()), PieceSequences(part),
                                            subObjects));
        return actors.back();
    }
    // Completes every pending request of the wheel's pieces with a new actor each.
    void CompleteAll(const std::string& part, const std::vector<std::string>& subObjects)
    {
        // A failing ASSERT leaves this helper but not the calling test, which then goes on with
        // pieces that have no model.
        for (const int32_t handle : requests.PendingHandles())
            ASSERT_TRUE(requests.Complete(handle, Actor(part, subObjects)));
    }
    // The hair wheel's style cache: style s is the s-th request.
    void CompleteStyles(const std::vector<int32_t>& failing = {})
    {
        // Relies on the hair wheel's style requests being the first eleven in the list. A test
        // that builds several wheels has to clear the list first, or the wrong requests are
        // completed.
        for (int32_t style = 0; style < KynHairCreateWheel::kStyles; ++style)
        {
            const bool fails = std::find(failing.begin(), failing.end(), style) != failing.end();
            // A failing style is completed with a null actor, which is how a load that found
            // nothing is reported. The raw pointer from the temporary stays good because the
            // fixture's actor list holds the actor as well.
            ASSERT_TRUE(requests.Complete(requests.asked[static_cast<size_t>(style)].requestID,
                                          fails ? nullptr : Actor("hair", {"Hair_" + Two(style)}).data()));
        }
    }
    // Two updates a second apart bring the wheel through its entering. The shared clock stays
    // moved on, so frames that follow continue from the new time instead of stepping back.
    void FinishEntering(KynCreateWheel& wheel)
    {
        wheel.UpdateEnterAnimation(clock);
        clock += 1.0f;
        wheel.UpdateEnterAnimation(clock);
        ASSERT_FALSE(wheel.IsEntering());
    }
    // The clock moves before the update, so the wheel sees the time at the end of the frame
    // together with the frame's length; the two must agree for sequences and movement to keep in
    // step.
    void Frames(KynCreateWheel& wheel, int32_t count, float frameTime)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            clock += frameTime;
            wheel.SceneUpdate(clock, frameTime);
        }
    }
    NiColor ColourOf(int32_t id) const
    {
        const KYNMannikColors::Colour rgb = colours.GetColorByID(id);
        return NiColor(rgb.red, rgb.green, rgb.blue);
    }
    // The node must hold a sub-object of that name with a material property, as neither pointer is
    // tested before use. The test actors are therefore created with the sub-objects their wheel
    // paints.
    static NiColor Diffuse(NiNode* node, const std::string& part)
    {
        NiAVObject* object = node->GetObjectByName(part);
        return static_cast<NiMaterialProperty*>(object->GetProperty(NiProperty::MATERIAL))->GetDiffuseColor();
    }
    // The cast holds because the models in these tests come from Actor(). The piece has to be
    // loaded before it is asked for its sequence.
    static std::string Target(const KynCreateWheel& wheel, int32_t piece)
    {
        return static_cast<const WheelTestActor*>(wheel.GetPieceModel(piece))->TargetName();
    }
    // The stream's calls since the last look, as "<function> <text>".
    static Lines Calls(RecordingPlayStream& stream)
    {
        // Reading also empties the record, so the next look shows just what happened since. Tests
        // call this and drop the result to clear away the calls of an earlier step. A call
        // recorded without an argument makes at(0) throw.
        Lines lines;
        for (const RecordingPlayStream::Invocation& call : stream.invocations)
            lines.push_back(call.path + " " + std::string(call.args.at(0).GetString()));
        stream.invocations.clear();
        return lines;
    }

    // The order of these members matters: they are initialised as declared, the data's path is
    // built from this folder, and the colours read from the data.
    std::filesystem::path previousFolder;
    MannikData data;
    KYNMannikColors colours;
    RecordingInterface gameObjects;
    FxPlaybackManager player{table};
    std::vector<RecordingPlayStreamPtr> streams;
    std::vector<std::string> loadedMovies;
    std::vector<WheelTestActorPtr> actors;
    // Time in seconds, shared by the wheels and actors of a test. It only moves forward, also when
    // several wheels take turns.
    float clock = 0.0f;
};

// Follows one hair wheel from the requests for its cache through the style display and one turn to
// the colour display. Counting the requests after each step shows where actors are reused and
// where new ones are loaded.
TEST_F(PartWheelsTest, HairStylesComeFromTheCacheAndHairColoursFromCopiesOfTheStyle)
{
    ASSERT_TRUE(data.created);
    KynHairCreateWheel hair(7, &table, &colours);
    Poses(hair);
    // The cache is asked for by the constructor itself, one request per style, before a display
    // has been chosen.
    ASSERT_EQ(requests.asked.size(), 11u);
    for (int32_t style = 0; style < 11; ++style)
    {
        const ResMgrRequestResourceMsg& asked = requests.asked[static_cast<size_t>(style)];
        EXPECT_EQ(asked.fileName, KynMannik::GetHairActorPath(style));
        EXPECT_EQ(asked.completionContext, &hair);
        EXPECT_EQ(asked.callerValue, 0);
        EXPECT_FALSE(asked.mainThreadProcessing);
    }
    EXPECT_TRUE(hair.IsPreloading());
    CompleteStyles();
    EXPECT_FALSE(hair.IsPreloading());
    EXPECT_TRUE(hair.IsMiddlePieceLoaded());
    // Each style rests in its deselected pose.
    EXPECT_EQ(static_cast<WheelTestActor*>(hair.GetStyleActor(4))->TargetName(), "cc_hair_deselect");

    // Style 9 on the middle slot: choice index (9 + 11 - 3) mod 11 = 6, slots showing 6, 7, 8, 9, 10, 0, 1.
    hair.SetCurrentChoice(0, 9);
    hair.LoadStyleChoices();
    // Still eleven requests: the style display takes its actors from the cache.
    EXPECT_EQ(requests.asked.size(), 11u);
    EXPECT_EQ(hair.GetChoiceIndex(), 6);
    EXPECT_EQ(hair.GetSelectedChoice(), 9);
    // Piece j shows choice (6 + j) mod 11, so pieces 0 to 4 show 6 to 10 and piece 5 wraps round
    // to 0. The selected style is the one on slot 3, 6 + 3 = 9.
    const int32_t styles[] = {6, 7, 8, 9, 10, 0, 1};
    for (int32_t slot = 0; slot < 7; ++slot)
    {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const int32_t style = styles[slot];
        ASSERT_EQ(hair.GetPieceModel(slot), hair.GetStyleActor(style));
        // The bald style shows in colour choice 2, the others in the colour index.
        EXPECT_EQ(Diffuse(hair.GetPieceNode(slot), "Hair_" + Two(style)), ColourOf(style == 0 ? 103 : 101));
    }
    // The sequence depends on the distance from the middle slot 3: the middle piece is selected,
    // its neighbour on slot 2 makes room, and the outermost takes the outer drop.
    EXPECT_EQ(Target(hair, 3), "cc_hair_select");
    EXPECT_EQ(Target(hair, 2), "cc_hair_drop-middle");
    EXPECT_EQ(Target(hair, 0), "cc_hair_drop-outer");
    FinishEntering(hair);

    // One slot forward: the wrapped piece takes the cached actor of its new style, without a load or an enter.
    const NiNode* before = hair.GetPieceNode(6);
    // Turning forward by one slot carries piece 6 past the end to the first slot. The choice index
    // falls from 6 to 5, so that piece changes from style 1 to style 5, and the middle shows (5 +
    // 3) mod 11 = 8.
    hair.RotateBy(kSlot);
    EXPECT_EQ(hair.GetPieceModel(6), hair.GetStyleActor(5));
    EXPECT_NE(hair.GetPieceNode(6), before);
    EXPECT_EQ(requests.asked.size(), 11u);
    EXPECT_FALSE(hair.IsEntering());
    EXPECT_EQ(Target(hair, 6), "cc_hair_deselect");
    EXPECT_EQ(hair.GetSelectedChoice(), 8);

    // The colour display: seven copies of the current style, 20 colours, colour index 0 on the middle slot.
    hair.SetCurrentChoice(0, 9);
    hair.DeletePieces(false);
    hair.LoadColorChoices();
    // Colour 0 belongs on slot 3 of a list of 20, which gives (0 + 20 - 3) mod 20 = 17.
    EXPECT_EQ(hair.GetChoiceIndex(), 17);
    // Seven new requests come on top of the eleven. One cached actor cannot stand on seven slots
    // in seven colours, so the pieces need copies of their own.
    ASSERT_EQ(requests.asked.size(), 18u);
    EXPECT_EQ(requests.asked[11].fileName, KynMannik::GetHairActorPath(9));
    CompleteAll("hair", {"Hair_09"});
    // The choices run from 17 to 19 and wrap to 0 on the middle slot. The colour ids start at 101,
    // so slot 0 is painted with id 118 and slot 3 with id 101.
    const int32_t shown[] = {17, 18, 19, 0, 1, 2, 3};
    for (int32_t slot = 0; slot < 7; ++slot)
        EXPECT_EQ(Diffuse(hair.GetPieceNode(slot), "Hair_09"), ColourOf(101 + shown[slot])) << slot;
}

namespace
{
// The actor stands in the first pose of "cc_hair_deselect" however long it is updated.
void ExpectHeldInTheDeselectPose(NiActorManager* actor, float& clock)
{
    ASSERT_NE(actor, nullptr);
    // Four steps of 0.4 s make 1.6 s, well past the sequence's 0.5 s. A sequence that was running
    // would have reached its end by now, so the checks below tell a held pose from a finished one.
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        clock += 0.4f;
        actor->Update(clock);
    }
    const NiControllerSequence* sequence = actor->GetSequence(actor->GetCurrentAnimation());
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetName(), "cc_hair_deselect");
    // The frequency scales the sequence's time, so at zero the scaled time stays at 0 however far
    // the clock moves.
    EXPECT_FLOAT_EQ(sequence->GetFrequency(), 0.0f);
    EXPECT_FLOAT_EQ(sequence->GetLastScaledTime(), 0.0f);
    EXPECT_FALSE(sequence->HasReachedEnd());
}
} // namespace

TEST_F(PartWheelsTest, CachedStylesAndTheKeptMiddleHoldTheFirstPoseOfTheDeselect)
{
    KynHairCreateWheel hair(7, &table, &colours);
    Poses(hair);
    CompleteStyles();
    ExpectHeldInTheDeselectPose(hair.GetStyleActor(4), clock);

    // A middle piece that has a model is kept when the styles come back, frozen in place.
    hair.SetCurrentChoice(0, 9);
    // The colour display comes first so that the middle piece owns a loaded copy of style 9,
    // separate from the cached actor of that style.
    hair.LoadColorChoices();
    CompleteAll("hair", {"Hair_09"});
    FinishEntering(hair);
    NiActorManager* middle = hair.GetPieceModel(3);
    // No pieces are deleted before the switch. The pointer comparison shows that the middle keeps
    // its copy instead of taking the cached actor, which would look the same on screen.
    hair.LoadStyleChoices();
    ASSERT_EQ(hair.GetPieceModel(3), middle);
    FinishEntering(hair);
    ExpectHeldInTheDeselectPose(middle, clock);
}

TEST_F(PartWheelsTest, TheHairWheelTellsTheMovieWhenTheMiddleIsBald)
{
    KynHairCreateWheel hair(7, &table, &colours);
    CompleteStyles();
    hair.SetReportBaldState(true);
    hair.SetCurrentChoice(0, 0);
    hair.LoadStyleChoices();
    FinishEntering(hair);
    // The cases run in order on one wheel and build on each other. A fifth of a slot still rounds
    // to the starting slot, where style 0 is in the middle; 0.6 of a slot rounds to the next one,
    // which brings style 10 there and ends the bald state.
    const struct
    {
        float rotation;
        Lines flash;
    } cases[] = {
        {0.2f * kSlot, {"_root.SetBaldState true"}},
        {0.2f * kSlot, {}}, // unchanged: not told again
        {0.6f * kSlot, {"_root.SetBaldState false"}},
    };
    for (const auto& c : cases)
    {
        hair.SetRotation(c.rotation);
        // The frame lasts no time, so the wheel is judged at the rotation just set.
        hair.SceneUpdate(clock, 0.0f);
        EXPECT_EQ(Flash(), c.flash) << c.rotation * 7.0f;
    }
}

TEST_F(PartWheelsTest, AFailedStyleEndsThePreloadAndLaterCompletionsReachTheirPieces)
{
    // Held by pointer so that the test can end the wheel's life at a chosen moment, further down.
    auto hair = std::make_unique<KynHairCreateWheel>(7, &table, &colours);
    Poses(*hair);
    // A piece load asked for while the cache still fills, and completed first: it is a piece's, by its handle.
    hair->SetCurrentChoice(0, 4);
    hair->LoadColorChoices();
    // Requests 0 to 10 fill the cache and 11 to 17 belong to pieces 0 to 6, so request 11 is piece
    // 0.
    ASSERT_EQ(requests.asked.size(), 18u);
    ASSERT_TRUE(requests.Complete(requests.asked[11].requestID, Actor("hair", {"Hair_04"})));
    EXPECT_NE(hair->GetPieceModel(0), nullptr);
    // The early completion went to the piece alone. Had the wheel counted completions instead of
    // comparing handles, this actor would have become style 0.
    EXPECT_EQ(hair->GetStyleActor(0), nullptr);
    // Style 4 fails: the cache is complete without it.
    CompleteStyles({4});
    // A failure counts as an answer. If it did not, one bad style file would leave the wheel
    // preloading for good.
    EXPECT_FALSE(hair->IsPreloading());
    EXPECT_EQ(hair->GetStyleActor(4), nullptr);
    for (int32_t piece = 1; piece < 7; ++piece)
        ASSERT_TRUE(requests.Complete(requests.asked[static_cast<size_t>(11 + piece)].requestID,
                                      Actor("hair", {"Hair_04"})));
    EXPECT_TRUE(hair->ArePiecesLoaded());
    EXPECT_EQ(Diffuse(hair->GetPieceNode(3), "Hair_04"), ColourOf(101));
    // A wheel that goes with its cache still loading withdraws it: nothing reaches the freed wheel.
    hair.reset();
    auto again = std::make_unique<KynHairCreateWheel>(7, &table, &colours);
    // The first wheel's requests were all completed before it went, so the eleven still pending
    // belong to the new one.
    const std::vector<int32_t> out = requests.PendingHandles();
    ASSERT_EQ(out.size(), 11u);
    again.reset();
    // Complete returns false because the wheel withdrew its handles as it was destroyed.
    for (const int32_t handle : out)
        EXPECT_FALSE(requests.Complete(handle, Actor("hair", {})));
}

// Looks at the designs of a face wheel from movie to texture: which rows get a stream, what the
// stream is told, and which piece shows it. The end compares the eyes and the mouth, with and
// without a player.
TEST_F(PartWheelsTest, FaceWheelsShowOneStreamPerUsableDesign)
{
    KynEyebrowsCreateWheel brows(7, &table, &colours, &player);
    // Twelve valid rows, eleven with a path: eleven streams, each told its design.
    ASSERT_EQ(brows.GetPlayStreams().size(), 11u);
    ASSERT_EQ(loadedMovies.size(), 11u);
    EXPECT_EQ(loadedMovies[0], "textures/mannik/Brows_Animation.swf aa1 ext");
    EXPECT_EQ(Calls(*streams[0]), (Lines{"_root.ChangeEyebrowsDynamicLoadCC textures/mannik/decals/brows_31.png"}));
    EXPECT_EQ(Calls(*streams[10]), (Lines{"_root.ChangeEyebrowsDynamicLoadCC textures/mannik/decals/brows_41.png"}));
    EXPECT_EQ(streams[0]->textures.size(), 1u);
    EXPECT_EQ(streams[0]->movieAdvances, (std::vector<float>{0.0f}));

    Poses(brows);
    brows.SetCurrentChoice(5, 11);
    brows.LoadStyleChoices();
    // The choices count rows, so the one without a path still takes a place on the wheel although
    // it has no stream.
    EXPECT_EQ(brows.GetChoiceCount(), 12);
    // Style 11 on the middle slot: (11 + 12 - 3) mod 12.
    EXPECT_EQ(brows.GetChoiceIndex(), 8);
    ASSERT_EQ(requests.asked.size(), 7u);
    for (const ResMgrRequestResourceMsg& asked : requests.asked)
    {
        // The seven pieces share one model file; what sets them apart is the texture they are
        // given afterwards.
        EXPECT_EQ(asked.fileName, "animations\\character-create\\face\\cc_eyebrows.kfm");
        EXPECT_EQ(asked.renderPass, 26);
        EXPECT_TRUE(asked.mainThreadProcessing);
    }
    NiTexturePtr own = NiRenderedTexture::Create(8, 8);
    for (const int32_t handle : requests.PendingHandles())
    {
        WheelTestActorPtr actor = Actor("face", {"eyebrows_ScalePivot"});
        // The texture is attached before the request completes, because completion is when the
        // wheel swaps in its streams' textures. A piece without a stream can then be recognised by
        // still having this one.
        actor->GetNIFRoot()->GetObjectByName("eyebrows_ScalePivot")->AttachProperty(new NiTexturingProperty(own));
        ASSERT_TRUE(requests.Complete(handle, actor));
    }
    EXPECT_TRUE(brows.IsEntering());
    EXPECT_EQ(Target(brows, 0), "cp_cc_faces_down");
    const auto texture = [&](int32_t piece)
    {
        return static_cast<NiTexturingProperty*>(
                   brows.GetPieceNode(piece)->GetObjectByName("eyebrows_ScalePivot")->GetProperty(
                       NiProperty::TEXTURING))
            ->GetBaseTexture();
    };
    // Piece j shows choice (8 + j) mod 12; choice 11 (piece 3) has no stream and keeps its texture.
    EXPECT_EQ(texture(0), streams[8]->GetRenderTexture());
    EXPECT_EQ(texture(4), streams[0]->GetRenderTexture());
    EXPECT_EQ(texture(3), own.data());
    FinishEntering(brows);
    // The faces fade their outer pieces to half.
    render.posts.clear();
    // A rotation of 0.30 is 2.1 slots, which puts piece j at (j + 2.1) mod 7. Piece 1 at 3.1 is
    // near the middle and shows in full, piece 3 at 5.1 shows at half, piece 4 at 6.1 has faded
    // out, and piece 5 at 0.1 has just wrapped and begins to appear.
    brows.SetRotation(0.30f);
    brows.SceneUpdate(clock, 0.0f);
    const std::map<std::string, float> fades = Fades();
    const float expected[] = {1.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.1f, 0.5f};
    for (int32_t piece = 0; piece < 7; ++piece)
        EXPECT_NEAR(fades.at(brows.GetPieceNode(piece)->GetName()), expected[piece], 1e-5f) << piece;

    // A piece outside the wheel is refused with a line in the log.
    LoggedErrors().clear();
    // Valid pieces run from 0 to 6, so 7 and -1 are the nearest values outside on either side.
    brows.SetPieceStyle(7, 2);
    brows.SetPieceStyle(-1, 2);
    EXPECT_EQ(LoggedErrors(),
              (std::vector<std::u16string>{
                  u"KynFaceCreateWheel: Attempting to SetPieceStyle with invalid index (index 7, choices 7)",
                  u"KynFaceCreateWheel: Attempting to SetPieceStyle with invalid index (index -1, choices 7)"}));

    // The eyes and the mouth switch the resource manager's own handling off; without a player, no streams.
    KynEyesCreateWheel eyes(7, &table, &colours, nullptr);
    EXPECT_TRUE(eyes.GetPlayStreams().empty());
    eyes.LoadStyleChoices();
    // Without a player there are no streams, yet both eye designs are still counted.
    EXPECT_EQ(eyes.GetChoiceCount(), 2);
    EXPECT_FALSE(requests.asked.back().mainThreadProcessing);
    EXPECT_EQ(requests.asked.back().fileName, "animations\\character-create\\face\\cc_eyes.kfm");
    KynMouthCreateWheel mouth(7, &table, &colours, &player);
    ASSERT_EQ(mouth.GetPlayStreams().size(), 2u);
    EXPECT_EQ(loadedMovies.back(), "textures/mannik/Mouths_Animation aa1 ext");
}

TEST_F(PartWheelsTest, FaceWheelsNeverIdleSpinOrWalkAndSpinRandomlyBothWays)
{
    KynMouthCreateWheel mouth(7, &table, &colours, &player);
    Poses(mouth);
    mouth.LoadStyleChoices();
    CompleteAll("face", {"mouth_ScalePivot"});
    FinishEntering(mouth);
    mouth.AddVelocity(1.5f);
    Frames(mouth, 2, 0.02f);
    // The time set by At is in milliseconds, so this jumps 400 s ahead, far beyond the 90 s after
    // which the legs and torso wheels start to idle.
    At(Now() + 400000);
    Frames(mouth, 400, 0.02f);
    EXPECT_FALSE(mouth.IsIdlePlaying());
    mouth.SetLeftButtonEvent(true);
    // A click acts on the piece last picked, so the pick is set first. Piece 5 is away from the
    // middle, which would make a wheel that walks set off.
    mouth.SetLastPickedChoice(mouth.GetPieceNode(5));
    mouth.HandleClick();
    Frames(mouth, 30, 0.02f);
    for (int32_t piece = 0; piece < 7; ++piece)
        EXPECT_EQ(Target(mouth, piece), "cp_cc_faces_down") << piece;
    EXPECT_EQ(mouth.GetSpinAnimationState(), KynCreateWheel::kSpinNone);
    bool negative = false;
    bool positive = false;
    // Fixed seeds make the 39 spins the same in each run while still giving both directions.
    for (uint32_t seed = 1; seed < 40; ++seed)
    {
        KynRandom::Get().Seed(seed);
        mouth.SpinRandomly([](uint32_t max) { return KynRandom::Get().RandInt(max); });
        const float speed = std::fabs(mouth.GetVelocity());
        EXPECT_GE(speed, 0.2f);
        EXPECT_LE(speed, 1.0f);
        negative = negative || mouth.GetVelocity() < 0.0f;
        positive = positive || mouth.GetVelocity() > 0.0f;
    }
    EXPECT_TRUE(negative && positive);
}

TEST_F(PartWheelsTest, TorsoStreamsAreDrawnForTheDisplay)
{
    KynTorsoCreateWheel torso(7, &table, &colours, &player);
    ASSERT_EQ(torso.GetPlayStreams().size(), 8u);
    EXPECT_EQ(loadedMovies[0], "textures/mannik/torsos aa1 aa2 ext");
    EXPECT_EQ(Calls(*streams[2]), (Lines{"_root.ChangeTorsoDynamicLoad textures/mannik/decals/torso_13.png"}));
    Poses(torso);
    const std::string skin = KynMannik::PackedColorText(KynMannik::GetPackedColorByID(2, &colours));
    const auto shirt = [&](int32_t id) { return KynMannik::PackedColorText(KynMannik::GetPackedColorByID(id, &colours)); };

    // Colours: every stream the current design, stream k in shirt colour k mod 5.
    for (const RecordingPlayStreamPtr& stream : streams)
        Calls(*stream);
    // The first number is the colour and the second the design, so the middle must show colour 1:
    // (1 + 5 - 3) mod 5 = 3 is the choice index.
    torso.SetCurrentChoice(1, 2);
    torso.LoadColorChoices();
    EXPECT_EQ(torso.GetChoiceCount(), 5);
    EXPECT_EQ(torso.GetChoiceIndex(), 3);
    // There are eight streams but five colours, so the colours begin again at stream 5, which is
    // told shirt id 301 just like stream 0.
    const int32_t colourOf[] = {0, 1, 2, 3, 4, 0, 1, 2};
    for (int32_t k = 0; k < 8; ++k)
    {
        SCOPED_TRACE("stream " + std::to_string(k));
        EXPECT_EQ(Calls(*streams[static_cast<size_t>(k)]),
                  (Lines{"_root.ReplaceSkinColor " + skin, "_root.ReplaceShirtColor " + shirt(301 + colourOf[k]),
                         "_root.UpdateTorso textures/mannik/decals/torso_13.png"}));
        EXPECT_EQ(streams[static_cast<size_t>(k)]->forcedRenders, 1);
    }
    CompleteAll("torso", {"cc_torso"});
    const auto texture = [&](int32_t piece)
    {
        return static_cast<NiTexturingProperty*>(
                   torso.GetPieceNode(piece)->GetObjectByName("cc_torso")->GetProperty(NiProperty::TEXTURING))
            ->GetBaseTexture();
    };
    // The middle piece shows colour index 1: stream 1, told the skin colour of the secondary choice.
    EXPECT_EQ(texture(3), streams[1]->GetRenderTexture());
    EXPECT_EQ(Calls(*streams[1]).back(),
              "_root.ReplaceSkinColor " +
                  KynMannik::PackedColorText(KynMannik::GetPackedColorForKind(0, 0, &colours)));
    for (int32_t piece = 0; piece < 7; ++piece)
    {
        // Either idle may be picked for a piece, so both are accepted; the third idle is not among
        // the resting ones.
        const std::string rest = torso.GetPieceRestSequence(piece);
        EXPECT_TRUE(rest == "cc_torso_idle_01" || rest == "cc_torso_idle_02") << rest;
    }

    // Styles: stream k design k in the current shirt colour.
    for (const RecordingPlayStreamPtr& stream : streams)
        Calls(*stream);
    torso.DeletePieces(true);
    torso.LoadStyleChoices();
    EXPECT_EQ(torso.GetChoiceCount(), 8);
    // The colour index is still 1, hence shirt id 302, while the design now follows the stream:
    // stream 6 draws torso_17.
    EXPECT_EQ(Calls(*streams[6]), (Lines{"_root.ReplaceSkinColor " + skin, "_root.ReplaceShirtColor " + shirt(302),
                                         "_root.UpdateTorso textures/mannik/decals/torso_17.png"}));
    EXPECT_EQ(torso.GetDecalPathFromID(99), u"");
    // Without a player there are no streams, and the style display holds one choice.
    KynTorsoCreateWheel bare(7, &table, &colours, nullptr);
    bare.LoadStyleChoices();
    EXPECT_EQ(bare.GetChoiceCount(), 1);
}

TEST_F(PartWheelsTest, LegsFlopAndWaitForTheEndAndWalkLeftToAPick)
{
    KynLegsCreateWheel legs(7, &table, &colours);
    Poses(legs);
    legs.SetCurrentChoice(2, 5);
    legs.LoadStyleChoices();
    EXPECT_EQ(legs.GetMode(), 1);
    EXPECT_EQ(legs.GetChoiceCount(), 6);
    CompleteAll("legs", {"cc_legs", "cc_legs_knobs"});
    // Colour index 2 counts from id 201, which gives 203, and both sub-objects of the legs are
    // painted alike.
    EXPECT_EQ(Diffuse(legs.GetPieceNode(3), "cc_legs"), ColourOf(203));
    EXPECT_EQ(Diffuse(legs.GetPieceNode(3), "cc_legs_knobs"), ColourOf(203));
    FinishEntering(legs);
    EXPECT_EQ(Target(legs, 0), "cc_legs_idle_01");

    // Faster than 0.8: the flop loop; on the slot the flop's end, and nothing moves until it is over.
    legs.AddVelocity(1.5f);
    EXPECT_EQ(Target(legs, 0), "legs_flop_loop_rt");
    EXPECT_EQ(legs.GetSpinAnimationState(), KynCreateWheel::kSpinFlop);
    // The wheel slows by itself until it rests on a slot. The limit of 2000 frames, 20 s, keeps
    // the test from hanging if that never happens, and the assertion after the loop reports it.
    for (int32_t frame = 0; frame < 2000 && !legs.IsWaitingForAnimations(); ++frame)
        Frames(legs, 1, 0.01f);
    ASSERT_TRUE(legs.IsWaitingForAnimations());
    EXPECT_EQ(Target(legs, 4), "cc_legs_flop_rt_end");
    const float stopped = legs.GetRotation();
    legs.SetVelocity(1.0f);
    // Twenty frames are 0.2 s, less than the 0.5 s of the flop's end, so the new velocity must not
    // move the wheel yet. The 40 frames that follow bring the total to 0.6 s, past the end.
    Frames(legs, 20, 0.01f);
    EXPECT_EQ(legs.GetRotation(), stopped);
    EXPECT_TRUE(legs.IsWaitingForAnimations());
    Frames(legs, 40, 0.01f);
    EXPECT_FALSE(legs.IsWaitingForAnimations());
    EXPECT_EQ(Target(legs, 4), "cc_legs_idle_01");

    // Between 0.3 and 0.8 the strafe; the torso strafes on the other side.
    legs.SetVelocity(0.0f);
    legs.AddVelocity(-0.5f);
    EXPECT_EQ(Target(legs, 1), "legs_strafe_02_lt");
    legs.SetVelocity(0.0f);

    // A pick on slot 5 of the rested wheel turns it left (back): start, loops at 0.6, end.
    const float rest = legs.GetRotation();
    // At rotation 0 piece j stands on slot j, so picking piece 5 means slot 5, two slots from the
    // middle.
    legs.SetRotation(0.0f);
    legs.SceneUpdate(clock, 0.0f);
    legs.SetLeftButtonEvent(true);
    legs.SetLastPickedChoice(legs.GetPieceNode(5));
    legs.HandleClick();
    legs.SetLeftButtonEvent(false);
    ASSERT_TRUE(legs.IsAutoRotating());
    EXPECT_EQ(Target(legs, 2), "cc_legs_walk_lt_start");
    bool looped = false;
    bool ended = false;
    // Goes on until the turn is over and the end sequence has been seen, since the two need not
    // fall in the same frame. The limit is 200 frames, or 4 s.
    for (int32_t frame = 0; frame < 200 && (legs.IsAutoRotating() || !ended); ++frame)
    {
        Frames(legs, 1, 0.02f);
        const auto& actor = *static_cast<const WheelTestActor*>(legs.GetPieceModel(2));
        const std::string target = actor.TargetName();
        // The loop is picked from two, so either name counts.
        if (target == "cc_legs_walk_lt_01_loop" || target == "cc_legs_walk_lt_02_loop")
        {
            looped = true;
            EXPECT_FLOAT_EQ(actor.TargetFrequency(), 0.6f);
        }
        ended = ended || target == "cc_legs_walk_lt_end";
    }
    EXPECT_TRUE(looped);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(legs.IsAutoRotating());
    Frames(legs, 2, 0.02f);
    EXPECT_EQ(legs.FrontPiece(), 5);
    (void)rest;

    KynTorsoCreateWheel torso(7, &table, &colours, nullptr);
    Poses(torso);
    torso.LoadColorChoices();
    CompleteAll("torso", {"cc_torso"});
    torso.AddVelocity(0.5f);
    EXPECT_EQ(Target(torso, 0), "torso_strafe_02_lt");
}

TEST_F(PartWheelsTest, TheHairWheelPlaysItsCameraAndLogSequencesOnItsScene)
{
    for (const bool switching : {false, true})
    {
        SCOPED_TRACE(switching ? "switching" : "closing");
        // CompleteStyles takes requests from the start of the list, so the first pass's requests
        // must go before the second wheel asks for its own.
        requests.asked.clear();
        requests.pending.clear();
        // Declared before the wheel and so destroyed after it, which keeps the scene alive for as
        // long as the wheel may refer to it.
        KVUIScaleformScene scene;
        WheelTestActorPtr sceneActor = new WheelTestActor(
            "scene", {{"log_modes_hair_up", 1.0f}, {"cam_hair_up", 1.0f}, {"log_hair_modes_down", 1.0f}});
        scene.OnGamebryoSceneLoaded(nullptr, sceneActor, nullptr);
        KynHairCreateWheel hair(7, &table, &colours);
        hair.SetOwnerScene(&scene);
        CompleteStyles();
        hair.SetCurrentChoice(1, 3);
        hair.LoadStyleChoices();
        FinishEntering(hair);
        if (switching)
            hair.SwitchDisplay(1);
        else
            hair.BeginExit();
        // Closing plays the camera and log sequences that lead out of the hair view; changing the
        // display stays in that view and plays a different log sequence instead.
        EXPECT_EQ(scene.IsSequencePlaying("log_modes_hair_up"), !switching);
        EXPECT_EQ(scene.IsSequencePlaying("cam_hair_up"), !switching);
        EXPECT_EQ(scene.IsSequencePlaying("log_hair_modes_down"), switching);
        // The front piece deselects unless switching, when it keeps still; the others raise.
        EXPECT_EQ(Target(hair, hair.FrontPiece()), switching ? "cc_hair_select" : "cc_hair_deselect");
        EXPECT_EQ(Target(hair, 0), "cc_hair_raise");
        hair.SetOwnerScene(nullptr);
    }
}

TEST_F(PartWheelsTest, AFaceWheelSettlesTheDragsWayAndDragsGently)
{
    const struct
    {
        float slots; // where the release leaves the wheel, in slots
        int32_t drag;
        float endsOn; // the slot it settles on
    } cases[] = {
        {0.3f, 20, 1.0f},  // against the snap direction: on to the next slot the drag's way
        {0.3f, -20, 0.0f}, // with it: back to the nearest
        {0.05f, 20, 0.0f}, // less than a tenth of a slot away: the nearest whatever the drag
        {0.7f, -20, 0.0f},
        {2.6f, 20, 3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.slots) + " slots, drag " + std::to_string(c.drag));
        // Leaves nothing from an earlier case for CompleteAll to complete.
        requests.pending.clear();
        KynEyesCreateWheel eyes(7, &table, &colours, nullptr);
        Poses(eyes);
        eyes.LoadStyleChoices();
        CompleteAll("face", {"eyes_ScalePivot"});
        FinishEntering(eyes);
        eyes.SetRotation(c.slots * kSlot);
        moveX = c.drag;
        // Press, move, release, in this order: the drag has to be seen while the button is held,
        // because the way the wheel settles after the release depends on the drag's sign.
        eyes.RememberLeftButtonHeld(true);
        eyes.UpdatePointer(0.02f, clock);
        eyes.RememberLeftButtonHeld(false);
        eyes.SceneUpdate_WhileScrolling_MouseReleased();
        // At most 300 frames, or 6 s. The velocity check afterwards catches a wheel that is still
        // moving when the limit is reached.
        for (int32_t frame = 0; frame < 300 && eyes.GetVelocity() != 0.0f; ++frame)
            Frames(eyes, 1, 0.02f);
        EXPECT_EQ(eyes.GetVelocity(), 0.0f);
        EXPECT_NEAR(eyes.GetRotation(), c.endsOn * kSlot, 1e-6f);
    }
    // A drag step: the face wheels' gains, a hundredth of the others' at the edge.
    KynMouthCreateWheel mouth(7, &table, &colours, nullptr);
    mouth.SetRotation(0.5f);
    // The cursor goes from 90 to 100 between the two calls, which matches the factor 10 in the
    // expected turn: 10 times 0.00025525 is 0.0025525. The tolerance is tight, as neighbouring
    // floats near 0.5 are already about 6e-8 apart.
    cursorX = 90;
    moveX = 5;
    mouth.RememberLeftButtonHeld(true);
    cursorX = 100;
    mouth.RememberLeftButtonHeld(true);
    EXPECT_NEAR(mouth.GetRotation() - 0.5f, 10.0f * (5.25e-06f + 0.00025f), 1e-7f);
}

TEST_F(PartWheelsTest, TheLegsDanceTogetherAndTheTorsosEachTheirOwnDance)
{
    KynLegsCreateWheel legs(7, &table, &colours);
    KynTorsoCreateWheel torso(7, &table, &colours, nullptr);
    for (KynCreateWheel* wheel : std::initializer_list<KynCreateWheel*>{&legs, &torso})
    {
        Poses(*wheel);
        wheel->LoadColorChoices();
        CompleteAll(wheel == &legs ? "legs" : "torso", {"cc_legs", "cc_torso"});
        FinishEntering(*wheel);
        wheel->SetLeftButtonEvent(true);
        Frames(*wheel, 1, 0.1f);
        wheel->SetLeftButtonEvent(false);
    }
    // After 90 s the idle is due, and starts once the single pieces' idles that fell due meanwhile are over.
    At(Now() + 90001);
    for (KynCreateWheel* wheel : std::initializer_list<KynCreateWheel*>{&legs, &torso})
        for (int32_t frame = 0; frame < 30 && !wheel->IsIdlePlaying(); ++frame)
            Frames(*wheel, 1, 0.1f);
    ASSERT_TRUE(legs.IsIdlePlaying());
    ASSERT_TRUE(torso.IsIdlePlaying());
    EXPECT_EQ(legs.GetIdleMode(), 1);
    EXPECT_EQ(torso.GetIdleMode(), 2);
    const std::string dance = Target(legs, 0);
    // The dance is picked from the wheel's own list, so the test accepts whichever it is and then
    // holds the other pieces to the same one.
    EXPECT_NE(std::find_if(KynLegsCreateWheel::IdleDances().begin(), KynLegsCreateWheel::IdleDances().end(),
                           [&](const char* name) { return dance == name; }),
              KynLegsCreateWheel::IdleDances().end())
        << dance;
    for (int32_t piece = 0; piece < 7; ++piece)
        EXPECT_EQ(Target(legs, piece), dance) << piece;
    // Position p, counted from the back piece, dances "cc_torso_dance_0(p + 1)".
    for (int32_t position = 0; position < 7; ++position)
        EXPECT_EQ(Target(torso, torso.PieceAtPosition(position)), "cc_torso_dance_" + Two(position + 1));
    // Every dance over: the torso's idle stops and its pieces rest; the legs dance again.
    Frames(torso, 25, 0.1f);
    EXPECT_FALSE(torso.IsIdlePlaying());
    EXPECT_EQ(Target(torso, 0), torso.GetPieceRestSequence(0));
    Frames(legs, 25, 0.1f);
    EXPECT_TRUE(legs.IsIdlePlaying());
}

// The sample content's pieces carry every sequence the wheels play and the sub-objects they paint.
TEST(PartWheelSampleActors, EveryWheelSequenceAndSubObjectIsThere)
{
    // Builds the names a body part needs. The number of walk loops and dances differs: the legs
    // have two loops and six dances, the torso one loop and seven dances, one for each position on
    // the wheel.
    const auto body = [](const std::string& part, const std::string& spin, std::vector<std::string> loops,
                         int32_t dances)
    {
        std::vector<std::string> names = {"cc_" + part + "_select", "cc_" + part + "_deselect",
                                          "cc_" + part + "_drop-middle", "cc_" + part + "_drop-outer",
                                          "cc_" + part + "_raise", "cc_" + part + "_idle_01",
                                          "cc_" + part + "_idle_02", "cc_" + part + "_idle_03"};
        for (const std::string side : {"lt", "rt"})
        {
            names.push_back(spin + "_flop_loop_" + side);
            names.push_back(spin + "_strafe_02_" + side);
            names.push_back("cc_" + part + "_flop_" + side + "_end");
            names.push_back("cc_" + part + "_walk_" + side + "_start");
            names.push_back("cc_" + part + "_walk_" + side + "_end");
            for (const std::string& loop : loops)
                names.push_back("cc_" + part + "_walk_" + side + "_" + loop + "_loop");
        }
        for (int32_t dance = 1; dance <= dances; ++dance)
            names.push_back("cc_" + part + "_dance_" + Two(dance));
        return names;
    };
    // Hair does not idle, flop, walk or dance in this list, so the five basic sequences are
    // enough.
    std::vector<std::string> hair = {"cc_hair_select", "cc_hair_deselect", "cc_hair_drop-middle",
                                     "cc_hair_drop-outer", "cc_hair_raise"};
    const std::vector<std::string> face = {"cp_cc_faces_down", "cp_cc_faces_up"};
    const struct
    {
        std::string actor;
        std::vector<std::string> sequences;
        std::vector<std::string> subObjects;
    } cases[] = {
        {"legs/cc_legs", body("legs", "legs", {"01", "02"}, 6), {"cc_legs", "cc_legs_knobs"}},
        {"torsos/cc_torso", body("torso", "torso", {"01"}, 7), {"cc_torso"}},
        {"hair/cc_hair_00", hair, {"Hair_00"}},
        {"hair/cc_hair_07", hair, {"Hair_07"}},
        {"face/cc_eyebrows", face, {"eyebrows_ScalePivot"}},
        {"face/cc_eyes", face, {"eyes_ScalePivot"}},
        {"face/cc_mouth", face, {"mouth_ScalePivot"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.actor);
        // Loads the real sample files instead of test actors, so a renamed sequence or sub-object
        // in the content is noticed here while the tests above, with their made-up actors, still
        // pass.
        NiActorManagerPtr actor = NiActorManager::Create(std::string(KYN_SAMPLE_RESOURCE_DIR) +
                                                         "/animations/character-create/" + c.actor + ".kfm");
        // A file that does not load ends the whole test, so the cases after it are not looked at;
        // missing names are only recorded and the loop goes on.
        ASSERT_NE(actor, nullptr);
        for (const std::string& name : c.sequences)
            EXPECT_NE(actor->FindSequenceID(name), NiActorManager::INVALID_SEQUENCE_ID) << name;
        for (const std::string& name : c.subObjects)
            EXPECT_NE(actor->GetNIFRoot()->GetObjectByName(name), nullptr) << name;
    }
}
} // namespace
