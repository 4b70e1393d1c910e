#include "BlueprintFixture.h"

#include "kynutil/testing/KynKillHarness.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
std::string Hex(const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    std::string text;
    for (size_t i = from; i < from + count && i < bytes.size(); ++i)
    {
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// The golden header with its data length put in.
std::string Golden(std::string header, size_t dataBytes)
{
    char length[9];
    std::snprintf(length, sizeof(length), "%02x%02x%02x%02x", static_cast<unsigned>(dataBytes & 0xFF),
                  static_cast<unsigned>((dataBytes >> 8) & 0xFF),
                  static_cast<unsigned>((dataBytes >> 16) & 0xFF), static_cast<unsigned>(dataBytes >> 24));
    header.replace(header.find("????????"), 8, length);
    return header;
}

std::u16string Units(const std::vector<uint8_t>& packet, size_t from, size_t bytes)
{
    std::u16string text;
    for (size_t i = 0; i + 2 <= bytes && from + i + 1 < packet.size(); i += 2)
    {
        text.push_back(static_cast<char16_t>(packet[from + i] | (packet[from + i + 1] << 8)));
    }
    return text;
}
} // namespace

// A new save from the UI, an update of the blueprint it became, two autosaves (the second unmoderated) and
// the autosave of an emptied model, to the byte.
TEST_F(BlueprintTest, SaveRequestsAreSentToTheByte)
{
    EnterSettled();
    Place(100);
    struct Step
    {
        const char* name;
        std::function<void()> act;
        const char* header;
        std::u16string nameText;
        std::u16string description;
        std::string model;
    };
    const Step steps[] = {
        {"new blueprint from the UI", [&] { manager->saveBlueprint(SaveArgs("Tower", "", true, 1.0)); },
         "04001b0000000000000000891300000000000000000000000000000100000001000000010000004d0000000000000050d13"
         "369000000"
         "0000000000000000004d00000000000000010a000200????????"
         "000000c000000000000040c000000040000040400000404003000000",
         u"Tower", u" ", "saved model"},
        {"update of the confirmed blueprint",
         [&]
         {
             AnswerSave(5001, 9000, 0, 0);
             Place(100);
             manager->saveBlueprint(SaveArgs("Tower", "Tall", false));
         },
         "04001b00000000000000008a1300000000000000000000000000000100000001000000010000004d0000000000000050d13"
         "369000000"
         "0028230000000000004d00000000000000000a000800????????"
         "000000c000000000000040c000000040000040400000404003000000",
         u"Tower", u"Tall", "saved model"},
        {"autosave with the bounds as they are", [&] { manager->takeAutosave(); },
         "04001b00000000010000008b1300000000000000000000000000000100000001000000010000004d0000000000000050d13"
         "369000000"
         "0000000000000000004d00000000000000000a000800????????"
         "0000803f00000000000000400000a040000040400000004103000000",
         u"Tower", u"Tall", "saved model"},
        {"unmoderated autosave",
         [&]
         {
             moderateOnCreate = false;
             database->OwnScene().saved = "other model";
             manager->takeAutosave();
         },
         "04001b00000000010000008c1300000000000000000000000000000100000001000000010000004d0000000000000050d13"
         "369000000"
         "0000000000000000004d00000000000000000a000800????????"
         "0000803f00000000000000400000a040000040400000004100000000",
         u"Tower", u"Tall", "other model"},
        {"autosave of the emptied model",
         [&]
         {
             manager->clearScene(true);
             manager->takeAutosave();
         },
         "04001b00000000010000008d1300000000000000000000000000000100000001000000010000004d0000000000000050d13"
         "369000000"
         "0000000000000000004d00000000000000000a000800????????"
         "00000000000000000000000000000000000000000000000000000000",
         u"Tower", u"Tall", ""},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const size_t before = Sent(27).size();
        step.act();
        const auto sent = Sent(27);
        ASSERT_EQ(sent.size(), before + 1);
        const std::vector<uint8_t>& packet = sent.back();
        const std::vector<uint8_t> data =
            step.model.empty() ? std::vector<uint8_t>() : Compressed(step.model);
        EXPECT_EQ(Hex(packet, 0, 108), Golden(step.header, data.size()));
        const size_t nameBytes = 2 * step.nameText.size();
        const size_t descriptionBytes = 2 * step.description.size();
        ASSERT_EQ(packet.size(), 108 + nameBytes + descriptionBytes + data.size());
        EXPECT_EQ(Units(packet, 108, nameBytes), step.nameText);
        EXPECT_EQ(Units(packet, 108 + nameBytes, descriptionBytes), step.description);
        std::vector<uint8_t> inflated;
        if (!data.empty())
        {
            ASSERT_TRUE(UncompressChunked(packet.data() + 108 + nameBytes + descriptionBytes, data.size(),
                                          inflated, BlueprintBytes::kMaxModelBytes));
        }
        EXPECT_EQ(std::string(inflated.begin(), inflated.end()), step.model);
    }
    EXPECT_EQ(Sent(27).size(), 5u);
    manager->takeAutosave();
    EXPECT_EQ(Sent(27).size(), 5u) << "an unchanged model sends nothing";
}

// The time stamp is UTC seconds plus the zone's offset west of UTC.
TEST(BlueprintTimeStamp, AddsTheZonesOffsetWestOfUTC)
{
    const char* previous = std::getenv("TZ");
    const std::string kept = previous != nullptr ? previous : "";
    for (const auto& [zone, west] :
         {std::pair{"UTC0", 0}, std::pair{"EST5", 18000}, std::pair{"JST-9", -32400}})
    {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        const int64_t before = static_cast<int64_t>(std::time(nullptr));
        const int64_t stamp = B3Saver::LocalTimeStamp();
        const int64_t after = static_cast<int64_t>(std::time(nullptr));
        EXPECT_GE(stamp, before + west);
        EXPECT_LE(stamp, after + west);
    }
    if (previous != nullptr)
    {
        setenv("TZ", kept.c_str(), 1);
    }
    else
    {
        unsetenv("TZ");
    }
    tzset();
}

// The checks in their order, each with its key; a refused save sends nothing and writes no copy.
TEST_F(BlueprintTest, ChecksTheNameTheBagAndAWaitingSave)
{
    EnterSettled();
    Place(100);
    struct Case
    {
        const char* name;
        const char* description;
        uint32_t modelsInBag;
        bool waiting;
        const char16_t* refusal;
    };
    const Case cases[] = {
        {"", "d", 0, false, u"BBB_SAVE_INVALID_NAME"},
        {" Tower", "d", 0, false, u"BBB_SAVE_INVALID_NAME"},
        {"Tower ", "d", 0, false, u"BBB_SAVE_INVALID_NAME"},
        {"Tower\t", "d", 0, false, u"BBB_SAVE_INVALID_NAME"},
        {"Tall Tower", "", 0, false, nullptr},
        {"Tower", "d", 40, false, u"BBB_SAVE_INVENTORY_FULL"},
        {" ", "d", 40, true, u"BBB_SAVE_INVALID_NAME"},
        {"Tower", "d", 40, true, u"BBB_SAVE_INVENTORY_FULL"},
        {"Tower", "d", 39, true, u"BBB_SAVE_WAIT_FOR_PREVIOUS"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.name + "' bag " + std::to_string(c.modelsInBag));
        saver().reset();
        if (c.waiting)
        {
            modelsInBag = 0;
            manager->saveBlueprint(SaveArgs("First", "d"));
        }
        modelsInBag = c.modelsInBag;
        tooltips.clear();
        const size_t before = Sent(27).size();
        const std::u16string copyBefore = saver().GetTemporaryPath();
        manager->saveBlueprint(SaveArgs(c.name, c.description));
        if (c.refusal != nullptr)
        {
            EXPECT_EQ(TooltipTexts(), std::vector<std::u16string>{c.refusal});
            EXPECT_EQ(Sent(27).size(), before);
            EXPECT_EQ(saver().GetTemporaryPath(), copyBefore) << "no copy made";
        }
        else
        {
            EXPECT_EQ(TooltipTexts(), std::vector<std::u16string>{u"BBB_SAVING_BLUEPRINT"});
            ASSERT_EQ(Sent(27).size(), before + 1);
            EXPECT_EQ(Read(Sent(27).back(), 74, 2), 2u) << "an empty description goes as one space";
        }
    }
}

// Marked as an update, a save with no blueprint confirmed since the entry goes as a new one; the UI's UTF-8
// name reaches the packet decoded.
TEST_F(BlueprintTest, AnUpdateWithoutABlueprintIsNewAndNamesAreDecodedFromUTF8)
{
    EnterSettled();
    Place(100);
    manager->saveBlueprint(SaveArgs("Caf\xc3\xa9 Tower", "\xc3\xa9t\xc3\xa9", false));
    ASSERT_EQ(Sent(27).size(), 1u);
    const std::vector<uint8_t> packet = Sent(27)[0];
    EXPECT_EQ(Read(packet, 55, 8), 0u) << "previousBlueprintId";
    EXPECT_EQ(Read(packet, 27, 4), 1u);
    EXPECT_EQ(Read(packet, 72, 2), 20u);
    EXPECT_EQ(Units(packet, 108, 20), u"Caf\u00e9 Tower");
    EXPECT_EQ(Units(packet, 128, 6), u"\u00e9t\u00e9");
}

// "isNew" is read as the movie's boolean: a number above 0 counts as true, anything else as false.
TEST_F(BlueprintTest, IsNewTakesANumberAboveZeroAsTrue)
{
    struct Case
    {
        const char* name;
        double number;
        bool isNew;
    };
    const Case cases[] = {{"1", 1.0, true}, {"0.5", 0.5, true}, {"0", 0.0, false}, {"-1", -1.0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        saver().reset();
        EnterSettled();
        Place(100);
        manager->saveBlueprint(SaveArgs("Tower", "d"));
        AnswerSave(saver().GetPendingSaveId(), 4242, 0, 0);
        ASSERT_EQ(saver().GetLastBlueprint().id, 4242u);
        packets.clear();
        Place(100);
        GFxValue args = SaveArgs("Tower", "d");
        args.GetOrCreateMember("isNew").SetNumber(c.number);
        manager->saveBlueprint(args);
        ASSERT_EQ(Sent(27).size(), 1u);
        EXPECT_EQ(Read(Sent(27)[0], 55, 8), c.isNew ? 0u : 4242u) << "previousBlueprintId";
        saver().reset();
        manager->clearScene(true);
    }
}

// Each result code's text by the save kind, shown until the next tip; kind 1 is silent; codes of 8 and up
// show nothing but still end the wait and delete the copy; an answer for another request is ignored.
TEST_F(BlueprintTest, AnswersShowTheirTextsAndKeepOrDropTheCopy)
{
    EnterSettled();
    struct Case
    {
        int32_t kind;
        int32_t code;
        std::u16string text;
    };
    const Case cases[] = {
        {0, 0, u"BBB_YOU_HAVE_NEW_BLUEPRINT Tower"},
        {2, 0, u"Save succeeded Tower"},
        {0, 1, u"BBB_CREATE_FAILED BBB_COULD_NOT_BEGIN_TRANSACTION"},
        {0, 2, u"BBB_CREATE_FAILED BBB_COULD_NOT_SAVE_BP"},
        {0, 3, u"BBB_CREATE_FAILED BBB_COULD_NOT_END_TRANSACTION"},
        {3, 4, u"Save failed BBB_COULD_NOT_SAVE_FILES"},
        {3, 5, u"Save failed BBB_BAD_INPUT"},
        {3, 6, u"Save failed BBB_NOT_ENOUGH_BRICKS"},
        {0, 7, u"BBB_CREATE_FAILED BBB_SAVE_INVENTORY_FULL"},
        {0, 8, u""},
        {2, 1000, u""},
        {0, -1, u""},
        {1, 0, u""},
        {1, 3, u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " code " + std::to_string(c.code));
        saver().reset();
        Place(100);
        manager->saveBlueprint(SaveArgs("Tower", "d"));
        const KYNOBJID request = saver().GetPendingSaveId();
        const std::u16string copy = saver().GetTemporaryPath() + u".qbxml";
        ASSERT_TRUE(Exists(copy));
        tooltips.clear();
        AnswerSave(request + 1, 777, c.kind, c.code);
        EXPECT_EQ(saver().GetPendingSaveId(), request) << "an answer to another request changes nothing";
        EXPECT_TRUE(tooltips.empty());
        const KYNOBJID blueprint = 8000 + lastID;
        AnswerSave(request, blueprint, c.kind, c.code);
        EXPECT_EQ(saver().GetPendingSaveId(), 0u);
        EXPECT_EQ(TooltipTexts(), c.text.empty() ? std::vector<std::u16string>{} : std::vector{c.text});
        if (!tooltips.empty())
        {
            // Like every tip of the saver it stays until the next one replaces it.
            EXPECT_EQ(tooltips[0].milliseconds, 0.0);
        }
        EXPECT_FALSE(Exists(copy));
        const auto renamed = folder / "user" / std::to_string(blueprint) / "model.qbxml";
        EXPECT_EQ(std::filesystem::exists(renamed), c.code == 0);
        EXPECT_EQ(saver().GetLastBlueprint().id, c.code == 0 ? blueprint : 0u);
        EXPECT_EQ(manager->GetPlacedBricks().empty(), c.code == 0 && c.kind != 1)
            << "a new or updated blueprint empties the area";
        manager->clearScene(true);
    }
}

// A confirmed save moves its copy over an older file of the blueprint and empties the area with the bricks
// paid back to the bricks bag.
TEST_F(BlueprintTest, ASavedBlueprintReplacesItsOldFileAndRefundsTheArea)
{
    EnterSettled();
    Buy(3000);
    Buy(3001);
    ASSERT_EQ(manager->GetPlacedBricks().size(), 2u);
    EXPECT_TRUE(Bag(BBBManager::kBricksBag).empty());
    const auto target = folder / "user" / "4242" / "model.qbxml";
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target) << "old";
    manager->saveBlueprint(SaveArgs("Tower", "d"));
    AnswerSave(saver().GetPendingSaveId(), 4242, 0, 0);
    EXPECT_EQ(Contents(target), "saved model");
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_EQ(manager->GetUndoStack().UndoCount(), 0u);
    EXPECT_EQ(Bag(BBBManager::kBricksBag), (std::map<ZIM, uint32_t>{{13000, 1}, {13001, 1}}));
    EXPECT_TRUE(Bag(BBBManager::kBuildBag).empty());
}

// An explicit save and an autosave in a row each keep their own wait: the save's answer still renames its
// copy and shows its text, the autosave's answer touches neither.
TEST_F(BlueprintTest, ASaveAndAnAutosaveInARowKeepTheirOwnAnswers)
{
    EnterSettled();
    Place(100);
    manager->saveBlueprint(SaveArgs("Tower", "d"));
    const KYNOBJID save = saver().GetPendingSaveId();
    const std::u16string copy = saver().GetTemporaryPath() + u".qbxml";
    database->OwnScene().saved = "changed model";
    manager->takeAutosave();
    const KYNOBJID autosave = saver().GetPendingAutosaveId();
    ASSERT_NE(autosave, 0u);
    ASSERT_NE(autosave, save);
    EXPECT_EQ(saver().GetPendingSaveId(), save);

    tooltips.clear();
    AnswerSave(autosave, 6000, 1, 0);
    EXPECT_TRUE(Exists(copy)) << "the autosave's answer leaves the save's copy";
    EXPECT_TRUE(tooltips.empty());
    EXPECT_EQ(saver().GetLastBlueprint().id, 0u);
    EXPECT_FALSE(manager->GetPlacedBricks().empty());

    AnswerSave(save, 6001, 0, 0);
    EXPECT_FALSE(Exists(copy));
    EXPECT_EQ(Contents(folder / "user" / "6001" / "model.qbxml"), "saved model");
    EXPECT_EQ(TooltipTexts(), std::vector<std::u16string>{u"BBB_YOU_HAVE_NEW_BLUEPRINT Tower"});
    EXPECT_EQ(saver().GetLastBlueprint().id, 6001u);
    EXPECT_TRUE(manager->GetPlacedBricks().empty());

    // The other order: a failed autosave answer after the save's leaves the save's outcome.
    Place(100);
    manager->saveBlueprint(SaveArgs("Tower", "d", false));
    database->OwnScene().saved = "third model";
    manager->takeAutosave();
    AnswerSave(saver().GetPendingSaveId(), 6002, 2, 0);
    AnswerSave(saver().GetPendingAutosaveId(), 0, 1, 4);
    EXPECT_TRUE(std::filesystem::exists(folder / "user" / "6002" / "model.qbxml"));
    EXPECT_EQ(saver().GetLastBlueprint().id, 6002u);
}

// Message 2021 gives up the waiting save: its copy goes, a late answer is ignored; entering again forgets the
// blueprint, so the next save is new.
TEST_F(BlueprintTest, CancellingAndEnteringAgainForgetTheWaitingSave)
{
    EnterSettled();
    Place(100);
    EXPECT_FALSE(saver().cancelPendingSave()) << "nothing waits";
    manager->saveBlueprint(SaveArgs("Tower", "d"));
    const KYNOBJID request = saver().GetPendingSaveId();
    const std::u16string copy = saver().GetTemporaryPath() + u".qbxml";
    tooltips.clear();
    manager->CancelPendingSave();
    EXPECT_EQ(TooltipTexts(), std::vector<std::u16string>{u"BBB_SAVE_GAVE_UP"});
    EXPECT_FALSE(Exists(copy));
    tooltips.clear();
    AnswerSave(request, 7000, 0, 0);
    EXPECT_TRUE(tooltips.empty());
    EXPECT_EQ(saver().GetLastBlueprint().id, 0u);

    manager->saveBlueprint(SaveArgs("Tower", "d"));
    AnswerSave(saver().GetPendingSaveId(), 7001, 0, 0);
    EXPECT_EQ(saver().GetLastBlueprint().id, 7001u);
    Place(100);
    manager->saveBlueprint(SaveArgs("Tower", "d", false));
    const std::u16string waiting = saver().GetTemporaryPath() + u".qbxml";
    ASSERT_TRUE(Exists(waiting));
    manager->Deactivate(0);
    EnterSettled();
    EXPECT_FALSE(Exists(waiting)) << "the entry deletes the copy of a save still waiting";
    EXPECT_EQ(saver().GetPendingSaveId(), 0u);
    Place(100);
    manager->saveBlueprint(SaveArgs("Tower", "d", false));
    EXPECT_EQ(Read(Sent(27).back(), 55, 8), 0u) << "sent as a new blueprint";
}

// The autosave on the first frame once the stored one is in place, then every 300,000 ms across the clock's
// wrap, skipped while bricks are carried or a model file loads; an unchanged model sends nothing.
TEST_F(BlueprintTest, AutosavesOnEntryAndEveryFiveMinutes)
{
    Enter();
    manager->Frame(10, 0.016f);
    EXPECT_TRUE(Sent(27).empty()) << "not while the stored autosave loads";
    AnswerAutosave(false, {});
    Place(100);
    const uint32_t start = 0xFFFFFFFFu - 400000u;
    manager->Frame(start, 0.016f);
    ASSERT_EQ(Sent(27).size(), 1u) << "the first frame after the entry";
    auto changed = [this, n = 0]() mutable { database->OwnScene().saved = "model " + std::to_string(++n); };
    changed();
    manager->Frame(start + 299999u, 0.016f);
    EXPECT_EQ(Sent(27).size(), 1u);
    manager->Frame(start + 300000u, 0.016f);
    EXPECT_EQ(Sent(27).size(), 2u);
    changed();
    manager->Frame(start + 600000u, 0.016f);
    EXPECT_EQ(Sent(27).size(), 3u) << "after the clock wrapped";
    changed();
    manager->Frame(start + 600001u, 0.016f);
    EXPECT_EQ(Sent(27).size(), 3u) << "not again until five minutes later";

    manager->putBrickOnClickStick(100);
    manager->Frame(start + 900000u, 0.016f);
    EXPECT_EQ(Sent(27).size(), 3u) << "not while bricks are carried";
    manager->returnClickStickContent();
    manager->SetPendingLoads(1);
    manager->Frame(start + 900001u, 0.016f);
    EXPECT_EQ(Sent(27).size(), 3u) << "not while a model file loads";
    manager->SetPendingLoads(0);
    manager->Frame(start + 900002u, 0.016f);
    EXPECT_EQ(Sent(27).size(), 4u);
    manager->Frame(start + 1200002u, 0.016f);
    EXPECT_EQ(Sent(27).size(), 4u) << "the model did not change";
}

// Leaving before the stored autosave came back sends nothing, so the stored model is not replaced by the
// empty scene; once it came back, leaving autosaves a changed model.
TEST_F(BlueprintTest, LeavingBeforeTheAutosaveCameBackSendsNothing)
{
    Enter();
    Place(100);
    manager->Deactivate(0);
    EXPECT_TRUE(Sent(27).empty());
    Enter();
    manager->Deactivate(0);
    EXPECT_TRUE(Sent(27).empty()) << "a second exit before the answer";
    EXPECT_FALSE(manager->IsAutosaveSettled());
    Enter();
    EXPECT_EQ(Sent(28).size(), 3u);
    AnswerAutosave(false, {});
    AnswerAutosave(false, {});
    EXPECT_FALSE(manager->IsAutosaveSettled()) << "answers to the earlier entries' requests";
    AnswerAutosave(false, {});
    EXPECT_TRUE(manager->IsAutosaveSettled());
    Place(100);
    manager->Deactivate(0);
    EXPECT_EQ(Sent(27).size(), 1u);
    EXPECT_EQ(Read(Sent(27)[0], 7, 4), 1u) << "an autosave";
}

// Answers shorter than their fields are refused, whatever the cut, without reading past them.
TEST_F(BlueprintTest, EveryTruncatedSaveAnswerIsDropped)
{
    EnterSettled();
    Place(100);
    manager->saveBlueprint(SaveArgs("Tower", "d"));
    const KYNOBJID request = saver().GetPendingSaveId();
    const std::vector<uint8_t> whole = SaveAnswer(request, 5555, 0, 0);
    for (size_t length = 0; length < whole.size(); ++length)
    {
        SCOPED_TRACE(length);
        // Each cut in a buffer of exactly its length, so that a read past it is caught.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        manager->HandleSaveResponse(length == 0 ? nullptr : cut.data(), static_cast<uint32_t>(length));
        EXPECT_EQ(saver().GetPendingSaveId(), request);
    }
    manager->HandleSaveResponse(whole.data(), static_cast<uint32_t>(whole.size()));
    EXPECT_EQ(saver().GetPendingSaveId(), 0u);
}

// Message 2022 writes the scene's physics as "wilt.hkx" beside the program; nothing without bricks.
TEST_F(BlueprintTest, DumpsNothingWithoutBricks)
{
    EnterSettled();
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    manager->dumpBrickPhysics();
    EXPECT_FALSE(std::filesystem::exists(folder / "wilt.hkx"));
    std::filesystem::current_path(previous);
}

// A name too long for its length field is not sent, and the save does not wait for an answer that cannot
// come.
TEST_F(BlueprintTest, ARequestTooLongToSendDoesNotWait)
{
    EnterSettled();
    Place(100);
    const std::string name(40000, 'n');
    manager->saveBlueprint(SaveArgs(name.c_str(), "d"));
    EXPECT_TRUE(Sent(27).empty());
    EXPECT_EQ(saver().GetPendingSaveId(), 0u);
    manager->saveBlueprint(SaveArgs("Tower", "d"));
    EXPECT_EQ(Sent(27).size(), 1u);
}

// A model copy the disk cannot hold: the server is not asked to keep the blueprint, the player is told that
// nothing was saved, the model stays in the area, and the blueprint's old model file stays with no copy or
// temporary file left.
TEST_F(BlueprintTest, ACopyTheDiskCannotHoldSendsNothingAndTellsThePlayer)
{
    EnterSettled();
    Place(100);
    const auto target = folder / "user" / "4242" / "model.qbxml";
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target) << "old model";
    database->OwnScene().saved = std::string(200000, 'm');
    const bool told = KynKillHarness::SaveOnFullDisk(
        [&](int)
        {
            tooltips.clear();
            manager->saveBlueprint(SaveArgs("Tower", "d"));
            return Sent(27).empty() && saver().GetPendingSaveId() == 0 &&
                   !manager->GetPlacedBricks().empty() &&
                   TooltipTexts() ==
                       std::vector<std::u16string>{u"BBB_SAVING_BLUEPRINT",
                                                   u"BBB_CREATE_FAILED BBB_COULD_NOT_SAVE_FILES"};
        },
        0, 4096);
    EXPECT_TRUE(told) << "no request, no waiting save, the area kept and the failure shown";
    EXPECT_EQ(Contents(target), "old model");
    EXPECT_EQ(KynKillHarness::Leftovers(folder.string()), "");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "BrickModels"))
    {
        ADD_FAILURE() << "left " << entry.path();
    }
}

// A confirmed save whose copy cannot take the blueprint's file name: the player is told that the files were
// not saved (by the save's kind), the model stays in the area and the copy goes.
TEST_F(BlueprintTest, AConfirmedSaveWhoseCopyCannotMoveTellsThePlayerAndKeepsTheArea)
{
    EnterSettled();
    const std::pair<int32_t, std::u16string> kinds[] = {{0, u"BBB_CREATE_FAILED BBB_COULD_NOT_SAVE_FILES"},
                                                        {2, u"Save failed BBB_COULD_NOT_SAVE_FILES"}};
    for (const auto& [kind, text] : kinds)
    {
        SCOPED_TRACE(kind);
        Place(100);
        const KYNOBJID blueprint = 4300 + static_cast<KYNOBJID>(kind);
        // A folder stands where the model file goes.
        const auto target = folder / "user" / std::to_string(blueprint) / "model.qbxml";
        std::filesystem::create_directories(target / "taken");
        manager->saveBlueprint(SaveArgs("Tower", "d"));
        const std::u16string copy = saver().GetTemporaryPath() + u".qbxml";
        ASSERT_TRUE(Exists(copy));
        tooltips.clear();
        AnswerSave(saver().GetPendingSaveId(), blueprint, kind, 0);
        EXPECT_EQ(TooltipTexts(), std::vector<std::u16string>{text});
        EXPECT_FALSE(manager->GetPlacedBricks().empty()) << "the model stays, to be saved again";
        EXPECT_FALSE(Exists(copy));
        EXPECT_TRUE(std::filesystem::is_directory(target / "taken"));
        EXPECT_EQ(saver().GetPendingSaveId(), 0u);
        manager->clearScene(true);
    }
}

// Saves killed at any moment, from the UI's save to the move the server's answer makes: the blueprint's model
// file is the old one or one whole model.
TEST_F(BlueprintTest, AKilledSaveLeavesTheBlueprintsModelFileWhole)
{
    EnterSettled();
    const auto target = folder / "user" / "4242" / "model.qbxml";
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target) << "old model";
    const std::string models[2] = {KynKillHarness::Version(0, 150000), KynKillHarness::Version(1, 210000)};
    KynKillHarness harness;
    harness.kills = 60;
    harness.maxDelayMicroseconds = 20000;
    const std::string problem = harness.Run(
        [&](int version)
        {
            Place(100);
            database->OwnScene().saved = models[version];
            manager->saveBlueprint(SaveArgs("Tower", "d"));
            AnswerSave(saver().GetPendingSaveId(), 4242, 0, 0);
            return Contents(target) == models[version];
        },
        [&] {
            return KynKillHarness::CheckWhole(target.string(), {"old model", models[0], models[1]});
        });
    EXPECT_EQ(problem, "");
}
