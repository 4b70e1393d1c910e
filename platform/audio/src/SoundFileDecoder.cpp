/*
 * Turns a WAV or Ogg file into interleaved 16-bit samples held in memory. ReadSoundFile loads the
 * whole file within a size limit and passes the bytes to DecodeSoundFile, which lets libsndfile
 * read them through the callbacks over MemoryFile. Header values are checked before sample memory
 * is reserved, and a file that yields fewer frames than it announces is refused. Failures return
 * false with the reason in error.
 */
#include "platform/audio/SoundFileDecoder.h"
#include "kynutil/KynWholeFile.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
// The file's bytes as libsndfile's virtual I/O reads them: never past the end.
struct MemoryFile
{
    const uint8_t* data;
    sf_count_t size;
    sf_count_t at;
};

sf_count_t Length(void* user)
{
    return static_cast<MemoryFile*>(user)->size;
}

// A target outside 0..size is refused and the position stays put. With size 100 and at 40,
// SEEK_CUR with -10 gives 30 and SEEK_END with -44 gives 56.
sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.at : file.size;
    sf_count_t target = base + offset;
    if (target < 0 || target > file.size)
        return -1;
    file.at = target;
    return file.at;
}

sf_count_t Read(void* buffer, sf_count_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    if (count <= 0)
        return 0;
    // Seek and Read keep at within 0..size, so available is never negative; at the end it is 0 and
    // so is the result.
    sf_count_t available = file.size - file.at;
    sf_count_t taken = count < available ? count : available;
    std::memcpy(buffer, file.data + file.at, size_t(taken));
    file.at += taken;
    return taken;
}

sf_count_t Write(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t Tell(void* user)
{
    return static_cast<MemoryFile*>(user)->at;
}

constexpr int32_t kMinRate = 4000;
constexpr int32_t kMaxRate = 192000;
} // namespace

bool DecodeSoundFile(const uint8_t* data, size_t size, DecodedSound& sound, std::string& error)
{
    // Clearing first means a failed decode leaves no samples of an earlier sound behind.
    sound = DecodedSound();
    MemoryFile file{data, sf_count_t(size), 0};
    SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
    SF_INFO info{};
    SNDFILE* handle = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!handle)
    {
        // With no handle to ask, sf_strerror(nullptr) gives the reason of the failed open.
        error = std::string("not a sound file that decodes (") + sf_strerror(nullptr) + ")";
        return false;
    }
    // The mask drops the sample encoding and byte order, so only the container is compared below.
    const int format = info.format & SF_FORMAT_TYPEMASK;
    // libsndfile reads a file whose header promises more than it holds up to its end, and notes each such
    // size in its log as what it "should be": that is damage here.
    char log[4096] = {};
    // One byte less than the array keeps the last zero as a terminator for strstr.
    sf_command(handle, SFC_GET_LOG_INFO, log, sizeof log - 1);
    bool refused = true;
    if (std::strstr(log, "should be"))
        error = "a header size past the end of the file (cut short or damaged)";
    else if (format != SF_FORMAT_WAV && format != SF_FORMAT_OGG)
        error = "neither WAV nor Ogg Vorbis";
    else if (info.channels < 1 || info.channels > 2)
        error = "an absurd channel count (" + std::to_string(info.channels) + ")";
    else if (info.samplerate < kMinRate || info.samplerate > kMaxRate)
        error = "an absurd sample rate (" + std::to_string(info.samplerate) + ")";
    else if (info.frames <= 0 || info.frames > kMaxDecodedFrames)
        error = "an absurd length (" + std::to_string(int64_t(info.frames)) + " frames)";
    else
        refused = false;
    if (refused)
    {
        sf_close(handle);
        return false;
    }
    sound.channels = info.channels;
    sound.sampleRate = info.samplerate;
    // The limits above bound this allocation; 1000 stereo frames take 2000 samples.
    sound.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_count_t frames = sf_readf_short(handle, sound.samples.data(), info.frames);
    // The handle's error has to be read before sf_close frees the handle.
    const bool whole = frames == info.frames && sf_error(handle) == SF_ERR_NO_ERROR;
    sf_close(handle);
    if (!whole)
    {
        error = "cut short: " + std::to_string(int64_t(frames)) + " of " +
                std::to_string(int64_t(info.frames)) + " frames";
        sound = DecodedSound();
        return false;
    }
    return true;
}

bool ReadSoundFile(const std::string& path, DecodedSound& sound, std::string& error)
{
    std::ifstream in;
    if (!OpenRegularFile(in, path, std::ios::binary | std::ios::ate))
    {
        error = path + ": the sound file cannot be opened";
        return false;
    }
    // The stream was opened at its end, so its position is the file's length. An empty file passes
    // the check below and is refused by the decoder.
    const std::streamoff length = in.tellg();
    if (length < 0 || length > kMaxSoundFileBytes)
    {
        error = path + ": the sound file is larger than " + std::to_string(kMaxSoundFileBytes) + " bytes";
        return false;
    }
    // A stream's read answers a failed read in its state, where reading through its buffer would throw.
    std::string bytes(static_cast<size_t>(length), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), length))
    {
        error = path + ": the sound file cannot be read";
        return false;
    }
    if (!DecodeSoundFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sound, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}
