/*
 * Constructs input messages without setting a field and pins their ids and default values, with no
 * interface running, so a changed constructor fails here before any handler reads it.
 */
#include "kyninput/InputConfigurationChangedMsg.h"
#include "kyninput/InputEventMsg.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6012.h"
#include "kyninput/InputMsg6018.h"
#include "kyninput/InputMsg6031.h"
#include "kyninput/SendWMCharMsg.h"
#include "kyninput/SetCursorMsg.h"
#include "kyninput/SetWindowHasFocusMsg.h"
#include "kyninput/UnregisterInputListenerMsg.h"
#include "kyninput/UpdateCursorLockMsg.h"
#include "kyninput/UpdateInputMsg.h"

#include <gtest/gtest.h>

// The values a sender gets without setting a field are the ones the input interface reads as "nothing said".
TEST(InputMessagesTest, ConstructedValuesAndIds)
{
    EXPECT_EQ(UpdateInputMsg().msgID, 6000u);
    EXPECT_TRUE(SetWindowHasFocusMsg().bHasFocus);
    const InputEventMsg event;
    EXPECT_EQ(event.msgID, 6002u);
    EXPECT_EQ(event.eventType, 13);
    // Both flags have to be false for this to pass; a failure does not tell which one was set.
    EXPECT_FALSE(event.fromMouse || event.isRepeat);
    // Zero could not stand for an unset cursor, because the picking tests expect 0 as the image of
    // an ordinary default cursor.
    EXPECT_EQ(SetCursorMsg().cursor, -1);
    EXPECT_EQ(SendWMCharMsg().repeatCount, 0);
    EXPECT_TRUE(UpdateCursorLockMsg().lock);
    const InputMsg6009 mouse;
    EXPECT_EQ(mouse.dx + mouse.dy + mouse.wheel, 0);
    EXPECT_FALSE(mouse.bypassBlock || mouse.blocked);
    EXPECT_EQ(InputMsg6012().rightTrigger, 0.0f);
    EXPECT_EQ(InputMsg6018().sink, nullptr);
    EXPECT_EQ(UnregisterInputListenerMsg().msgID, 6019u);
    EXPECT_EQ(InputMsg6031().object, 0u);
    EXPECT_EQ(InputConfigurationChangedMsg().msgID, 6035u);
}
