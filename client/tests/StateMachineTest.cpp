#include "client/StateMachine.h"

#include <gtest/gtest.h>

#include <list>

// RemoveState takes the first entry of the id from the bottom, wherever it stands, and says whether there was
// one.
TEST(StateMachineTest, RemoveStateTakesTheFirstEntryOfTheIdWhereverItStands)
{
    const struct
    {
        std::list<int32_t> states;
        int32_t removed;
        bool found;
        std::list<int32_t> left;
    } cases[] = {
        {{6}, 6, true, {}},         {{6, 2, 6}, 6, true, {2, 6}}, {{1, 6, 2}, 6, true, {1, 2}},
        {{1, 2}, 6, false, {1, 2}}, {{}, 6, false, {}},
    };
    for (const auto& c : cases)
    {
        StateMachine machine;
        for (const int32_t state : c.states)
        {
            machine.PushState(state);
        }
        EXPECT_EQ(machine.RemoveState(c.removed), c.found);
        EXPECT_EQ(machine.GetStates(), c.left);
    }
}
