#include "ArchiveTestSupport.h"

#include "fuzz/ArchiveExercise.h"

namespace ArchiveTest
{
namespace
{

using HostileInput = ArchiveFixture;

// Every shorter prefix and every single-bit flip of the archive is mounted, read and edited; each must be
// refused or handled without a crash (the sanitizer builds turn a bad access into a failure).
template <class Exercise> void TruncateAndFlip(const std::string& bytes, Exercise exercise)
{
    for (size_t length = 0; length < bytes.size(); ++length)
        exercise(reinterpret_cast<const uint8_t*>(bytes.data()), length);
    std::string flipped = bytes;
    for (size_t at = 0; at < bytes.size(); ++at)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            flipped[at] = static_cast<char>(bytes[at] ^ (1 << bit));
            exercise(reinterpret_cast<const uint8_t*>(flipped.data()), flipped.size());
        }
        flipped[at] = bytes[at];
    }
}

TEST_F(HostileInput, EveryTruncationAndBitFlipOfASmallZip)
{
    const std::string zip = BuildZip(
        {{"d/", ""}, {"d/a.txt", std::string(60, 'a'), 8}, {"b.txt", "stored", 0, 8}, {"c.txt", "c"}}, "hi");
    TruncateAndFlip(zip, ArchiveExercise::ExerciseZip);
    // The untouched archive still mounts and edits cleanly.
    ArchiveExercise::ExerciseZip(reinterpret_cast<const uint8_t*>(zip.data()), zip.size());
    PutFile("fine.zip", zip);
    RefPointer<Directory> archive = Mount("fine.zip");
    ASSERT_TRUE(archive);
    EXPECT_EQ(std::string(60, 'a'), ReadAll(archive.Get(), "d/a.txt"));
}

TEST_F(HostileInput, EveryTruncationAndBitFlipOfASmallChunkedArchive)
{
    Directory::OpenArgs request;
    request.directory = memory.Get();
    request.components = {String(u"small.kif")};
    request.create = true;
    {
        RefPointer<BRIK::Object> made = kiffFactory->Create(request);
        auto* archive = BRIK::CheckedCast<Directory>(made.Get());
        ASSERT_TRUE(archive);
        ASSERT_TRUE(archive->CreateChildDirectory(String(u"d")));
        ASSERT_TRUE(WriteAll(archive, "d/a", "inner"));
        ASSERT_TRUE(WriteAll(archive, "b", "outer"));
    }
    const std::string kif = Raw("small.kif");
    TruncateAndFlip(kif, ArchiveExercise::ExerciseKiff);
    // An edit a kill cut short after it stood: the record of where its bytes go is outside input too.
    std::ifstream in("../fuzz/corpus/kif/edit-stands.kif", std::ios::binary);
    ASSERT_TRUE(in);
    TruncateAndFlip(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                    ArchiveExercise::ExerciseKiff);
    RefPointer<Directory> archive = Mount("small.kif");
    ASSERT_TRUE(archive);
    EXPECT_EQ("inner", ReadAll(archive.Get(), "d/a"));
}

} // namespace
} // namespace ArchiveTest
