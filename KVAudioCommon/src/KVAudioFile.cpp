/*
 * Opens a file for reading or writing and passes checked blocks through one stdio stream. SetUp
 * and ShutDown go through the virtual OpenFile and CloseFile, which is where the trace file
 * replaces the commit-on-close scheme with direct writing. While m_writer exists, m_stream was
 * obtained from it and is finished through it, not with fclose. Without a writer, the stream is
 * closed here directly.
 */
#include "KVAudioCommon/KVAudioFile.h"

#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/SafeFileWriter.h"

namespace KVAudio
{
CKVAudioFile::CKVAudioFile() = default;

CKVAudioFile::~CKVAudioFile()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::File_Destructor_SetUp);
    // A stream still open is closed without taking the place of the file: a write that was never finished
    // must not replace what was there.
    if (m_writer)
        m_writer.reset();
    else if (m_stream)
        std::fclose(m_stream);
}

bool CKVAudioFile::SetUp(const std::string& path, bool forWriting)
{
    // A second SetUp keeps the file already open and ignores the new path and mode; ShutDown must
    // come first to switch files.
    if (GetIsSetUp())
        return true;
    if (OpenFile(path, forWriting))
    {
        // Assigning the flags as a whole clears a writing mode left from an earlier use, since
        // ShutDown removes only kSetUp.
        m_flags = uint8_t(kSetUp | (forWriting ? kWriting : 0));
    }
    else
    {
        ShutDown();
    }
    return GetIsSetUp();
}

void CKVAudioFile::ShutDown()
{
    CloseFile();
    m_flags &= uint8_t(~kSetUp);
}

void CKVAudioFile::Discard()
{
    if (m_writer)
    {
        m_writer->Discard();
        m_writer.reset();
        m_stream = nullptr;
    }
    else
    {
        CloseFile();
    }
    m_flags &= uint8_t(~kSetUp);
}

bool CKVAudioFile::Commit()
{
    if (!GetIsSetUp())
        return false;
    // Without a writer there is no old file to replace, so closing counts as success; this also
    // covers a trace file.
    if (!m_writer)
    {
        ShutDown();
        return true;
    }
    // The path is copied now because the writer is gone by the time a failure is reported.
    const std::u16string path = m_writer->GetPath();
    const bool committed = m_writer->Commit();
    m_writer.reset();
    m_stream = nullptr;
    m_flags &= uint8_t(~kSetUp);
    if (!committed)
        ReportSite(KVAudioSite::File_Commit_Failed, path.c_str());
    return committed;
}

bool CKVAudioFile::Read(void* buffer, uint32_t size)
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::File_Read_NotSetUp), false;
    // An empty block succeeds before the mode and buffer are checked. Passed on, it would look
    // like a failure, because fread returns 0 for a size of 0.
    if (size == 0)
        return true;
    if (GetIsForWriting())
        return ReportSite(KVAudioSite::File_Read_OpenedForWriting), false;
    if (!buffer)
        return ReportSite(KVAudioSite::File_Read_NullBuffer), false;
    if (!ReadFile(buffer, size))
        return ReportSite(KVAudioSite::File_Read_Failed), false;
    return true;
}

bool CKVAudioFile::Write(const void* buffer, uint32_t size)
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::File_Write_NotSetUp), false;
    // As in Read, an empty block must not reach fwrite, whose result of 0 would count as a
    // failure.
    if (size == 0)
        return true;
    if (!GetIsForWriting())
        return ReportSite(KVAudioSite::File_Write_OpenedForReading), false;
    if (!buffer)
        return ReportSite(KVAudioSite::File_Write_NullBuffer), false;
    if (!WriteFile(buffer, size))
        return ReportSite(KVAudioSite::File_Write_Failed), false;
    return true;
}

bool CKVAudioFile::OpenFile(const std::string& path, bool forWriting)
{
    if (!forWriting)
    {
        // A data file that does not exist yet is normal; the caller decides.
        m_stream = std::fopen(KynHostPath::ResolveNarrow(path).c_str(), "rb");
        return m_stream != nullptr;
    }
    m_writer = std::make_unique<SafeFileWriter>(path, "wb", false);
    if (m_writer->Open(&m_stream) != 0)
    {
        // The writer must be dropped here: SetUp answers a failed open with ShutDown, and
        // CloseFile would commit a writer it still found.
        m_writer.reset();
        m_stream = nullptr;
        ReportSite(KVAudioSite::File_OpenFile_ForWriting, ToWide(path).c_str());
        return false;
    }
    return true;
}

void CKVAudioFile::CloseFile()
{
    if (m_writer)
    {
        // The complete file takes the place of the old one only now; a failed commit keeps the old file.
        m_writer->Commit();
        m_writer.reset();
        m_stream = nullptr;
        return;
    }
    if (m_stream)
    {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
}

bool CKVAudioFile::ReadFile(void* buffer, uint32_t size)
{
    // The block is read as one item, so 3 bytes available out of 4 count as a failure.
    if (!m_stream || std::fread(buffer, size, 1, m_stream) != 1)
        return ReportSite(KVAudioSite::File_ReadFile_Failed), false;
    return true;
}

bool CKVAudioFile::WriteFile(const void* buffer, uint32_t size)
{
    if (!m_stream || std::fwrite(buffer, size, 1, m_stream) != 1)
        return ReportSite(KVAudioSite::File_WriteFile_Failed), false;
    // fwrite may only have filled the stdio buffer, so an error such as a full disk can first
    // appear at this flush.
    if (std::fflush(m_stream) != 0)
        return ReportSite(KVAudioSite::File_WriteFile_FlushFailed), false;
    return true;
}

CKVAudioTraceFile::CKVAudioTraceFile() = default;

CKVAudioTraceFile::~CKVAudioTraceFile() = default;

bool CKVAudioTraceFile::OpenFile(const std::string& path, bool forWriting)
{
    if (!forWriting)
        return CKVAudioFile::OpenFile(path, forWriting);
    // Opening with "wb" empties an existing file at once. m_writer stays null, so the inherited
    // Commit and Discard both end in CloseFile and keep what was written.
    m_stream = std::fopen(KynHostPath::ResolveNarrow(path).c_str(), "wb");
    if (!m_stream)
    {
        ReportSite(KVAudioSite::File_OpenFile_ForWriting, ToWide(path).c_str());
        return false;
    }
    return true;
}

void CKVAudioTraceFile::CloseFile()
{
    if (m_stream)
    {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
}
} // namespace KVAudio
