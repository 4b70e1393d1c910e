#pragma once

#include "bricklib/DirectoryElement.h"
#include "bricklib/ObjectFactoryArgs.h"

#include <cstdint>

namespace BRIK
{

// An open file handle of a volume, with its own position and the mode it was opened with.
class File : public DirectoryElement
{
public:
    // One byte of four flags, from the lowest bit; volumes enforce the sharing rules at open.
    struct OpenMode
    {
        bool read = false;
        bool write = false;
        bool shareRead = false;
        bool shareWrite = false;

        static constexpr OpenMode Make(bool read, bool write, bool shareRead, bool shareWrite)
        {
            OpenMode mode;
            mode.read = read;
            mode.write = write;
            mode.shareRead = shareRead;
            mode.shareWrite = shareWrite;
            return mode;
        }
    };

    // Asks the memory volume for a file that views the caller's bytes.
    struct WrapArgs : ObjectFactoryArgs
    {
        WrapArgs(const void* data_, uint32_t size_, uint32_t flags_) : data(data_), size(size_), flags(flags_)
        {
        }
        const void* data;
        uint32_t size;
        uint32_t flags;
    };

    static constexpr uint32_t kMoveBlock = 131072;

    File(const String& name, Directory* parent, OpenMode mode) : DirectoryElement(name, parent), m_mode(mode)
    {
    }

    // The public operations hold the file-system lock. done (optional) is set to 0 first and then to the
    // bytes moved; the result is true only when all count bytes were moved.
    bool Read(uint64_t count, void* buffer, uint64_t* done = nullptr);
    bool ReadAt(uint64_t offset, uint64_t count, void* buffer, uint64_t* done = nullptr);
    bool Write(uint64_t count, const void* buffer, uint64_t* done = nullptr);
    bool WriteAt(uint64_t offset, uint64_t count, const void* buffer, uint64_t* done = nullptr);
    bool SetSize(uint64_t size);
    uint64_t GetSize();
    bool Seek(uint64_t position);
    uint64_t GetPosition();
    // Moves a byte range inside the file in blocks, backwards when to > from so that overlaps survive;
    // extends the file when the target runs past its end.
    bool MoveData(uint64_t from, uint64_t to, uint64_t count);
    // Asks that everything written so far reach the storage below before what is written next; a volume
    // without such storage (memory) has nothing to do.
    bool Sync();

    OpenMode GetMode() const { return m_mode; }

protected:
    Attributes DoGetAttributes() const override;
    virtual bool DoRead(uint64_t count, void* buffer, uint64_t& done) = 0;
    virtual bool DoWrite(uint64_t count, const void* buffer, uint64_t& done) = 0;
    virtual bool DoSetSize(uint64_t size) = 0;
    virtual uint64_t DoGetSize() = 0;
    virtual bool DoSeek(uint64_t position) = 0;
    virtual uint64_t DoGetPosition() = 0;
    virtual bool DoSync() { return true; }

    OpenMode m_mode;
};

} // namespace BRIK
