#include "kynutil/KynWholeFile.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

namespace
{
template <typename Bytes> bool ReadInto(const std::string& hostPath, Bytes& bytes)
{
    constexpr size_t kBlock = 1 << 16;
    bytes.clear();
    std::ifstream file;
    if (!OpenRegularFile(file, hostPath, std::ios::binary))
    {
        return false;
    }
    try
    {
        std::error_code status;
        const std::uintmax_t size = std::filesystem::file_size(hostPath, status);
        // The first read asks for one byte more than the file holds, so that a file that did not grow
        // meanwhile is read in one go into a buffer of its own size: the bytes are often kept a while (a load
        // waiting for its completion), and a small file in a whole block held the block.
        size_t block = kBlock;
        if (!status && size > 0)
        {
            block = static_cast<size_t>(size) + 1;
            bytes.reserve(block);
        }
        for (;; block = kBlock)
        {
            const size_t used = bytes.size();
            bytes.resize(used + block);
            file.read(reinterpret_cast<char*>(bytes.data() + used), static_cast<std::streamsize>(block));
            bytes.resize(used + static_cast<size_t>(file.gcount()));
            if (file.bad())
            {
                bytes.clear();
                return false;
            }
            if (!file)
            {
                return true;
            }
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    catch (const std::length_error&)
    {
    }
    // More than memory holds is a file that cannot be read.
    bytes = Bytes();
    return false;
}
} // namespace

bool ReadWholeFile(const std::string& hostPath, std::string& bytes)
{
    return ReadInto(hostPath, bytes);
}

bool ReadWholeFile(const std::string& hostPath, std::vector<char>& bytes)
{
    return ReadInto(hostPath, bytes);
}

bool ReadWholeFile(const std::string& hostPath, std::vector<uint8_t>& bytes)
{
    return ReadInto(hostPath, bytes);
}

bool OpenRegularFile(std::ifstream& file, const std::string& hostPath, std::ios::openmode mode)
{
    file.close();
    std::error_code status;
    if (!std::filesystem::is_regular_file(hostPath, status))
    {
        return false;
    }
    file.open(hostPath, mode | std::ios::in);
    return file.is_open() && file.good();
}
