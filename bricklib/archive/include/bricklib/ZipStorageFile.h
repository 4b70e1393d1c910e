#pragma once

#include "bricklib/File.h"
#include "bricklib/RefPointer.h"
#include "bricklib/ZipTreeNode.h"

#include <cstdint>

namespace BRIK
{

class ZipStorageVolume;

// An open member of a mounted zip archive: served from memory once loaded, else straight from the archive.
class ZipStorageFile : public File
{
public:
    ZipStorageFile(Directory* parent, ZipStorageVolume* volume, ZipTreeNode* node, OpenMode mode);
    ~ZipStorageFile() override;

    // The last open file of a modified member writes it back; a failure is traced, as nobody can hear it.
    void FinalRelease() override;
    // Writes the member's changes back now; false when that failed (the changes stay in memory).
    bool Commit();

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
    ZipFileHeader& Header() const { return *m_node->header; }
    // Checks the CRC-32 of data read from the archive once the reads have covered it from the start.
    bool VerifyRead(const uint8_t* bytes, uint32_t offset, uint32_t count);

    RefPointer<ZipStorageVolume> m_volume;
    RefPointer<ZipTreeNode> m_node;
    uint64_t m_position = 0;
    uint32_t m_verifiedEnd = 0;
    uint32_t m_runningCrc = 0;
    bool m_corrupt = false;
};

} // namespace BRIK
