/*
 * Exercises how a render component picks, creates, replaces and removes the icon objects above its
 * owner. The fixture answers the messages meant for the resource manager and the UI and only
 * records them, so a load yields an ID but no object. Where an icon has to react, the test enters
 * an object under that same ID, which logs the scalings it receives. Tests then feed the owner
 * requests, scope changes, elapsed time or finished scalings, and compare the recorded loads,
 * minimap updates and scalings.
 */
#include "OverheadWorld.h"

#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIMsg14123.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetObjectScale.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/TimedScaleFinished.h"

#include <algorithm>
#include <set>

namespace
{
// The recording vectors fill from construction on, so entries from an owner's arrival are already
// in them when a test makes its first request. A test that wants only later entries clears them or
// looks at the last one.
class ObjectIconsTest : public OverheadWorld
{
protected:
    // What the resource manager was asked to create.
    struct IconLoad
    {
        // IconLoad is filled by position in the constructor's handler, so the order of these
        // fields must match the list given to push_back there.
        KYNOBJID objectID;
        KYNOBJID spawnerID;
        ZIM templateID;
        NiPoint3 position;
        float scale;
        int32_t color;
        bool overheadIcon;
        std::vector<std::u16string> keys;
        KynNameValue configData;
    };

    ObjectIconsTest()
    {
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                // The names are kept apart from the values so that a test can compare the complete
                // set of keys and notice an extra or a missing one.
                std::vector<std::u16string> keys;
                for (const auto& entry : load.configData.GetEntries())
                {
                    keys.push_back(entry.first);
                }
                loads.push_back({load.objectID, load.spawnerID, load.templateID, load.position, load.scale,
                                 load.color, load.overheadIcon, keys, load.configData});
                // Returning true reports the load as handled although no object exists; the
                // component goes on with the ID it put in the message.
                return true;
            });
        ui.Answer<UIMsg14123>(
            [this](UIMsg14123& minimap)
            {
                minimaps.push_back({minimap.iconState, minimap.type, minimap.templateID});
                return true;
            });
    }

    // An owner at (1, 2, 3) of the template, in the world (which sends AddedtoWorld).
    KYNBaseRenderComponent& Owner(KYNOBJID id, ZIM ownerTemplate)
    {
        // The template reaches the new object through the fixture's templateID, so it has to be
        // set before Renderer runs. It goes back to -1 afterwards so that objects made later do
        // not take it over.
        templateID = ownerTemplate;
        KynNameValue configData;
        // This name turns up in the text of the icon map warnings, which the tests match word for
        // word.
        configData.SetWString(u"name", u"Vendor");
        KYNBaseRenderComponent& renderer = Renderer(id, {}, configData, AnsweringFromTraits());
        templateID = -1;
        return renderer;
    }

    // Counts captured lines of level 3, the level the tests also pass to Contains. It covers
    // everything since the last Clear, so clear the capture first when an exact number matters.
    static long Warnings()
    {
        const auto& lines = LogCapture::Get().lines;
        return std::count_if(lines.begin(), lines.end(), [](const auto& line) { return line.first == 3; });
    }

    // Sets only the mode and the state; every override and iconOff keep their defaults until the
    // test changes them. The mode serves as the key of the icon records: Request(1, 69) is stored
    // under GetIconRecords()[1].
    static KYNBaseRenderComponent::IconRequest Request(int32_t mode, int32_t state)
    {
        KYNBaseRenderComponent::IconRequest request;
        request.iconMode = mode;
        request.iconState = state;
        return request;
    }

    // An icon object in the world that says it is one and records its scalings.
    void IconObject(KYNOBJID id)
    {
        // Both are static so that the pointers handed to Enter stay valid after this function
        // returns.
        static const HasComponentType has;
        static const SetObjectScale scale;
        Enter(id, "icon" + std::to_string(id), {&has, &scale});
        // Enter has to come first, because it puts the component under this ID.
        components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == HasComponentType::kID)
            {
                auto& asked = static_cast<HasComponentType&>(message);
                // Only type 33 is confirmed, so the object passes as an icon and as nothing else.
                asked.bHasComponent = asked.iComponent == 33;
            }
            else
            {
                // Whatever is not HasComponentType is cast to SetObjectScale without a check.
                // Adding a third message to the list given to Enter needs its own branch here.
                const auto& scaled = static_cast<SetObjectScale&>(message);
                scalings.push_back(
                    {id, scaled.scale, scaled.scalingTime, scaled.callbackIDForScalingFinished});
            }
            return true;
        };
    }

    struct Minimap
    {
        // Three neighbouring fields of one type, filled by position: state, type, template. A
        // swapped pair would compile and show up only as a failed comparison.
        int32_t iconState, type, templateID;
        bool operator==(const Minimap&) const = default;
    };
    // One scaling order as the icon received it: {first, 0.0001f, 0.1f, 40} means that icon first
    // goes to scale 0.0001 in a time of 0.1 and that object 40 is named for the callback.
    struct Scaling
    {
        KYNOBJID icon;
        float scale, time;
        KYNOBJID callback;
        bool operator==(const Scaling&) const = default;
    };
    std::vector<IconLoad> loads;
    std::vector<Minimap> minimaps;
    std::vector<Scaling> scalings;
};

// Template 31 has faulty rows: one with state 0, one with icon 0 for state 72, and a repeated
// state 73. Each gives one warning, and only 73 with icon 1 remains in the map. Template 30 gives
// five entries, so building its map a second time gives five duplicate warnings.
TEST_F(ObjectIconsTest, TheIconMapWarnsOfZeroStatesZeroIdsAndDuplicates)
{
    LogCapture::Get().Clear();
    KYNBaseRenderComponent& broken = Owner(10, 31);
    EXPECT_EQ(broken.GetIconMap(), (std::map<int32_t, int32_t>{{73, 1}}));
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"'iconState' 0, in mapIcon table can never be set to zero, for Vendor, Parent ZIM: 31", 3));
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"'iconID' in mapIcon table can never be set to zero, for Vendor, Parent ZIM: 31, 'iconState': 72",
        3));
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Vendor, Parent ZIM: 31, cannot have two entries in the mapIcon table with 'iconState': 73", 3));
    EXPECT_EQ(Warnings(), 3);

    // A second arrival in the world reports every row again as a duplicate and changes nothing.
    KYNBaseRenderComponent& vendor = Owner(11, 30);
    EXPECT_EQ(vendor.GetIconMap().size(), 5u);
    LogCapture::Get().Clear();
    GameMsgWrapper<AddedtoWorld> again(11);
    Send(again);
    EXPECT_EQ(Warnings(), 5);
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Vendor, Parent ZIM: 30, cannot have two entries in the mapIcon table with 'iconState': 65", 3));
    // The count spans both owners and the repeated arrival, so arriving again must not create the
    // icon a second time.
    EXPECT_EQ(loads.size(), 1u);
}

// The owner has no template, which shows that reading an icon by its ID does not depend on an icon
// map. Icon 3 lies exactly on the scale limit of 0.05 and still counts as valid. Icon 9 is invalid
// without any log line, unlike icons 2 and 4, whose bad column is named.
TEST_F(ObjectIconsTest, IconRowsAreCheckedColumnByColumn)
{
    KYNBaseRenderComponent& vendor = Owner(20, -1);
    struct Case
    {
        int32_t iconID;
        bool valid;
        const char16_t* warning;
    };
    const Case cases[] = {
        {1, true, nullptr},
        {2, false, u"'scale' info, for Icon ID: 2 in NpcIcon table, must be greater than 0.05."},
        {3, true, nullptr},
        {4, false, u"'color' info: 0, for Icon ID: 4 in NpcIcon table, is invalid."},
        {9, false, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture::Get().Clear();
        const NpcIconRecord icon = vendor.LoadIconFromIconID(c.iconID);
        EXPECT_EQ(icon.valid != 0, c.valid) << c.iconID;
        // Checks for silence at all levels, not just level 3, whenever no warning is expected.
        EXPECT_EQ(LogCapture::Get().lines.empty(), c.warning == nullptr) << c.iconID;
        if (c.warning != nullptr)
        {
            EXPECT_TRUE(LogCapture::Get().Contains(c.warning, 3)) << c.iconID;
        }
    }
    const NpcIconRecord first = vendor.LoadIconFromIconID(1);
    EXPECT_EQ(first.color, 2);
    EXPECT_EQ(first.offset, 4.5f);
    EXPECT_EQ(first.ZIM, 7059);
    EXPECT_FALSE(first.isClickable);
    EXPECT_TRUE(first.rotateToFace);
    EXPECT_FALSE(first.flag1);
    EXPECT_EQ(first.scale, 1.5f);
    EXPECT_EQ(vendor.LoadIconFromIconID(3).scale, 0.05f);
}

// The object starts at scale 0.0001 while the record keeps 1.5, the scale read from the icon's
// row, for growing later. The position holds only the vertical offset of 4.5 and not the owner's
// place at (1, 2, 3).
TEST_F(ObjectIconsTest, TheMapsIconIsMadeAtOnceAsATinyOverheadIconObject)
{
    traits.entity.maxHealth = 0.0f;
    KYNBaseRenderComponent& vendor = Owner(30, 30);
    ASSERT_EQ(loads.size(), 1u);
    const IconLoad& load = loads[0];
    EXPECT_NE(load.objectID, 0u);
    EXPECT_EQ(load.spawnerID, 30u);
    EXPECT_EQ(load.templateID, 7059);
    EXPECT_EQ(load.position, NiPoint3(0.0f, 4.5f, 0.0f));
    EXPECT_EQ(load.scale, 0.0001f);
    EXPECT_EQ(load.color, 2);
    EXPECT_TRUE(load.overheadIcon);
    // Compared as sets, so the order in which the component writes the keys does not matter.
    EXPECT_EQ(std::set<std::u16string>(load.keys.begin(), load.keys.end()),
              (std::set<std::u16string>{u"isClickable", u"rotateToFace", u"PickType", u"offset",
                                        u"offset_secondary", u"alwaysRotates", u"forceClickable",
                                        u"create_physics"}));
    EXPECT_FALSE(load.configData.GetBool(u"isClickable"));
    EXPECT_EQ(load.configData.GetInt32(u"PickType"), 2);
    EXPECT_EQ(load.configData.GetFloat(u"offset"), 4.5f);
    EXPECT_EQ(vendor.GetCurrentIconKey(), 0);
    EXPECT_TRUE(vendor.IsUpdatableForIconOnly());
    ASSERT_EQ(vendor.GetIconRecords().count(0), 1u);
    EXPECT_EQ(vendor.GetIconRecords()[0].objectID, load.objectID);
    EXPECT_EQ(vendor.GetIconRecords()[0].scale, 1.5f);
}

// Follows one key through default icon, overrides, repeats and scope changes, then does the same
// lookup with a map. A result of 0 means that no new object was requested.
TEST_F(ObjectIconsTest, RequestsTakeTheDefaultTheOverrideOrTheMapAndAnswerTheNewObject)
{
    KYNBaseRenderComponent& plain = Owner(40, -1);
    // State 69 without a row of the map: the default icon.
    const KYNOBJID first = plain.ProcessLoadIcon(Request(1, 69));
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].objectID, first);
    EXPECT_EQ(loads[0].templateID, 7058);
    EXPECT_EQ(loads[0].position.y, 5.0f);
    EXPECT_TRUE(loads[0].configData.GetBool(u"rotateToFace"));
    // 400 takes every override; the previous icon of the key shrinks away.
    KYNBaseRenderComponent::IconRequest custom = Request(1, 400);
    custom.overrideTemplate = 7060;
    custom.overrideAlwaysRotates = true;
    custom.overrideForceAlwaysClickable = true;
    custom.overrideVerticalOffset = 2.0f;
    custom.overrideScale = 0.5f;
    // The old icon must be in the world before the next request replaces it, or nothing would
    // record the order to shrink.
    IconObject(first);
    const KYNOBJID second = plain.ProcessLoadIcon(custom);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].templateID, 7060);
    EXPECT_EQ(loads[1].position.y, 2.0f);
    EXPECT_TRUE(loads[1].configData.GetBool(u"alwaysRotates"));
    EXPECT_TRUE(loads[1].configData.GetBool(u"forceClickable"));
    EXPECT_EQ(loads[1].color, 1);
    EXPECT_EQ(scalings, (std::vector<Scaling>{{first, 0.0001f, 0.1f, 40}}));
    EXPECT_EQ(plain.GetIconRecords()[1].objectID, second);
    EXPECT_EQ(plain.GetIconRecords()[1].scale, 0.5f);
    // The same state again, still in scope: nothing; once the object re-entered scope: made again, once.
    EXPECT_EQ(plain.ProcessLoadIcon(custom), 0u);
    // Entering scope again lets the unchanged state 400 through once. The request that uses this
    // up makes the third load, and the one after it returns 0 again.
    plain.OnEnterScope();
    EXPECT_NE(plain.ProcessLoadIcon(custom), 0u);
    EXPECT_EQ(plain.ProcessLoadIcon(custom), 0u);
    EXPECT_EQ(loads.size(), 3u);
    // A state the map does not have, with no map: nothing, no record.
    EXPECT_EQ(plain.ProcessLoadIcon(Request(2, 70)), 0u);
    EXPECT_EQ(plain.GetIconRecords().count(2), 0u);
    // Mode -1 is refused.
    LogCapture::Get().Clear();
    EXPECT_EQ(plain.ProcessLoadIcon(Request(-1, 69)), 0u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Invalid icon mode, -1", 3));

    // With a map: its rows, and a warning for a state it lacks.
    KYNBaseRenderComponent& vendor = Owner(41, 30);
    EXPECT_NE(vendor.ProcessLoadIcon(Request(1, 71)), 0u);
    EXPECT_EQ(loads.back().templateID, 7060);
    LogCapture::Get().Clear();
    EXPECT_EQ(vendor.ProcessLoadIcon(Request(2, 99)), 0u);
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Icon for Vendor, whose ZIM is: 30, with iconState 99 did not load properly.", 3));
    // State 70 also yields 0, but for another reason than 99: the map has it, and the icon row
    // behind it is refused.
    EXPECT_EQ(vendor.ProcessLoadIcon(Request(2, 70)), 0u);
}

// The owner becomes the controlled object and registers for overhead icon changes with minimap
// type 6, which is why 6 appears in each expected minimap entry.
TEST_F(ObjectIconsTest, OwnObjectStatesIconOffAndTheMinimap)
{
    KYNBaseRenderComponent& me = Owner(50, 30);
    GameMsgWrapper<SetActiveLocalCharacterID> local(0);
    local.msg.playerID = 50;
    iface.iSendMessage(&local);
    SetRegistrationForUIUpdate registration;
    registration.eEventType = UIUpdateEventType::OVERHEAD_ICON_CHANGE;
    registration.iMinimapObjType = 6;
    me.iSendMessage(registration);
    // Drops what arrival and registration recorded, so the emptiness checks below speak only for
    // the request with state 201.
    minimaps.clear();
    loads.clear();

    // 200-299 never shows on the controlled object: only the check timer is reset.
    me.UpdateIconState(1.0f);
    ASSERT_EQ(me.GetIconCheckTimer(), 1.0f);
    const auto before = me.GetIconRecords();
    EXPECT_EQ(me.ProcessLoadIcon(Request(0, 201)), 0u);
    EXPECT_EQ(me.GetIconCheckTimer(), 0.0f);
    EXPECT_EQ(me.GetIconRecords().size(), before.size());
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(minimaps.empty());

    // Mode 0 tells the minimap of the new icon's state and template.
    EXPECT_NE(me.ProcessLoadIcon(Request(0, 71)), 0u);
    EXPECT_EQ(minimaps, (std::vector<Minimap>{{71, 6, 7060}}));
    // Icon off for a key without an object: the state-0 path.
    KYNBaseRenderComponent::IconRequest off = Request(2, 71);
    off.iconOff = true;
    EXPECT_EQ(me.ProcessLoadIcon(off), 0u);
    EXPECT_EQ(minimaps.back(), (Minimap{0, 6, -1}));
    // Icon off for the shown state: the record goes and its object shrinks.
    const KYNOBJID shown = me.GetIconRecords()[0].objectID;
    IconObject(shown);
    // Only the mode changes; the request still carries state 71 and iconOff, which now match the
    // icon shown under key 0.
    off.iconMode = 0;
    EXPECT_EQ(me.ProcessLoadIcon(off), 0u);
    EXPECT_EQ(me.GetIconRecords().count(0), 0u);
    EXPECT_EQ(scalings, (std::vector<Scaling>{{shown, 0.0001f, 0.1f, 50}}));
}

TEST_F(ObjectIconsTest, EveryThreeSecondsTheCurrentIconIsAskedForAgain)
{
    KYNBaseRenderComponent& vendor = Owner(60, 30);
    // Key 1 with a state whose row is refused: no record, so the refresh tries again.
    EXPECT_EQ(vendor.ProcessLoadIcon(Request(1, 70)), 0u);
    LogCapture::Get().Clear();
    vendor.UpdateIconState(2.0f);
    EXPECT_TRUE(LogCapture::Get().lines.empty());
    vendor.UpdateIconState(1.5f);
    // The refresh asks with state 0 for a key without a record: nothing to make, nothing said.
    EXPECT_EQ(vendor.GetIconCheckTimer(), 0.0f);
    // A record in scope again is made anew by the refresh.
    EXPECT_NE(vendor.ProcessLoadIcon(Request(1, 71)), 0u);
    const size_t made = loads.size();
    vendor.UpdateIconState(3.0f);
    // A refresh does not rebuild an icon whose record is still in scope, so the number of loads
    // stays the same until OnEnterScope.
    EXPECT_EQ(loads.size(), made);
    vendor.OnEnterScope();
    vendor.UpdateIconState(3.0f);
    EXPECT_EQ(loads.size(), made + 1);
    // Without an icon map nothing is refreshed.
    KYNBaseRenderComponent& plain = Owner(61, -1);
    plain.ProcessLoadIcon(Request(0, 69));
    plain.UpdateIconState(4.0f);
    EXPECT_EQ(plain.GetIconCheckTimer(), 0.0f);
}

// Growing starts only once the icon object reports ready: to the full scale of 1.0 in 0.2, with
// the owner 70 named for the callback. When another icon is showing, the new one waits until that
// one has finished shrinking.
TEST_F(ObjectIconsTest, IconsGrowWhenReadyAndShrunkOnesAreDeleted)
{
    KYNBaseRenderComponent& plain = Owner(70, -1);
    const KYNOBJID first = plain.ProcessLoadIcon(Request(0, 69));
    IconObject(first);
    ChildRenderComponentReady ready;
    ready.childID = first;
    plain.iSendMessage(ready);
    EXPECT_EQ(scalings, (std::vector<Scaling>{{first, 1.0f, 0.2f, 70}}));
    EXPECT_EQ(plain.GetCurrentIconObject(), first);

    // A higher key's icon: the shown one shrinks first, and its end brings the new one in and deletes it.
    const KYNOBJID second = plain.ProcessLoadIcon(Request(1, 69));
    IconObject(second);
    ready.childID = second;
    plain.iSendMessage(ready);
    EXPECT_EQ(scalings.back(), (Scaling{first, 0.0001f, 0.1f, 70}));
    // Sent by hand, since the test object only notes its scalings and never carries them out. The
    // scale of 0.0001 is the one the shrinking was ordered with.
    TimedScaleFinished finished;
    finished.objIDScaled = first;
    finished.finishedScale = 0.0001f;
    plain.iSendMessage(finished);
    EXPECT_EQ(scalings.back(), (Scaling{second, 1.0f, 0.2f, 70}));
    // A frame runs before the shutdown events are counted, so that a deletion carried out with the
    // frame would be seen.
    RunFrame(0.1f);
    const std::string deleted = "icon" + std::to_string(first) + ":shutdown";
    EXPECT_EQ(std::count(events.begin(), events.end(), deleted), 0);
    // The first is still key 0's record; replacing it shrinks it, and its end deletes it.
    plain.ProcessLoadIcon(Request(0, 400));
    EXPECT_EQ(scalings.back(), (Scaling{first, 0.0001f, 0.1f, 70}));
    plain.iSendMessage(finished);
    RunFrame(0.1f);
    EXPECT_EQ(std::count(events.begin(), events.end(), deleted), 1);
}
} // namespace
