/*
 * Runs two threads against one memory volume and counts each operation that fails. Each thread
 * writes to names of its own, but both go through the same volume object and the same "shared"
 * folder.
 */
#include "StorageFixture.h"

#include <atomic>
#include <thread>

namespace BrikTest
{
namespace
{

using ConcurrentFileSystem = MemoryVolumeTest;

// Two threads create, write, read back, list and delete memory files through path operations, in folders of
// their own and in one shared folder.
TEST_F(ConcurrentFileSystem, TwoThreadsOnMemoryFiles)
{
    // Atomic because both threads add to it; it is read after both have been joined.
    std::atomic<int> failures{0};
    auto work = [&](int id)
    {
        const std::u16string own = id == 0 ? u"left" : u"right";
        for (int round = 0; round < 200; ++round)
        {
            // The names repeat after 26 rounds, so round 0 and round 26 both use "fa" and later
            // rounds also open files that exist.
            const String ownPath((own + u"/f" + static_cast<char16_t>(u'a' + round % 26)).c_str());
            const String sharedPath((u"shared/" + own + static_cast<char16_t>(u'a' + round % 26)).c_str());
            for (const String& path : {ownPath, sharedPath})
            {
                RefPointer<File> file = memory->OpenFile(path, Mode(true, true), true);
                if (!file || !file->Write(5, "bytes"))
                {
                    ++failures;
                    continue;
                }
                char back[5];
                if (!file->ReadAt(0, 5, back) || back[4] != 's')
                    ++failures;
            }
            BRIK::DescriptorSet listing;
            // The listing is not examined; it runs while the other thread may be changing the
            // folder.
            memory->List(String(u"shared/*"), listing);
            // The file was created in this same round, so its deletion has to succeed.
            if (round % 3 == 0 && !memory->Delete(ownPath, false))
                ++failures;
        }
    };
    std::thread left(work, 0);
    std::thread right(work, 1);
    left.join();
    right.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_TRUE(memory->FileExists(String(u"shared/lefta")));
    EXPECT_TRUE(memory->FileExists(String(u"shared/righta")));
}

} // namespace
} // namespace BrikTest
