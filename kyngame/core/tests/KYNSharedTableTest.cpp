#include "kyngame/KYNComponent.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNSharedTable.h"
#include "kyngame/testing/GameObjTestFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
struct IntHash
{
    size_t operator()(int value) const { return static_cast<size_t>(value); }
};
using IntTable = KYNSharedTable<int, IntHash>;

std::vector<int> Entries(const IntTable& table)
{
    return std::vector<int>(table.begin(), table.end());
}

// Holders of equal entries share one list; an edit changes the editor's entries alone, the last holder's edit
// takes the list back, and a list nobody holds leaves the pool.
TEST(SharedTable, HoldersOfEqualEntriesShareOneListAndAnEditChangesTheEditorsAlone)
{
    const size_t before = IntTable::CountSharedLists();
    {
        IntTable a;
        IntTable b;
        IntTable c;
        a.Edit() = {1, 2, 3};
        b.Edit() = {1, 2, 3};
        c.Edit() = {1, 2};
        EXPECT_FALSE(a.IsShared());
        a.Share();
        b.Share();
        c.Share();
        EXPECT_TRUE(a.IsShared());
        EXPECT_EQ(a.Identity(), b.Identity());
        EXPECT_NE(a.Identity(), c.Identity());
        EXPECT_EQ(IntTable::CountSharedLists(), before + 2);

        // b edits: a keeps its entries, b has its own list.
        b.Edit().push_back(4);
        EXPECT_EQ(Entries(a), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(Entries(b), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_NE(a.Identity(), b.Identity());
        // c is the only holder of its list: the edit takes that very list back out of the pool.
        const void* cList = c.Identity();
        c.Edit().push_back(3);
        EXPECT_EQ(c.Identity(), cList);
        EXPECT_EQ(IntTable::CountSharedLists(), before + 1);
        // Shared again, c now holds a's list, and b's new entries make a list of their own.
        c.Share();
        b.Share();
        EXPECT_EQ(c.Identity(), a.Identity());
        EXPECT_EQ(Entries(c), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(IntTable::CountSharedLists(), before + 2);

        // An empty list is no list at all.
        IntTable empty;
        empty.Edit();
        empty.Share();
        EXPECT_TRUE(empty.empty());
        EXPECT_EQ(empty.Identity(), nullptr);
    }
    EXPECT_EQ(IntTable::CountSharedLists(), before);
}

// Threads that share, edit and release equal lists at once each keep their own entries.
TEST(SharedTable, ThreadsSharingEditingAndReleasingAtOnceEachKeepTheirOwnEntries)
{
    const size_t before = IntTable::CountSharedLists();
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t, &wrong]
            {
                std::vector<std::unique_ptr<IntTable>> held;
                for (int round = 0; round < kRounds; ++round)
                {
                    auto table = std::make_unique<IntTable>();
                    // Every thread makes the same few lists, and one of its own now and then.
                    table->Edit() = {round % 5, round % 7};
                    table->Share();
                    if (round % 3 == 0)
                    {
                        table->Edit().push_back(1000 + t);
                        table->Share();
                    }
                    held.push_back(std::move(table));
                    if (round % 4 == 0)
                    {
                        held.erase(held.begin() + round % static_cast<int>(held.size()));
                    }
                }
                for (size_t i = 0; i < held.size(); ++i)
                {
                    const std::vector<int> entries = Entries(*held[i]);
                    if (entries.size() < 2 || (entries.size() == 3 && entries[2] != 1000 + t) || entries.size() > 3)
                    {
                        ++wrong;
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(IntTable::CountSharedLists(), before);
}

// Answers with the handler's own mark, so a test sees which handler of which component a message reached.
class LabelledComponent : public KYNComponent
{
public:
    LabelledComponent(int label, std::vector<int>* marks) : mLabel(label), mMarks(marks) {}
    bool First(GameMessageBase&)
    {
        mMarks->push_back(mLabel * 10 + 1);
        if (mOnFirst)
        {
            mOnFirst();
        }
        return true;
    }
    void SetOnFirst(std::function<void()> onFirst) { mOnFirst = std::move(onFirst); }
    bool Second(GameMessageBase&)
    {
        mMarks->push_back(mLabel * 10 + 2);
        return true;
    }

private:
    int mLabel;
    std::vector<int>* mMarks;
    std::function<void()> mOnFirst;
};

struct MadeAlike
{
    explicit MadeAlike(KYNOBJID id) : object(id, KynNameValue(), -1, 0)
    {
        for (int label : {1, 2})
        {
            auto made = std::make_unique<LabelledComponent>(label, &marks);
            components.push_back(made.get());
            object.AddComponent(std::move(made));
            object.StartComponent(components.back());
            for (int32_t id : {10, 20, 30})
            {
                components.back()->RegisterMessage(TestGameMessage(0x40, id), &LabelledComponent::First);
            }
        }
    }
    std::vector<int> Send(int32_t id)
    {
        marks.clear();
        TestGameMessage message(0x40, id);
        object.iSendMessage(message);
        return marks;
    }

    KYNGameObject object;
    std::vector<LabelledComponent*> components;
    std::vector<int> marks;
};

// Objects whose components registered alike share one listener table and one handler table per component
// kind; every later registration, replaced handler or unregistration reaches its own object only.
TEST(SharedMessageTables, ObjectsMadeAlikeShareTheirTablesAndEachChangeReachesOnlyItsObject)
{
    MadeAlike a(1);
    MadeAlike b(2);
    // A message shares the tables as it reads them.
    EXPECT_EQ(a.Send(10), (std::vector<int>{11, 21}));
    EXPECT_EQ(b.Send(10), (std::vector<int>{11, 21}));
    ASSERT_NE(a.object.SharedListenerTable(), nullptr);
    EXPECT_EQ(a.object.SharedListenerTable(), b.object.SharedListenerTable());
    ASSERT_NE(a.components[0]->SharedHandlerTable(), nullptr);
    EXPECT_EQ(a.components[0]->SharedHandlerTable(), b.components[0]->SharedHandlerTable());
    EXPECT_EQ(a.components[0]->SharedHandlerTable(), a.components[1]->SharedHandlerTable());

    struct Change
    {
        const char* what;
        std::function<void(MadeAlike&)> make;
        int32_t id;
        std::vector<int> changed;
        std::vector<int> other;
    };
    const std::vector<Change> changes = {
        {"a handler replaced", [](MadeAlike& m)
         { m.components[0]->RegisterMessage(TestGameMessage(0x40, 20), &LabelledComponent::Second, true); },
         20, {12, 21}, {11, 21}},
        {"an id unregistered", [](MadeAlike& m) { m.components[1]->UnregisterMessage(10); }, 10, {11}, {11, 21}},
        {"a new id", [](MadeAlike& m)
         { m.components[1]->RegisterMessage(TestGameMessage(0x40, 40), &LabelledComponent::Second); },
         40, {22}, {}},
        {"a component taken off every id", [](MadeAlike& m) { m.object.RemoveComponentFromAllMessages(m.components[0]); },
         30, {21}, {11, 21}},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        MadeAlike changed(3);
        MadeAlike other(4);
        changed.Send(10);
        other.Send(10);
        change.make(changed);
        EXPECT_EQ(changed.Send(change.id), change.changed);
        EXPECT_EQ(other.Send(change.id), change.other);
        EXPECT_EQ(a.Send(change.id), change.other);
        // The changed object holds a table of its own.
        EXPECT_FALSE(changed.object.SharedListenerTable() == other.object.SharedListenerTable() &&
                     changed.components[0]->SharedHandlerTable() == other.components[0]->SharedHandlerTable() &&
                     changed.components[1]->SharedHandlerTable() == other.components[1]->SharedHandlerTable());
    }

    // Changed back, b shares a's tables again.
    b.components[1]->UnregisterMessage(30);
    EXPECT_EQ(b.Send(30), (std::vector<int>{11}));
    EXPECT_NE(a.object.SharedListenerTable(), b.object.SharedListenerTable());
    b.components[1]->RegisterMessage(TestGameMessage(0x40, 30), &LabelledComponent::First);
    EXPECT_EQ(b.Send(30), (std::vector<int>{11, 21}));
    EXPECT_EQ(a.object.SharedListenerTable(), b.object.SharedListenerTable());
    EXPECT_EQ(a.components[1]->SharedHandlerTable(), b.components[1]->SharedHandlerTable());

    // A handler that registers more ids (as a model's arrival does) leaves its table shared once the message
    // is delivered, and both objects answer the new id.
    for (MadeAlike* made : {&a, &b})
    {
        LabelledComponent* first = made->components[0];
        first->RegisterMessage(TestGameMessage(0x40, 50), &LabelledComponent::Second);
        first->SetOnFirst([first] { first->RegisterMessage(TestGameMessage(0x40, 70), &LabelledComponent::Second); });
        made->Send(10);
        first->SetOnFirst(nullptr);
        EXPECT_NE(first->SharedHandlerTable(), nullptr);
        EXPECT_EQ(made->Send(70), (std::vector<int>{12}));
    }
    EXPECT_EQ(a.components[0]->SharedHandlerTable(), b.components[0]->SharedHandlerTable());
    EXPECT_EQ(a.object.SharedListenerTable(), b.object.SharedListenerTable());
}
} // namespace
