// The scene loader reads trigger files on the loading thread while the editor lists the tables on the main
// thread: the tables' first build must be safe from either side (run under ThreadSanitizer as well).
#include "kynlevel/KYNTriggerSet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

TEST(KYNTriggerThreadTest, LoadingThreadAndEditorShareTheTablesSafely)
{
    const std::string path = "/tmp/kyn_trigger_thread_" + std::to_string(::getpid()) + ".qvtriggers";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(R"(<triggers nextID="1"><trigger id="2" enabled="1"><event id="OnTimerDone">)"
               R"(<command id="setTimer" target="self" args="t,1" /></event></trigger></triggers>)",
               file);
    std::fclose(file);

    bool loaded = false;
    size_t triggers = 0;
    std::thread loader(
        [&]
        {
            KYNTriggerSet set;
            loaded = set.LoadTriggerFile(std::u16string(path.begin(), path.end()));
            triggers = set.GetTriggers().size();
        });
    size_t listed = 0;
    for (const auto& row : GetTriggerCommandTable())
        listed += row.second.helpText.empty() ? 0 : 1;
    listed += GetTriggerEventTable().size() + GetTriggerTargetTable().size();
    loader.join();
    std::remove(path.c_str());

    EXPECT_TRUE(loaded);
    EXPECT_EQ(triggers, 1u);
    EXPECT_EQ(listed, 49u + 17u + 7u);
}
