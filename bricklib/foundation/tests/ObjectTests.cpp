/*
 * Checks objects that count their own references and delete themselves when the last one is
 * released, along with the smart pointer, checked casts, interface queries and a lock that lives
 * by counting its holders. Test objects report to a record kept outside them, since a deleted
 * object can no longer be asked. The threaded tests hold one reference of their own throughout, so
 * the count cannot reach zero while workers still take and drop theirs.
 */
#include "bricklib/CheckedCast.h"
#include "bricklib/IUnknown.h"
#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"
#include "bricklib/SharedCriticalSection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

// Must be declared before the objects that report to it, because they keep a reference to it until
// their destructors have run.
struct Counters
{
    int finalReleases = 0;
    int destroyed = 0;
};

// Records its last moments, and can hold the only reference to another object.
class Tracked : public virtual BRIK::Object
{
public:
    explicit Tracked(Counters& counters) : m_counters(counters) {}
    ~Tracked() override { ++m_counters.destroyed; }
    void FinalRelease() override
    {
        // Still whole here: the count reads zero and the members are alive.
        EXPECT_EQ(0, GetReferenceCount());
        ++m_counters.finalReleases;
    }
    BRIK::RefPointer<Tracked> child;

private:
    Counters& m_counters;
};

// Reaches the count through two paths, as the scene classes do.
class Left : public virtual BRIK::Object
{
};
class Right : public virtual BRIK::Object
{
};
// Virtual inheritance leaves one shared Object inside, and so one count; without it each path
// would have its own and the conversion to Object would be ambiguous.
class Diamond : public Left, public Right
{
};

TEST(ObjectTest, CountStartsAtZeroAndIsNeverCopied)
{
    Counters counters;
    BRIK::RefPointer<Tracked> held(new Tracked(counters));
    EXPECT_EQ(1, held->GetReferenceCount());
    // The copy lives on the stack and must not be held by a RefPointer, whose last release would
    // delete it.
    Tracked copy(*held);
    EXPECT_EQ(0, copy.GetReferenceCount());
}

TEST(ObjectTest, LastReleaseRunsFinalReleaseOnceThenDeletes)
{
    Counters counters;
    auto* object = new Tracked(counters);
    EXPECT_EQ(1, object->AddRef());
    EXPECT_EQ(2, object->AddRef());
    EXPECT_EQ(1, object->Release());
    EXPECT_EQ(0, counters.finalReleases);
    // Release returns the count even when it has just deleted the object, so from here on only the
    // counters may be read.
    EXPECT_EQ(0, object->Release());
    EXPECT_EQ(1, counters.finalReleases);
    EXPECT_EQ(1, counters.destroyed);
}

TEST(RefPointerTest, AssigningAnObjectKeptAliveOnlyByTheOldPointeeIsSafe)
{
    Counters counters;
    BRIK::RefPointer<Tracked> pointer(new Tracked(counters));
    pointer->child = new Tracked(counters);
    // A plain pointer, so that the parent's child member stays the only counted reference.
    Tracked* child = pointer->child.Get();
    // The parent, and with it the child's only other reference, goes only after the child was counted.
    pointer = pointer->child;
    EXPECT_EQ(pointer.Get(), child);
    EXPECT_EQ(1, child->GetReferenceCount());
    EXPECT_EQ(1, counters.destroyed);
    pointer = nullptr;
    EXPECT_EQ(2, counters.destroyed);
    EXPECT_EQ(2, counters.finalReleases);
}

TEST(RefPointerTest, SameObjectTouchesNoCount)
{
    Counters counters;
    auto* object = new Tracked(counters);
    BRIK::RefPointer<Tracked> pointer(object);
    pointer = object;
    // With a count of 1, releasing before adding would delete the very object being assigned.
    pointer = pointer;
    EXPECT_EQ(1, object->GetReferenceCount());
}

TEST(RefPointerTest, CountsThroughAVirtualBaseReachedTwice)
{
    BRIK::RefPointer<Diamond> diamond(new Diamond());
    BRIK::RefPointer<BRIK::Object> asObject(diamond);
    EXPECT_EQ(2, diamond->GetReferenceCount());
    // A static_cast cannot go down from a virtual base, so this cast needs the run-time type, and
    // a mismatch gives null.
    EXPECT_EQ(diamond.Get(), BRIK::CheckedCast<Diamond>(asObject.Get()));
    EXPECT_EQ(nullptr, BRIK::CheckedCast<Tracked>(asObject.Get()));
    EXPECT_EQ(nullptr, BRIK::CheckedCast<Tracked>(static_cast<BRIK::Object*>(nullptr)));
}

TEST(ObjectTest, CountsStayExactAcrossThreads)
{
    Counters counters;
    auto* object = new Tracked(counters);
    object->AddRef();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(
            [object]
            {
                // Each pass adds and drops one reference; a lost update among the 40000 such pairs
                // would leave the final count off 1.
                for (int k = 0; k < 10000; ++k)
                {
                    BRIK::RefPointer<Tracked> local(object);
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(1, object->GetReferenceCount());
    object->Release();
    EXPECT_EQ(1, counters.destroyed);
}

// A joint offering the hinge interface and nothing else.
class HingeStandIn : public BRIK::IUnknown
{
public:
    int32_t QueryInterface(const BRIK::InterfaceId& id, void** out) override
    {
        return AnswerQuery(BRIK::InterfaceIdEquals(id, BRIK::PhysicsHingeConnectionInterfaceId()), out);
    }
    int32_t AddRef() override { return ++count; }
    // Only counts, since the object lives on the test's stack and must not be deleted.
    int32_t Release() override { return --count; }
    int32_t count = 1;
};

TEST(IUnknownTest, QueryInterfaceAnswersOwnIdAndRefusesOthers)
{
    HingeStandIn hinge;
    // Not null, so that the null after the refusal proves that the call wrote it.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(static_cast<int32_t>(0x80004005u),
              hinge.QueryInterface(BRIK::PhysicsBallConnectionInterfaceId(), &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(1, hinge.count);
    EXPECT_EQ(0, hinge.QueryInterface(BRIK::PhysicsHingeConnectionInterfaceId(), &out));
    EXPECT_EQ(&hinge, out);
    // A successful query also adds a reference, for which the caller then owes a Release.
    EXPECT_EQ(2, hinge.count);
}

TEST(IUnknownTest, InterfaceIdsHaveTheirBytesInMemoryOrder)
{
    const BRIK::InterfaceId hinge{
        {0x53, 0xCE, 0xD8, 0x54, 0x3D, 0xDD, 0x4C, 0xA8, 0xA8, 0x2C, 0xF1, 0xFE, 0x50, 0xB4, 0xA8, 0xA1}};
    const BRIK::InterfaceId ball{
        {0x14, 0x6A, 0x69, 0xBB, 0x87, 0xDD, 0x43, 0x31, 0xAF, 0x4F, 0x14, 0xD2, 0xB3, 0xDC, 0xDE, 0x69}};
    EXPECT_TRUE(BRIK::InterfaceIdEquals(hinge, BRIK::PhysicsHingeConnectionInterfaceId()));
    EXPECT_TRUE(BRIK::InterfaceIdEquals(ball, BRIK::PhysicsBallConnectionInterfaceId()));
    EXPECT_FALSE(BRIK::InterfaceIdEquals(hinge, ball));
    EXPECT_EQ(&BRIK::PhysicsBallConnectionInterfaceId(), &BRIK::PhysicsBallConnectionInterfaceId());
}

TEST(SharedCriticalSectionTest, ReentersAndLivesAsLongAsItsLastHolder)
{
    BRIK::SharedCriticalSection* section = BRIK::SharedCriticalSection::Create();
    section->AddReference();
    section->AddReference();
    {
        BRIK::SharedCriticalSection::Lock outer(section);
        BRIK::SharedCriticalSection::Lock inner(section);
        // Create starts with 0 holders: two explicit references plus one for each lock make 4. The
        // nested lock on the same thread must not block.
        EXPECT_EQ(4, section->GetHolderCount());
    }
    EXPECT_EQ(2, section->GetHolderCount());
    section->ReleaseReference();
    EXPECT_EQ(1, section->GetHolderCount());
    // The last release deletes it; the sanitizer build catches a leak or a use after it.
    section->ReleaseReference();
}

TEST(SharedCriticalSectionTest, ExcludesOtherThreads)
{
    BRIK::SharedCriticalSection* section = BRIK::SharedCriticalSection::Create();
    section->AddReference();
    int shared = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(
            [&]
            {
                for (int k = 0; k < 10000; ++k)
                {
                    BRIK::SharedCriticalSection::Lock lock(section);
                    // A plain int, so only the lock keeps increments from being lost.
                    ++shared;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(40000, shared);
    section->ReleaseReference();
}

} // namespace
