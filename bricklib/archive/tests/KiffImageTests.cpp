/*
 * Holds KiffImage, a view of a file with edits laid over it, to a plain string that takes the same
 * edits. The random test applies each write, move or resize to both, compares sizes after every
 * step, then reads the image through a read-only in-memory file and compares the bytes. It also
 * checks that the extents the image reports cover the bytes that differ from the file. A second
 * test gives the image its extents directly and reads them from a staged copy.
 */
#include "ArchiveTestSupport.h"

#include "bricklib/KiffImage.h"

namespace ArchiveTest
{
namespace
{

using BRIK::KiffImage;

// A file over a string, for the image's pieces of the file.
class StringFile : public File
{
public:
    explicit StringFile(std::string bytes)
        : File(String(u"image"), nullptr, OpenMode::Make(true, false, false, false)),
          m_bytes(std::move(bytes))
    {
    }

protected:
    bool DoRead(uint64_t count, void* buffer, uint64_t& done) override
    {
        // Clamps the read to what is left: with 10 bytes, a read of 5 at position 8 gives 2 and
        // returns false. The inner min keeps the unsigned subtraction from wrapping.
        done = std::min<uint64_t>(count, m_bytes.size() - std::min<uint64_t>(m_position, m_bytes.size()));
        std::memcpy(buffer, m_bytes.data() + m_position, static_cast<size_t>(done));
        m_position += done;
        return done == count;
    }
    bool DoWrite(uint64_t, const void*, uint64_t& done) override
    {
        // Refusing writes and resizes keeps the bytes as constructed, so edits can show only
        // through the image.
        done = 0;
        return false;
    }
    bool DoSetSize(uint64_t) override { return false; }
    uint64_t DoGetSize() override { return m_bytes.size(); }
    bool DoSeek(uint64_t position) override
    {
        m_position = position;
        return position <= m_bytes.size();
    }
    uint64_t DoGetPosition() override { return m_position; }

private:
    std::string m_bytes;
    uint64_t m_position = 0;
};

std::string ReadImage(const KiffImage& image, File& file)
{
    std::string bytes(static_cast<size_t>(image.GetSize()), '\0');
    uint64_t done = 0;
    EXPECT_TRUE(image.Read(file, 0, bytes.size(), bytes.data(), done));
    return bytes;
}

// The image reads as the same edits of a plain buffer do, and what it calls changed is exactly what
// differs from the file.
TEST(KiffImageEdits, ReadAsThePlainBufferAndNameEveryChangedByte)
{
    const std::string original = Noise(5000, 7);
    RefPointer<StringFile> file(new StringFile(original));
    // The fixed seed repeats the same edits on every run, so a failing round can be reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round)
    {
        KiffImage image;
        image.Reset(original.size());
        std::string model = original;
        std::string log;
        for (int step = 0; step < 12; ++step)
        {
            const uint64_t size = model.size();
            // The offset may equal the size, so appends are tried too.
            const uint64_t at = random() % (size + 1);
            const uint64_t count = random() % 900;
            switch (random() % 4)
            {
            case 0:
            {
                // Zeros as a leaf grows, or bytes.
                const std::string bytes =
                    random() % 3 == 0 ? std::string(count, '\0') : Noise(count, random());
                image.Write(at, count, bytes.data());
                log += "write " + std::to_string(at) + " " + std::to_string(count) +
                       (bytes.find_first_not_of('\0') == std::string::npos ? " zeros\n" : "\n");
                if (at + count > model.size())
                    model.resize(at + count, '\0');
                model.replace(at, count, bytes);
                break;
            }
            case 1:
            {
                const uint64_t from = random() % (size + 1);
                // Only the source is clipped; the target may run past the end and lengthen the
                // image.
                const uint64_t n = std::min<uint64_t>(count, size - from);
                image.Move(from, at, n);
                log += "move " + std::to_string(from) + " " + std::to_string(at) + " " + std::to_string(n) +
                       "\n";
                // Copied out first, so overlapping ranges move as if through a temporary buffer.
                const std::string moved = model.substr(from, n);
                if (at + n > model.size())
                    model.resize(at + n, '\0');
                model.replace(at, n, moved);
                break;
            }
            // Two of the four draws land here, so about half the steps are resizes.
            default:
            {
                const uint64_t newSize = random() % 2 ? size + count : size - std::min<uint64_t>(size, count);
                image.Resize(newSize);
                log += "resize " + std::to_string(newSize) + "\n";
                // Growth must read as zeros even where the file has bytes: cut 5000 to 4500, grow
                // to 4800, and 4500 to 4799 are zero.
                model.resize(newSize, '\0');
                break;
            }
            }
            ASSERT_EQ(model.size(), image.GetSize());
        }
        const std::string read = ReadImage(image, *file);
        const auto differ = std::mismatch(model.begin(), model.end(), read.begin());
        ASSERT_TRUE(differ.first == model.end())
            << "round " << round << " differs at " << (differ.first - model.begin()) << " of " << model.size()
            << "\n"
            << log;
        std::string changed(model.size(), '.');
        for (const KiffImage::Extent& extent : image.Changes())
        {
            ASSERT_LE(extent.target + extent.length, model.size());
            changed.replace(extent.target, extent.length, extent.length, 'x');
        }
        // A byte outside every extent must equal the file's byte at the same offset, so anything
        // past the original 5000 must be covered. Covered bytes are not compared.
        for (size_t i = 0; i < model.size(); ++i)
            if (changed[i] == '.')
                ASSERT_TRUE(i < original.size() && model[i] == original[i])
                    << "round " << round << " at " << i;
    }
}

TEST(KiffImageEdits, ARedirectedImageReadsTheStagedBytes)
{
    // The staged copy of two changed ranges waits past the archive's 20 bytes.
    const std::string bytes = std::string("0123456789abcdefghij") + "XYZ" + "pq";
    RefPointer<StringFile> file(new StringFile(bytes));
    KiffImage image;
    // Staged ranges lie back to back from offset 20: XYZ at 20 to 22 serves target 2, and pq at 23
    // serves target 20.
    image.Redirect(22, {{2, 3}, {20, 2}}, 20);
    EXPECT_EQ("01XYZ56789abcdefghijpq", ReadImage(image, *file));
    EXPECT_EQ(2u, image.Changes().size());
}

} // namespace
} // namespace ArchiveTest
