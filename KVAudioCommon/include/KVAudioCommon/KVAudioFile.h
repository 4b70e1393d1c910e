#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class SafeFileWriter;

namespace KVAudio
{
// One of the library's data files, opened once for reading or for writing, with checked reads and writes of
// raw byte blocks. A file written through it takes the new content only at Commit (or ShutDown), when the
// complete file replaces the old one, so a crash or a full disk in the middle of a save leaves the old file
// whole; every block is flushed as it is written.
class CKVAudioFile
{
public:
    CKVAudioFile();
    CKVAudioFile(const CKVAudioFile&) = delete;
    CKVAudioFile& operator=(const CKVAudioFile&) = delete;

    // Owners call ShutDown first; one still set up is reported, and an unfinished write is dropped.
    virtual ~CKVAudioFile();
    virtual bool SetUp(const std::string& path, bool forWriting);
    virtual void ShutDown();
    virtual bool Read(void* buffer, uint32_t size);
    virtual bool Write(const void* buffer, uint32_t size);
    // Gives up a file being written, as after a failed write: the old file stays as it was, and the file is
    // no longer set up.
    virtual void Discard();
    // Finishes a file being written as ShutDown does, answering whether the complete file took the old
    // one's place: false (reported with the path) when it could not be written out or renamed, the old file
    // then kept and no temporary file left. A file set up for reading is shut down. False when not set up.
    bool Commit();

    bool GetIsSetUp() const { return (m_flags & kSetUp) != 0; }
    bool GetIsForWriting() const { return (m_flags & kWriting) != 0; }

protected:
    virtual bool OpenFile(const std::string& path, bool forWriting);
    virtual void CloseFile();
    virtual bool ReadFile(void* buffer, uint32_t size);
    virtual bool WriteFile(const void* buffer, uint32_t size);

    static constexpr uint8_t kSetUp = 0x01;
    static constexpr uint8_t kWriting = 0x02;

    uint8_t m_flags = 0;
    std::FILE* m_stream = nullptr;
    std::unique_ptr<SafeFileWriter> m_writer;
};

// A trace file written in place: each block is on disk under the file's own name as soon as it is written,
// so the trace can be read after a crash of the process that wrote it.
class CKVAudioTraceFile : public CKVAudioFile
{
public:
    CKVAudioTraceFile();
    ~CKVAudioTraceFile() override;

protected:
    bool OpenFile(const std::string& path, bool forWriting) override;
    void CloseFile() override;
};
} // namespace KVAudio
