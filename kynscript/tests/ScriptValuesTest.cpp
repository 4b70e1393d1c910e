// The script host's constants, read from their owner: the key of its own table in the Lua registry, pushed
// with its length.
#include "kynscript/KYNScriptObject.h"

#include <gtest/gtest.h>

#include <string_view>

TEST(ScriptValues, TheRegistryKeyAndItsLength)
{
    EXPECT_EQ(std::string_view(KYNScriptObject::kRegistryKey), "KYNRegistryKey");
    EXPECT_EQ(sizeof(KYNScriptObject::kRegistryKey) - 1, 14u);
}
