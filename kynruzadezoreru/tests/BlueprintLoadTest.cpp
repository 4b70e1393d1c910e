#include "BlueprintFixture.h"

#include "kynruzadezoreru/BBBMsg2013.h"

#include "client/KYNTranslator.h"

namespace
{
// The build manager with a stored model "model" of three paid bricks, the module "module" of two, and the
// confirmation boxes and UI services it sends kept.
class BlueprintLoadTest : public BlueprintTest
{
protected:
    BlueprintLoadTest()
    {
        database->OwnScene().loadable["model"] = {EditBrick(3000), EditBrick(3001, 1.0f), EditBrick(3000, 2.0f)};
        database->AddModule("module", {EditBrick(3001), EditBrick(3001, 1.0f)});
        ui.onMessage = [this, before = ui.onMessage](BaseMessage& message)
        {
            before(message);
            if (message.msgID == UISendMessage::kID)
            {
                auto& send = static_cast<UISendMessage&>(message);
                if (std::string(send.name.GetString()) == "ToggleConfirmationBox")
                {
                    boxes.push_back(send.args);
                }
            }
        };
        // Template 13000 + n is the brick item of design 3000 + n.
        bbb.Answer<BBBMsg2013>(
            [](BBBMsg2013& design)
            {
                design.brickID = design.objectID >= 13000 ? design.objectID - 10000 : -1;
                return true;
            });
    }

    void Confirm(const GFxValue& itemID)
    {
        GFxValue args;
        args.SetObject();
        args.GetOrCreateMember("itemID") = itemID;
        manager->OnConfirmLoadItem(args);
    }
    static GFxValue Text(const char* text)
    {
        GFxValue value;
        value.SetString(text);
        return value;
    }
    void AnswerItem(bool success, KYNOBJID item)
    {
        const std::vector<uint8_t> packet = ItemAnswer(success, item);
        manager->HandleItemLoadResponse(packet.data(), static_cast<uint32_t>(packet.size()));
    }
    // Completes the last model file request with the bytes (none: the file could not be had).
    void CompleteFile(const std::optional<std::string>& bytes)
    {
        const std::vector<ResMgrRequestResourceMsg> files = UserFileRequests();
        ASSERT_FALSE(files.empty());
        ResMgrRequestResourceMsg done = files.back();
        ASSERT_NE(done.completion, nullptr);
        if (bytes.has_value())
        {
            done.fileData = new ResMgrFileData(std::vector<uint8_t>(bytes->begin(), bytes->end()));
        }
        done.completion(&done);
    }
    std::vector<ResMgrRequestResourceMsg> UserFileRequests() const
    {
        std::vector<ResMgrRequestResourceMsg> found;
        for (const ResMgrRequestResourceMsg& request : requests)
        {
            if (request.resourceKind == ResMgrRequestResourceMsg::kKindUserFile)
            {
                found.push_back(request);
            }
        }
        return found;
    }

    std::vector<GFxValue> boxes;
};
} // namespace

// Entering asks for the stored model (packet 28, seven bytes) and puts it back into the scene; an unchanged
// model is not sent back.
TEST_F(BlueprintLoadTest, TheStoredAutosaveComesBackOnEntry)
{
    Enter();
    ASSERT_EQ(Sent(28).size(), 1u);
    EXPECT_EQ(Sent(28)[0], (std::vector<uint8_t>{4, 0, 28, 0, 0, 0, 0}));
    ASSERT_FALSE(tooltips.empty());
    EXPECT_EQ(tooltips.back().text, u"BBB_LOADING_AUTOSAVE");
    EXPECT_EQ(tooltips.back().milliseconds, 0.0);
    EXPECT_EQ(manager->GetPendingLoads(), 1);
    tooltips.clear();
    AnswerAutosave(true, Compressed("model"));
    EXPECT_EQ(manager->GetPlacedBricks().size(), 3u);
    EXPECT_EQ(manager->GetModelLoaded(), 2);
    EXPECT_EQ(manager->GetPendingLoads(), 0);
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].text, u"BBB_LOADING_AUTOSAVE_DONE");
    EXPECT_EQ(tooltips[0].milliseconds, 5000.0);
    EXPECT_TRUE(inventory.moves.empty()) << "a loaded model's bricks are not charged";
    manager->Frame(100, 0.016f);
    EXPECT_TRUE(Sent(27).empty()) << "the model as loaded is the last autosave";
}

// Found 0, an empty model, corrupt data, data longer than the packet, data that inflates past the cap and an
// answer after leaving, each with what it leaves in the scene and shows. Found 0 brings nothing back and no
// tip follows.
TEST_F(BlueprintLoadTest, AutosaveAnswersTheirTextsAndWhatTheyLeave)
{
    std::vector<uint8_t> huge(BlueprintBytes::kMaxModelBytes + 1, 'x');
    const std::vector<uint8_t> bomb = CompressChunked(huge.data(), huge.size());
    huge.clear();
    std::vector<uint8_t> pastTheEnd = AutosaveAnswer(true, Compressed("model"));
    pastTheEnd.resize(pastTheEnd.size() - 1);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> packet;
        bool leaveFirst;
        const char16_t* text;
        double milliseconds;
        bool emptied;
        bool tipTakenDown;
    };
    const Case cases[] = {
        {"nothing stored", AutosaveAnswer(false, Compressed("model")), false, nullptr, 0.0, false, true},
        {"an empty model", AutosaveAnswer(true, {}), false, u"BBB_LOADING_AUTOSAVE_DONE", 5000.0, true,
         false},
        {"data that does not inflate", AutosaveAnswer(true, {1, 2, 3, 4, 5, 6, 7, 8}), false,
         u"BBB_AUTOSAVE_CORRUPT", 0.0, true, false},
        {"data past the packet", pastTheEnd, false, u"BBB_AUTOSAVE_CORRUPT", 0.0, true, false},
        {"data past the cap", AutosaveAnswer(true, bomb), false, u"BBB_AUTOSAVE_CORRUPT", 0.0, true, false},
        {"after leaving", AutosaveAnswer(true, Compressed("model")), true, nullptr, 0.0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter();
        Buy(3000);
        manager->SetPendingItem(4444, BBBManager::kBricksBag);
        const B3Brick::Set before = manager->GetPlacedBricks();
        if (c.leaveFirst)
        {
            manager->Deactivate(0);
        }
        tooltips.clear();
        manager->HandleAutosaveLoadResponse(c.packet.data(), static_cast<uint32_t>(c.packet.size()));
        EXPECT_EQ(manager->GetPendingLoads(), 0);
        if (c.text == nullptr)
        {
            if (c.tipTakenDown)
            {
                ASSERT_EQ(tooltips.size(), 1u);
                EXPECT_FALSE(tooltips[0].shown) << "the loading tip goes";
            }
            else
            {
                EXPECT_TRUE(tooltips.empty());
            }
            EXPECT_EQ(manager->GetPendingItem(), 4444u) << "the pending item waits";
        }
        else
        {
            ASSERT_EQ(tooltips.size(), 1u);
            EXPECT_TRUE(tooltips[0].shown);
            EXPECT_EQ(tooltips[0].text, c.text);
            EXPECT_EQ(tooltips[0].milliseconds, c.milliseconds);
            EXPECT_EQ(manager->GetPendingItem(), 0u);
        }
        if (c.emptied)
        {
            EXPECT_TRUE(manager->GetPlacedBricks().empty());
            EXPECT_EQ(Bag(BBBManager::kBricksBag), (std::map<ZIM, uint32_t>{{13000, 1}})) << "refunded";
            EXPECT_TRUE(manager->IsAutosaveSettled());
        }
        else if (!c.leaveFirst)
        {
            EXPECT_EQ(manager->GetPlacedBricks(), before);
        }
        if (manager->IsActive())
        {
            manager->clearScene(true);
            manager->Deactivate(1);
        }
        inventory.items.clear();
        manager->SetPendingItem(0, BBBManager::kEmptyPendingItemType);
    }
}

// Every cut of an autosave answer is refused without reading past it: too short for its fields it is dropped
// (no autosave follows, as the stored model was not seen), cut inside its data it counts as corrupt.
TEST_F(BlueprintLoadTest, EveryTruncatedAutosaveAnswerIsRefused)
{
    const std::vector<uint8_t> whole = AutosaveAnswer(true, Compressed("model"));
    for (size_t length = 0; length < whole.size(); ++length)
    {
        SCOPED_TRACE(length);
        Enter();
        tooltips.clear();
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        manager->HandleAutosaveLoadResponse(length == 0 ? nullptr : cut.data(),
                                            static_cast<uint32_t>(length));
        EXPECT_TRUE(manager->GetPlacedBricks().empty());
        if (length < 12)
        {
            EXPECT_TRUE(tooltips.empty());
            EXPECT_FALSE(manager->IsAutosaveSettled());
        }
        else
        {
            ASSERT_EQ(tooltips.size(), 1u);
            EXPECT_EQ(tooltips[0].text, u"BBB_AUTOSAVE_CORRUPT");
        }
        manager->Deactivate(1);
    }
}

// The item stored while the autosave loads is used once it is in place, with its bag.
TEST_F(BlueprintLoadTest, ThePendingItemIsUsedOnceAfterTheAutosave)
{
    Enter();
    const KYNOBJID item = inventory.Add(BBBManager::kBricksBag, 13001, 2);
    manager->SetPendingItem(item, BBBManager::kBricksBag);
    AnswerAutosave(true, Compressed("model"));
    EXPECT_EQ(manager->GetConnectivity().GetHeldBricks().size(), 1u) << "its brick is carried";
    EXPECT_EQ(Bag(BBBManager::kBuildBag), (std::map<ZIM, uint32_t>{{13001, 1}}));
    EXPECT_EQ(manager->GetPendingItem(), 0u);
    EXPECT_EQ(manager->GetPendingItemType(), BBBManager::kEmptyPendingItemType);
}

// A model item: the box asks first; a confirmation fetches the file ahead and asks the server (packet 29);
// the server's yes loads the file onto the click stick.
TEST_F(BlueprintLoadTest, AModelItemIsConfirmedAskedForAndCarried)
{
    EnterSettled();
    const KYNOBJID item = 0x8000000000000123ull;
    manager->loadItem(item, u"brickModels\\x\u00e9.qbxml");
    ASSERT_EQ(boxes.size(), 1u);
    GFxValue box = boxes[0];
    EXPECT_STREQ(box.GetMember("dialog").GetString(),
                 "Loading your model will break your model apart. Do you really want to load?");
    EXPECT_STREQ(box.GetMember("confirmCB").GetString(), "FreeBuild_ConfirmLoadItem");
    EXPECT_STREQ(box.GetMember("cancelCB").GetString(), "FreeBuild_CancelLoadItem");
    EXPECT_FALSE(box.GetMember("isGameObjMsg").GetBool());
    EXPECT_STREQ(box.GetMember("itemID").GetString(), "-9223372036854775517");
    EXPECT_TRUE(box.GetMember("visible").GetBool());

    for (const char* refused : {"", "abc", "123x", "99", "-9223372036854775517 "})
    {
        SCOPED_TRACE(refused);
        Confirm(Text(refused));
    }
    GFxValue number;
    number.SetNumber(-9223372036854775517.0);
    Confirm(number);
    EXPECT_TRUE(Sent(29).empty()) << "only the offered item's id as text";
    EXPECT_TRUE(UserFileRequests().empty());

    tooltips.clear();
    Confirm(Text("-9223372036854775517"));
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].text, u"BBB_LOADING_BLUEPRINT");
    ASSERT_EQ(UserFileRequests().size(), 1u);
    const ResMgrRequestResourceMsg ahead = UserFileRequests()[0];
    EXPECT_EQ(ahead.fileName, "brickModels\\x\xe9.qbxml") << "narrowed to its low bytes";
    EXPECT_EQ(ahead.completion, nullptr);
    EXPECT_EQ(ahead.loadThroughRenderer, 1);
    ASSERT_EQ(Sent(29).size(), 1u);
    EXPECT_EQ(Sent(29)[0], (std::vector<uint8_t>{4, 0, 29, 0, 0, 0, 0, 0x23, 0x01, 0, 0, 0, 0, 0, 0x80}));

    AnswerItem(false, item);
    AnswerItem(true, 99);
    EXPECT_EQ(UserFileRequests().size(), 1u) << "a refusal or an item never offered asks for nothing";
    AnswerItem(true, item);
    ASSERT_EQ(UserFileRequests().size(), 2u);
    EXPECT_NE(UserFileRequests()[1].completion, nullptr);
    EXPECT_EQ(manager->GetPendingLoads(), 1);
    tooltips.clear();
    CompleteFile("module");
    EXPECT_EQ(manager->GetPendingLoads(), 0);
    EXPECT_EQ(manager->GetConnectivity().GetHeldBricks().size(), 2u);
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_EQ(manager->GetModelLoaded(), 1);
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].text, u"BBB_BLUEPRINT_LOADED");
    EXPECT_EQ(tooltips[0].milliseconds, 5000.0);
    // The item's bricks ride the click stick, so the count is done at once; after an item the done text
    // stays until the next tip (only the autosave's goes after five seconds).
    tooltips.clear();
    manager->updateLoadMessage();
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].text, u"BBB_LOADING_BRICKSDONE");
    EXPECT_EQ(tooltips[0].milliseconds, 0.0);
    EXPECT_EQ(manager->GetModelLoaded(), 0);

    manager->returnClickStickContent();
    AnswerItem(true, item);
    tooltips.clear();
    CompleteFile(std::nullopt);
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].text, u"BBB_ERROR_LOADING_BLUEPRINT");
    EXPECT_EQ(tooltips[0].milliseconds, 0.0);
    EXPECT_TRUE(manager->GetConnectivity().GetHeldBricks().empty());
}

// A model item loaded while the stored autosave is on its way keeps the autosave: the autosave's answer is
// applied when it comes, and the item's file still reaches the click stick.
TEST_F(BlueprintLoadTest, AModelItemDuringTheAutosaveLoadKeepsTheAutosave)
{
    Enter();
    const KYNOBJID item = 77777;
    manager->loadItem(item, u"brickModels\\m.qbxml");
    Confirm(Text("77777"));
    AnswerItem(true, item);
    EXPECT_EQ(manager->GetPendingLoads(), 2);
    AnswerAutosave(true, Compressed("model"));
    EXPECT_EQ(manager->GetPlacedBricks().size(), 3u) << "the autosave answer is applied";
    EXPECT_EQ(manager->GetModelLoaded(), 2);
    EXPECT_TRUE(manager->IsAutosaveSettled());
    CompleteFile("module");
    EXPECT_EQ(manager->GetPendingLoads(), 0);
    EXPECT_EQ(manager->GetConnectivity().GetHeldBricks().size(), 2u);
    EXPECT_EQ(manager->GetPlacedBricks().size(), 3u);
}

// The bricks still waiting for their models are counted down, then the done text shows for 5 s after the
// autosave.
TEST_F(BlueprintLoadTest, TheLoadMessageCountsTheBricksDown)
{
    GetKYNTranslator().LoadLocaleFile(u"fixtures/blueprint_locale.xml", u"en_US");
    Enter();
    AnswerAutosave(true, Compressed("model"));
    const size_t first = answered;
    tooltips.clear();
    for (size_t given = 0; given <= 3; ++given)
    {
        if (given > 0)
        {
            // One more brick's model arrives.
            ResMgrRequestResourceMsg done = requests[first + given - 1];
            const NiNodePtr model = TriangleModel(1);
            done.model = model.data();
            done.completion(&done);
        }
        manager->updateLoadMessage();
    }
    ASSERT_EQ(tooltips.size(), 4u);
    // The phrase is filled as a format: "%i" takes the count, "%%" is one "%", a "%s" with no value stays.
    EXPECT_EQ(tooltips[0].text, u"Loading bricks: 3 left (%s, 100%)");
    EXPECT_EQ(tooltips[1].text, u"Loading bricks: 2 left (%s, 100%)");
    EXPECT_EQ(tooltips[2].text, u"Loading bricks: 1 left (%s, 100%)");
    EXPECT_EQ(tooltips[3].text, u"BBB_LOADING_BRICKSDONE");
    EXPECT_EQ(tooltips[3].milliseconds, 5000.0);
    EXPECT_EQ(manager->GetModelLoaded(), 0);
    answered = requests.size();
}
