#pragma once

#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

class Directory;

// Anything that stands in a directory of the virtual file system: a directory object or an open file handle.
class DirectoryElement : public virtual Object
{
public:
    // One byte of six flags, from the lowest bit.
    struct Attributes
    {
        bool isDirectory = false;
        bool isReadable = false;
        bool isWritable = false;
        bool isDeletable = false;
        bool isHidden = false;
        bool isExecutable = false;
        // Bits 6 and 7 of a stored byte, carried through unchanged.
        uint8_t upperBits = 0;

        uint8_t ToByte() const;
        static Attributes FromByte(uint8_t bits);
        bool operator==(const Attributes&) const = default;
    };

    // Three time stamps the library only stores and copies.
    struct Times
    {
        uint64_t stamps[3] = {0, 0, 0};
        bool operator==(const Times&) const = default;
    };

    DirectoryElement(const String& name, Directory* parent);
    ~DirectoryElement() override;

    // The last release edits volume state (a parent's live children, a node's open counts) and names that
    // share their text with it, so it runs under the file-system lock.
    int32_t Release() override;

    // Each holds the file-system lock around the volume's own operation.
    bool SetAttributes(const Attributes& attributes);
    Attributes GetAttributes() const;
    bool SetTimes(const Times& times);
    Times GetTimes() const;
    // Times first and, only when they were taken, the attributes.
    bool SetInfo(const Attributes& attributes, const Times& times);

    // The name, or with full the parent's full path, "/" when that is not empty, and the name.
    String GetPath(bool full) const;
    RefPointer<Directory> GetParent() const;
    String GetName() const;

protected:
    virtual bool DoSetAttributes(const Attributes&) { return false; }
    virtual Attributes DoGetAttributes() const = 0;
    virtual bool DoSetTimes(const Times&) { return false; }
    // Volumes that store both in one write take them together.
    virtual bool DoSetInfo(const Attributes& attributes, const Times& times)
    {
        return DoSetTimes(times) && DoSetAttributes(attributes);
    }
    virtual Times DoGetTimes() const { return Times(); }

    String m_name;
    RefPointer<Directory> m_parent;
};

} // namespace BRIK
