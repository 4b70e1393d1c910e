#pragma once

#include "bricklib/File.h"
#include "bricklib/MemoryDirectoryNode.h"

#include <cstdint>

namespace BRIK
{

// An open handle on a file of the memory volume; counted in its node's open, reader, writer and deny counts.
class MemoryFile : public File
{
public:
    MemoryFile(Directory* parent, MemoryDirectoryNode* node, OpenMode mode);
    ~MemoryFile() override;

    // Whether a new handle with this mode may open the node while the present handles stay open.
    static bool MayOpen(const MemoryDirectoryNode& node, OpenMode mode);

protected:
    bool DoSetAttributes(const Attributes& attributes) override;
    Attributes DoGetAttributes() const override;
    bool DoSetTimes(const Times& times) override;
    Times DoGetTimes() const override;
    bool DoRead(uint64_t count, void* buffer, uint64_t& done) override;
    bool DoWrite(uint64_t count, const void* buffer, uint64_t& done) override;
    bool DoSetSize(uint64_t size) override;
    uint64_t DoGetSize() override;
    bool DoSeek(uint64_t position) override;
    uint64_t DoGetPosition() override;

private:
    uint32_t m_position = 0;
    RefPointer<MemoryDirectoryNode> m_node;
};

} // namespace BRIK
