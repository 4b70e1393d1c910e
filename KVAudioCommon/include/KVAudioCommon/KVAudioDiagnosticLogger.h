#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

class SystemClock;

namespace KVAudio
{
class CKVAudioFile;

// The tags of KVAudioDiagnosticTags.def, by id.
enum class KVAudioDiagTag : int32_t
{
#define KVAUDIO_DIAG_TAG(id, tag, count, size1, size2, size3, size4) id,
#include "KVAudioCommon/KVAudioDiagnosticTags.def"
#undef KVAUDIO_DIAG_TAG
    Count
};

struct KVAudioDiagTagInfo
{
    // The eight bytes written, and a terminator.
    char tag[9];
    int32_t recordCount;
    // Data bytes of each record of a group; kNameSized for a name whose length the record before holds.
    int32_t recordSizes[4];
};
constexpr int32_t kNameSized = -1;

const KVAudioDiagTagInfo& GetKVAudioDiagTagInfo(KVAudioDiagTag tag);

// The data of one record.
struct KVAudioDiagRecord
{
    const void* data;
    uint32_t size;
};

// Bytes of a name field: the name's bytes (cut to 511), a zero byte and zero padding.
constexpr size_t kDiagNameFieldSize = 512;
void FillDiagNameField(char (&field)[kDiagNameFieldSize], const std::string& name);

// Writes a binary trace of the library's calls into the audio engine, each record on disk as soon as it is
// written: a 4-byte time in milliseconds since the process started, an 8-byte tag and the record's data. It
// interprets nothing; the meaning of each record is its writer's.
class CKVAudioDiagnosticLogger
{
public:
    // The trace's time base is the process-wide monotonic clock; tests hand in their own clock and start.
    CKVAudioDiagnosticLogger();
    CKVAudioDiagnosticLogger(const CKVAudioDiagnosticLogger&) = delete;
    CKVAudioDiagnosticLogger& operator=(const CKVAudioDiagnosticLogger&) = delete;
    // The owner calls ShutDown first.
    virtual ~CKVAudioDiagnosticLogger();

    bool SetUp(const std::string& path);
    void ShutDown();
    bool GetIsSetUp() const { return (m_flags & kSetUp) != 0; }

    // One record; false (and nothing written) when not set up.
    // tag: its first eight bytes are written.
    bool Log(const char* tag, const void* data, uint32_t size);
    // The records of one engine call, each its own record with the same tag, checked against the tag's row;
    // a tag without data takes no records and writes one record of its tag alone.
    bool LogGroup(KVAudioDiagTag tag, std::initializer_list<KVAudioDiagRecord> records);

    // Milliseconds are counted on this clock from this counter value.
    void SetClock(const SystemClock& clock, int64_t startCounter);

private:
    static constexpr uint8_t kSetUp = 0x01;

    int32_t ReadTime() const;

    uint8_t m_flags = 0;
    std::unique_ptr<CKVAudioFile> m_file;
    const SystemClock* m_clock;
    int64_t m_startCounter;
};
} // namespace KVAudio
