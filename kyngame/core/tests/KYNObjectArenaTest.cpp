#include "kyngame/KYNComponent.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNObjectArena.h"
#include "kyngame/testing/GameObjTestFakes.h"

#include "gamemessages/GameMessageBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Under the address sanitizer every block comes from the ordinary heap and the arena holds none.
bool ArenaInUse()
{
    void* probe = KYNObjectArena::Allocate(32);
    const bool inArena = KYNObjectArena::Contains(probe);
    KYNObjectArena::Free(probe, 32);
    return inArena;
}

template <size_t Bytes>
class FilledComponent : public KYNComponent
{
public:
    explicit FilledComponent(uint8_t fill) { std::memset(mPayload, fill, sizeof(mPayload)); }
    bool Holds(uint8_t fill) const
    {
        return std::all_of(std::begin(mPayload), std::end(mPayload), [fill](uint8_t b) { return b == fill; });
    }

private:
    uint8_t mPayload[Bytes];
};
using SmallComponent = FilledComponent<24>;

// The objects of a size no other test makes or frees, so that no freed block serves them; the components' size
// class is the test component's too (see below).
using OrderedComponent = FilledComponent<136>;
class OrderedObject : public KYNGameObject
{
public:
    explicit OrderedObject(KYNOBJID id) : KYNGameObject(id, KynNameValue(), -1, 0) {}

private:
    [[maybe_unused]] uint8_t mPayload[200] = {};
};

// Larger than the arena's largest block: it comes from the ordinary heap and goes back there.
class HugeComponent : public KYNComponent
{
public:
    uint8_t payload[KYNObjectArena::kMaxBlockBytes + 1] = {};
};

// Objects, components and small lists (an object's active components) made in turn: each kind lies in the
// order made, the objects and the components each starting on a line.
TEST(ObjectArenaTest, ObjectsComponentsAndListsMadeInTurnLieSideBySideAndObjectsAndComponentsStartOnALine)
{
    if (!ArenaInUse())
    {
        GTEST_SKIP() << "blocks come from the ordinary heap under the address sanitizer";
    }
    constexpr size_t kMade = 1024;
    // The components share their size class with the cases' test component: the blocks earlier cases gave
    // back are taken first and held, so that the run below is made anew.
    std::vector<void*> givenBack(4096);
    for (void*& block : givenBack)
    {
        block = KYNObjectArena::Allocate(sizeof(OrderedComponent));
    }
    std::vector<std::unique_ptr<KYNGameObject>> objects;
    std::vector<std::unique_ptr<KYNComponent>> components;
    std::vector<KYNGameObject::ActiveComponentList> lists;
    objects.reserve(kMade);
    components.reserve(kMade);
    lists.reserve(kMade);
    for (size_t i = 0; i < kMade; ++i)
    {
        objects.push_back(std::make_unique<OrderedObject>(100 + i));
        components.push_back(std::make_unique<OrderedComponent>(static_cast<uint8_t>(i % 256)));
        lists.emplace_back(1, components.back().get());
    }
    size_t objectsAfterPrevious = 0;
    size_t componentsAfterPrevious = 0;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        EXPECT_TRUE(KYNObjectArena::Contains(objects[i].get()));
        EXPECT_TRUE(KYNObjectArena::Contains(components[i].get()));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(objects[i].get()) % 64, 0u) << i;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(components[i].get()) % 64, 0u) << i;
        EXPECT_TRUE(KYNObjectArena::Contains(lists[i].data()));
        EXPECT_EQ(lists[i].front(), components[i].get());
        EXPECT_TRUE(static_cast<OrderedComponent&>(*components[i]).Holds(static_cast<uint8_t>(i % 256)));
        if (i == 0)
        {
            continue;
        }
        const auto step = [](const void* previous, const void* next, size_t size)
        {
            // Made anew, each follows the one before; made again from the blocks a run of them gave back,
            // each lies just before it.
            const ptrdiff_t apart = static_cast<const char*>(next) - static_cast<const char*>(previous);
            return apart == static_cast<ptrdiff_t>(size) || apart == -static_cast<ptrdiff_t>(size);
        };
        objectsAfterPrevious += step(objects[i - 1].get(), objects[i].get(), (sizeof(OrderedObject) + 63) / 64 * 64);
        componentsAfterPrevious +=
            step(components[i - 1].get(), components[i].get(), (sizeof(OrderedComponent) + 63) / 64 * 64);
    }
    // A new large block of the arena breaks the run once in a while.
    EXPECT_GE(objectsAfterPrevious, kMade - 4u);
    EXPECT_GE(componentsAfterPrevious, kMade - 4u);
    for (void* block : givenBack)
    {
        KYNObjectArena::Free(block, sizeof(OrderedComponent));
    }
}

TEST(ObjectArenaTest, AFreedBlockServesTheNextOfItsSizeAndLargeBlocksComeFromTheHeap)
{
    if (!ArenaInUse())
    {
        GTEST_SKIP() << "blocks come from the ordinary heap under the address sanitizer";
    }
    auto first = std::make_unique<SmallComponent>(1);
    const void* firstBlock = first.get();
    first.reset();
    auto again = std::make_unique<SmallComponent>(2);
    EXPECT_EQ(again.get(), firstBlock);
    EXPECT_TRUE(again->Holds(2));

    std::unique_ptr<KYNComponent> huge = std::make_unique<HugeComponent>();
    EXPECT_FALSE(KYNObjectArena::Contains(huge.get()));
    static_cast<HugeComponent&>(*huge).payload[KYNObjectArena::kMaxBlockBytes] = 7;
    huge.reset();

    // A component aligned beyond the arena's 16 bytes gets an aligned block of the heap.
    struct alignas(64) AlignedComponent : KYNComponent
    {
        uint8_t payload[8] = {};
    };
    std::unique_ptr<KYNComponent> aligned = std::make_unique<AlignedComponent>();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned.get()) % 64, 0u);
    EXPECT_FALSE(KYNObjectArena::Contains(aligned.get()));
    aligned.reset();

    // The lists of active components live there too.
    KYNGameObject::ActiveComponentList list{again.get()};
    EXPECT_TRUE(KYNObjectArena::Contains(list.data()));
}

TEST(ObjectArenaTest, ThreadsMakingAndFreeingComponentsAtOnceEachGetBlocksOfTheirOwn)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    std::vector<char> intact(kThreads, 0);  // one byte each: no two threads share a word
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t, &intact]
            {
                const auto fill = static_cast<uint8_t>(t + 1);
                std::vector<std::unique_ptr<SmallComponent>> kept;
                bool ok = true;
                for (int round = 0; round < kRounds; ++round)
                {
                    kept.push_back(std::make_unique<SmallComponent>(fill));
                    if (round % 3 == 0)
                    {
                        kept.erase(kept.begin() + round % static_cast<int>(kept.size()));
                    }
                }
                for (const auto& component : kept)
                {
                    ok = ok && component->Holds(fill);
                }
                intact[t] = ok ? 1 : 0;
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(intact[t], 1) << "thread " << t;
    }
}
} // namespace

namespace
{
// Answers with the handler's own mark, so a test sees which handler a message reached.
class MarkingComponent : public KYNComponent
{
public:
    bool First(GameMessageBase&)
    {
        marks.push_back(1);
        return true;
    }
    bool Second(GameMessageBase&)
    {
        marks.push_back(2);
        return true;
    }
    std::vector<int> marks;
};

// The handlers kept in the component's base, by id: registered out of order, one replaced, one taken away;
// each message reaches the handler its id has now, and an id without one is not answered.
TEST(ComponentHandlersTest, EachIdReachesTheHandlerItHasNowAndNoOtherIdIsAnswered)
{
    KYNGameObject owner(7, KynNameValue(), -1, 0);
    auto made = std::make_unique<MarkingComponent>();
    MarkingComponent& component = *made;
    owner.AddComponent(std::move(made));
    owner.StartComponent(&component);
    for (const int32_t id : {30, 10, 20, 40})
        component.RegisterMessage(TestGameMessage(0x40, id), &MarkingComponent::First);
    component.RegisterMessage(TestGameMessage(0x40, 20), &MarkingComponent::Second);
    component.UnregisterMessage(30);

    const struct
    {
        int32_t id;
        bool answered;
        int mark;
    } cases[] = {{10, true, 1}, {20, true, 2}, {30, false, 0}, {40, true, 1}, {15, false, 0}, {50, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        component.marks.clear();
        TestGameMessage message(0x40, c.id);
        EXPECT_EQ(component.iSendMessage(message), c.answered);
        EXPECT_EQ(component.IsMessageRegistered(c.id), c.answered);
        EXPECT_EQ(component.marks, c.answered ? std::vector<int>{c.mark} : std::vector<int>{});
    }
    // Shutting down takes the ids off the owner's table; the handlers stay for direct calls.
    component.Shutdown();
    EXPECT_EQ(component.CountOwnerListeners(10), 0);
    TestGameMessage direct(0x40, 40);
    EXPECT_TRUE(component.iSendMessage(direct));
}
} // namespace
