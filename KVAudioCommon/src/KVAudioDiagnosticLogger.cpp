/*
 * Turns engine calls into tagged, time-stamped binary records in a trace file. A group of records
 * is first checked against its tag's row in a table built from the .def file, then passed record
 * by record to Log, which writes time, tag and data as separate blocks. SetUp must succeed before
 * anything is written, and ShutDown closes the file and allows another SetUp.
 */
#include "KVAudioCommon/KVAudioDiagnosticLogger.h"

#include "KVAudioCommon/KVAudioFile.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"

#include "platform/system/SystemClock.h"

#include <cstring>

namespace KVAudio
{
namespace
{
const KVAudioDiagTagInfo kTags[] = {
#define KVAUDIO_DIAG_TAG(id, tag, count, size1, size2, size3, size4)                                         \
    {tag, count, {size1, size2, size3, size4}},
#include "KVAudioCommon/KVAudioDiagnosticTags.def"
#undef KVAUDIO_DIAG_TAG
};
// The table is indexed by the enum's value, so it needs exactly one row for each id.
static_assert(sizeof kTags / sizeof kTags[0] == size_t(KVAudioDiagTag::Count));

// Taken while the program starts, so the trace's times count from about the start of the process.
const int64_t g_processStartCounter = SystemClock::Default().ReadCounter();

constexpr uint32_t kTagBytes = 8;

std::u16string TagText(const char* tag)
{
    // A tag handed to Log may fill all eight bytes without a terminator, so the length search
    // stops there.
    return ToWide(std::string(tag, strnlen(tag, kTagBytes)));
}
} // namespace

const KVAudioDiagTagInfo& GetKVAudioDiagTagInfo(KVAudioDiagTag tag)
{
    return kTags[size_t(tag)];
}

void FillDiagNameField(char (&field)[kDiagNameFieldSize], const std::string& name)
{
    // Clearing the whole field first supplies both terminator and padding: a 3-byte name leaves
    // 509 zeros, and a 600-byte name keeps 511 bytes and the final zero.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(),
                name.size() < kDiagNameFieldSize - 1 ? name.size() : kDiagNameFieldSize - 1);
}

CKVAudioDiagnosticLogger::CKVAudioDiagnosticLogger()
    : m_clock(&SystemClock::Default()), m_startCounter(g_processStartCounter)
{
}

CKVAudioDiagnosticLogger::~CKVAudioDiagnosticLogger()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::DiagnosticLogger_Destructor_SetUp);
}

bool CKVAudioDiagnosticLogger::SetUp(const std::string& path)
{
    if (GetIsSetUp())
        return true;
    m_file = std::make_unique<CKVAudioTraceFile>();
    if (!m_file->SetUp(path, true))
    {
        ReportSite(KVAudioSite::DiagnosticLogger_SetUp_File, ToWide(path).c_str());
        ShutDown();
        return false;
    }
    m_flags |= kSetUp;
    return true;
}

void CKVAudioDiagnosticLogger::ShutDown()
{
    if (m_file)
    {
        // The file is shut down before it is deleted because its destructor reports a file that is
        // still set up.
        m_file->ShutDown();
        m_file.reset();
    }
    m_flags &= uint8_t(~kSetUp);
}

int32_t CKVAudioDiagnosticLogger::ReadTime() const
{
    int64_t ticks = m_clock->ReadCounter() - m_startCounter;
    int64_t frequency = m_clock->GetFrequency();
    // Whole seconds and the remainder are converted separately so that the full tick count is
    // never multiplied by 1000. With 25,000,000 ticks at 10,000,000 per second this gives 2000 +
    // 500 = 2500.
    int64_t milliseconds =
        frequency > 0 ? ticks / frequency * 1000 + ticks % frequency * 1000 / frequency : 0;
    // The field holds 32 bits: after about 24 days the time wraps, as the format's readers expect.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(milliseconds)));
}

bool CKVAudioDiagnosticLogger::Log(const char* tag, const void* data, uint32_t size)
{
    if (!GetIsSetUp())
        return false;
    int32_t time = ReadTime();
    if (!m_file->Write(&time, sizeof time))
        return ReportSite(KVAudioSite::DiagnosticLogger_Log_Time, TagText(tag).c_str()), false;
    // Exactly eight bytes are read from the tag, whatever its length, so shorter tags must be
    // padded by the caller.
    if (!m_file->Write(tag, kTagBytes))
        return ReportSite(KVAudioSite::DiagnosticLogger_Log_Tag, TagText(tag).c_str()), false;
    if (data && !m_file->Write(data, size))
        return ReportSite(KVAudioSite::DiagnosticLogger_Log_Data, TagText(tag).c_str()), false;
    return true;
}

bool CKVAudioDiagnosticLogger::LogGroup(KVAudioDiagTag tag, std::initializer_list<KVAudioDiagRecord> records)
{
    if (!GetIsSetUp())
        return false;
    const KVAudioDiagTagInfo& info = GetKVAudioDiagTagInfo(tag);
    // The whole group is checked before its first record is written, so a mismatch writes nothing.
    // The count is compared first, which keeps the index inside the row.
    bool matches = records.size() == size_t(info.recordCount);
    uint32_t previousValue = 0;
    size_t index = 0;
    for (const KVAudioDiagRecord& record : records)
    {
        if (!matches)
            break;
        int32_t expected = info.recordSizes[index++];
        // A 4-byte record holding 12 requires a name-sized record after it to have 12 bytes. After
        // a record of another size, or one without data, the expected length is 0.
        matches = record.size == (expected == kNameSized ? previousValue : uint32_t(expected));
        previousValue = 0;
        if (record.size == sizeof previousValue && record.data)
            std::memcpy(&previousValue, record.data, sizeof previousValue);
    }
    if (!matches)
    {
        ReportSite(KVAudioSite::DiagnosticLogger_LogGroup_Mismatch, TagText(info.tag).c_str());
        return false;
    }
    if (info.recordCount == 0)
        return Log(info.tag, nullptr, 0);
    bool written = true;
    // Log stands before the && so that later records are still tried after one fails.
    for (const KVAudioDiagRecord& record : records)
        written = Log(info.tag, record.data, record.size) && written;
    return written;
}

void CKVAudioDiagnosticLogger::SetClock(const SystemClock& clock, int64_t startCounter)
{
    // Only the address is kept, so the clock must outlive its use by this logger.
    m_clock = &clock;
    m_startCounter = startCounter;
}
} // namespace KVAudio
