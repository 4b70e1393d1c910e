/*
 * Runs three kinds of timer by hand against the fixture's world and checks that none of them acts
 * on its component once the game object it was made for is gone. A test enters an object, builds a
 * timer for it, then calls timerCall or timerCancelled itself, so no real time has to pass.
 * Results are read from what the shared fixture collects: UI messages, ids of messages sent to the
 * server, the event list and the proxy count. Loops delete their object at the end of a pass
 * because the next pass enters the same id again.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/activities/KYNShootingGalleryComponent.h"
#include "kyngame/components/activities/ShootingGalleryStartTimer.h"
#include "kyngame/components/combat/KYNPlayerPetTamingComponent.h"
#include "kyngame/components/combat/MinigameBuildTimer.h"
#include "kyngame/components/inventory/ItemEquipTimer.h"
#include "kyngame/components/inventory/KYNItemComponent.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/NotifyTamingBuildSuccess.h"
#include "gamemessages/StartActivityTime.h"

#include <memory>

namespace
{
class RecordingItem : public KYNItemComponent
{
public:
    RecordingItem() : KYNItemComponent(1, 0, false, false) {}
    void EquipItemtoSlot() override { calls.push_back("equip"); }
    void UnequipItemFromSlot() override { calls.push_back("unequip"); }
    std::vector<std::string> calls;
};

class ProxyGuardedTimersTest : public GameObjWorldTest
{
protected:
    void Delete(KYNOBJID id)
    {
        DeleteObjectMsg remove;
        remove.objectID = id;
        iface.iSendMessage(&remove);
    }
    static constexpr KYNOBJID kBuilt = 31;
    static constexpr KYNOBJID kOwner = 32;
};

TEST_F(ProxyGuardedTimersTest, ABuildIsDecidedOnlyWhileActiveAndItsObjectExists)
{
    struct Case
    {
        // Two expectations per case: outcomes is what the HUD shows, notices is how many messages
        // reach the server. The cancelled case and the deleted case are both built with success
        // set, so their empty results come from the guard and not from a failed build.
        const char* name;
        bool success;
        bool cancel;
        bool deleteBuilt;
        std::vector<std::string> outcomes;
        size_t notices;
    };
    for (const Case& c : {Case{"success", true, false, false, {"success"}, 1},
                          Case{"failed", false, false, false, {"failed"}, 0},
                          Case{"minigame ended", true, true, false, {}, 0},
                          Case{"built object gone", true, false, true, {}, 0}})
    {
        Enter(kBuilt, "built");
        // Cleared after Enter, so that the list holds just what the timer causes.
        network.sentToServer.clear();
        // The outcome shows in the HUD: the taming window closes after a success, a failure without
        // imagination for another build says so.
        std::vector<std::string> outcomes;
        ui.onMessage = [&outcomes](BaseMessage& message)
        {
            if (message.msgID != UISendMessage::kID)
            {
                return;
            }
            const std::string name = static_cast<UISendMessage&>(message).name.GetString();
            if (name == "TogglePetTaming")
            {
                outcomes.push_back("success");
            }
            else if (name == "ToggleTooltip")
            {
                outcomes.push_back("failed");
            }
        };
        KYNPlayerPetTamingComponent taming(&table);
        MinigameBuildTimer timer(&taming, kBuilt, c.success, 4242, NiPoint3(1, 2, 3), &table);
        taming.SetPendingBuildTimer(&timer);
        if (c.cancel)
        {
            // The cancel unlinks the timer from the component, yet timerCall still runs below: a
            // late call on a cancelled timer must decide nothing.
            EXPECT_EQ(timer.timerCancelled(), 1);
            EXPECT_EQ(taming.GetPendingBuildTimer(), nullptr) << c.name;
        }
        if (c.deleteBuilt)
        {
            Delete(kBuilt);
        }
        EXPECT_EQ(timer.timerCall(), 1);
        EXPECT_EQ(outcomes, c.outcomes) << c.name;
        // The handler refers to this pass's local outcomes, so it has to go before the pass ends.
        ui.onMessage = nullptr;
        // The built object passes the notice on to the server.
        EXPECT_EQ(network.sentToServer, std::vector<KYNOBJID>(c.notices, kBuilt)) << c.name;
        Delete(kBuilt);
    }
}

TEST_F(ProxyGuardedTimersTest, AnEquipTimerActsOnlyWhileItsItemObjectExists)
{
    for (bool equip : {true, false})
    {
        Enter(kOwner, "owner");
        RecordingItem item;
        ItemEquipTimer timer(equip, &item, kOwner, &table);
        item.SetPendingEquipTimer(&timer);
        timer.timerCall();
        EXPECT_EQ(item.calls, (std::vector<std::string>{equip ? "equip" : "unequip"}));
        EXPECT_EQ(item.GetPendingEquipTimer(), nullptr);
        Delete(kOwner);
    }
    // The item goes before its timer, as it does while the timer manager holds the timer, and cancels it.
    auto item = std::make_unique<RecordingItem>();
    Enter(kOwner, "owner");
    ItemEquipTimer timer(true, item.get(), kOwner, &table);
    // Linked while the owner still exists; the owner then goes before the timer falls due.
    item->SetPendingEquipTimer(&timer);
    Delete(kOwner);
    timer.timerCall();
    timer.timerCancelled();
    EXPECT_TRUE(item->calls.empty());
    // With the owner gone neither call touches the item, so its link to the timer still stands.
    EXPECT_EQ(item->GetPendingEquipTimer(), &timer);
    // Locals are destroyed in reverse order, which would end the timer first; the reset makes the
    // item go while the timer is alive.
    item.reset();
    EXPECT_FLOAT_EQ(ItemEquipTimer::DelayForOwnerType(u"Rebuildables"), 0.1f);
    EXPECT_FLOAT_EQ(ItemEquipTimer::DelayForOwnerType(u"Smashables"), 0.5f);
}

TEST_F(ProxyGuardedTimersTest, ACancelledEquipTimerLetsGoOfItsProxyOnce)
{
    Enter(kOwner, "owner");
    RecordingItem item;
    {
        auto timer = std::make_unique<ItemEquipTimer>(true, &item, kOwner, &table);
        item.SetPendingEquipTimer(timer.get());
        EXPECT_EQ(iface.GetProxyCount(), 1u);
        EXPECT_EQ(timer->timerCancelled(), 1);
        EXPECT_EQ(item.GetPendingEquipTimer(), nullptr);
        EXPECT_FALSE(timer->HoldsProxy());
        EXPECT_EQ(iface.GetProxyCount(), 0u);
        // A cancelled timer that still falls due does nothing.
        timer->timerCall();
    }
    EXPECT_TRUE(item.calls.empty());
    // Read again after the timer's own destruction, which must not release the proxy a second
    // time.
    EXPECT_EQ(iface.GetProxyCount(), 0u);
}

TEST_F(ProxyGuardedTimersTest, TheGalleryStartsItsClockOnlyWithAStartTime)
{
    static const StartActivityTime started;
    for (float startTime : {-1.0f, -5.0f, 12.5f})
    {
        auto object = Make(kOwner);
        auto owned = std::make_unique<KYNShootingGalleryComponent>();
        // The object takes ownership on the next line, so this reference is good only as long as
        // the object lives.
        KYNShootingGalleryComponent& gallery = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&gallery);
        TestComponent& listener = AddComponent(*object, "gallery");
        listener.Listen(started);
        listener.onHandle = [&](TestComponent&, GameMessageBase& message)
        {
            EXPECT_FLOAT_EQ(static_cast<StartActivityTime&>(message).startTime, startTime);
            return true;
        };
        Enter(std::move(object));
        events.clear();
        gallery.SetWaitingForStart(true);
        gallery.SetActivityStartTime(startTime);
        ShootingGalleryStartTimer timer(gallery.GetStartTimerLink(), &table);
        // A cancel runs the start as well.
        EXPECT_EQ(timer.timerCancelled(), 1);
        EXPECT_FALSE(gallery.IsWaitingForStart());
        // The comparison is strict: -1 and -5 expect no start message, 12.5 expects one.
        EXPECT_EQ(std::count(events.begin(), events.end(), "gallery:got516"), startTime > -1.0f ? 1 : 0)
            << startTime;
        gallery.SetWaitingForStart(true);
        Delete(kOwner);
        // The gallery reference is no longer used here; the call merely has to return without
        // reaching for the component.
        timer.timerCall();
    }
}
} // namespace
