/*
 * Checks the binary reader against the writer's output and against damaged copies of it, and the
 * text parser against good and bad input. FullFile supplies a description with every optional part
 * present, so that each count and offset in the written bytes has something to refer to. The
 * refusal tests then change one thing at a time and look for a matching reason in the error.
 */
#include "platform/particles/PsbReader.h"
#include "platform/particles/PsbText.h"
#include "platform/particles/PsbWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// The values that matter sit in the second force, key and point, so a wrong record stride would
// show in them.
PsbFile FullFile()
{
    PsbFile file;
    file.description.rate = 10;
    file.description.flags = 0x8000;
    file.forces.resize(2);
    file.forces[1].strength = 3;
    file.layers.resize(1);
    file.layers[0].type = 1;
    std::strcpy(file.layers[0].texture, "spark.dds");
    file.hasKeyframes = true;
    file.keyframes.rate = 2;
    file.keys.resize(2);
    file.keys[1].time = 50;
    file.keys[1].image.rate = 30;
    file.hasPath = true;
    file.path.length = 4;
    file.points = {{0, 0, 0}, {1, 2, 3}};
    file.segments = {{0, 0, 0}, {1, 2, 3}};
    file.hasSubEmitter = true;
    std::strcpy(file.subEmitter.name, "Spark1");
    return file;
}

// Copies the bytes, so the offset need not be aligned.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}
} // namespace

TEST(PsbReader, ReadsBackWhatTheWriterWroteWithEveryArrayAtItsOffset)
{
    PsbFile file = FullFile();
    std::vector<uint8_t> bytes = PsbWriter::Write(file);
    // These checks use fixed file offsets because reader and writer share the field tables: a
    // wrong offset there would cancel out in a round trip and go unnoticed.
    float rate;
    std::memcpy(&rate, bytes.data() + 0xcc, 4);
    EXPECT_EQ(rate, 10.0f);
    EXPECT_EQ(U32At(bytes, 0x68), 0x8000u);
    EXPECT_EQ(U32At(bytes, 0x114), 2u);
    EXPECT_EQ(U32At(bytes, 0x124), 1u);
    // Follows the layer array's offset at 0x12c to the first layer, whose texture name starts four
    // bytes in.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + U32At(bytes, 0x12c) + 4)),
              "spark.dds");
    EXPECT_EQ(U32At(bytes, 0x194), 1u);

    PsbFile back;
    std::string error;
    ASSERT_TRUE(PsbReader::Read(bytes, back, error)) << error;
    // PsbFile has no comparison of its own, so the texts are compared. Format leaves out counts
    // and offsets, which the writer has set in back but which are still unset in file.
    EXPECT_EQ(PsbText::Format(back), PsbText::Format(file));
    EXPECT_EQ(back.keys[1].time, 50u);
    EXPECT_EQ(back.keys[1].image.rate, 30.0f);
    EXPECT_EQ(back.points[1], (PsbVector3{1, 2, 3}));
    EXPECT_STREQ(back.subEmitter.name, "Spark1");
}

TEST(PsbReader, RefusesHostileFilesWithOneReasonEach)
{
    const std::vector<uint8_t> good = PsbWriter::Write(FullFile());
    // The places of the variable parts are read from the good file rather than fixed, so the
    // damage lands in the intended record even if the layout order changes.
    const uint32_t layers = U32At(good, 0x12c);
    const uint32_t table = U32At(good, 0x13c);
    const uint32_t path = U32At(good, 0x17c);
    const uint32_t sub = U32At(good, 0x198);
    // One kind of damage and a part of the error it must give. The limits are chosen to catch
    // narrow arithmetic: a key count of 0x40000000 times 4 bytes is 2^32, which would wrap to 0 in
    // 32 bits and seem to fit. The key image case spoils the second entry of the offset list, so
    // the first key must still pass. The name cases overwrite the whole field, terminating zero
    // included.
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* reason;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "shorter than an emitter description"},
        {"one byte short", [](auto& b) { b.resize(0x19b); }, "shorter than an emitter description"},
        {"forces past the end", [](auto& b) { PutU32(b, 0x118, static_cast<uint32_t>(b.size()) - 8); },
         "force array"},
        {"offset past the end", [](auto& b) { PutU32(b, 0x12c, 0xfffffff0u); }, "layer array"},
        {"count overflow", [](auto& b) { PutU32(b, 0x114, 0x7fffffffu); }, "force array"},
        {"negative count", [](auto& b) { PutU32(b, 0x124, 0xffffffffu); }, "negative count"},
        {"key image out of range",
         [&](auto& b) { PutU32(b, U32At(b, table + 0x2c) + 4, static_cast<uint32_t>(b.size()) - 8); },
         "key image"},
        {"key count past its offsets", [&](auto& b) { PutU32(b, table + 0x28, 0x40000000u); }, "key offsets"},
        {"path count past its points", [&](auto& b) { PutU32(b, path, 0x10000000u); }, "path points"},
        {"path record past the end", [](auto& b) { PutU32(b, 0x17c, static_cast<uint32_t>(b.size()) - 4); },
         "the path"},
        {"unterminated layer name", [&](auto& b) { std::memset(b.data() + layers + 4, 'a', 40); }, "name"},
        {"unterminated sub-emitter name", [&](auto& b) { std::memset(b.data() + sub + 4, 'a', 64); }, "name"},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh copy, so damage does not add up.
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        PsbFile out;
        std::string error;
        EXPECT_FALSE(PsbReader::Read(bytes, out, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        // The good file has two forces, and several cases fail only after those were decoded. An
        // empty array here shows that nothing of a refused file reaches the caller.
        EXPECT_TRUE(out.forces.empty()) << c.what;
    }
}

// The accepted text covers hexadecimal flags, a name with a space in it and a path with one point.
TEST(PsbText, ParsesTheToolsTextAndRefusesWhatItCannotPlace)
{
    PsbFile file;
    std::string error;
    ASSERT_TRUE(
        PsbText::Parse("description\n  rate 12.5\n  flags 0x40000\n  spawnShape 3\nlayer\n  texture a b.dds\n"
                       "path\npoint 1 2 3\n",
                       file, error))
        << error;
    EXPECT_EQ(file.description.rate, 12.5f);
    EXPECT_EQ(file.description.flags, 0x40000u);
    EXPECT_EQ(file.description.spawnShape, 3);
    EXPECT_STREQ(file.layers[0].texture, "a b.dds");
    EXPECT_EQ(file.points.size(), 1u);
    // In order: a field before any record, an unknown field, a word that is no number, a value too
    // large for its type, too few numbers, a name of 40 characters that leaves no room for its
    // zero, and a key without a time.
    const char* bad[] = {"rate 1\n",
                         "description\n  nothing 1\n",
                         "description\n  rate x\n",
                         "description\n  spawnShape 300\n",
                         "description\n  colourKey0 1 2\n",
                         "layer\n  texture 0123456789012345678901234567890123456789\n",
                         "key\n"};
    for (const char* text : bad)
    {
        PsbFile out;
        EXPECT_FALSE(PsbText::Parse(text, out, error)) << text;
        // The reason must also say which line it came from.
        EXPECT_NE(error.find("line "), std::string::npos) << text;
    }
}
