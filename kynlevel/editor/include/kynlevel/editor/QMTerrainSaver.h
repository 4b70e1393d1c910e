#pragma once

#include "platform/engine/NiImageFile.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Writes the current zone's terrain file (".raw", beside the zone file) from the editor's terrain tool's
// answers to 7056 and 7057, in the layout the terrain loader reads. One object per save. The file is written
// whole under a temporary name and replaces the old one only once every byte reached the disk, so a failed
// save keeps the old terrain and answers false.
class QMTerrainSaver
{
public:
    // The optimized save refreshes every chunk's level-of-detail data before writing it.
    static constexpr int32_t kOptimizedSave = 1;

    // Writes the terrain; false, with the three chat lines and the old file as it was, when the file cannot
    // be made, a chunk is not loaded or falls short of its sizes, or a write fails. Unless doNotRegister, the
    // level manager takes the file's name (7020) once the file is in place.
    bool SaveDevelopment(const std::u16string& zoneFileName, bool doNotRegister, int32_t mode);
    // The zone file's name (its folders dropped, either separator) with the extension "raw" in place of its
    // own, or appended when it has none, in the current zone's folder (7172).
    std::u16string GetHeightFieldFileName(const std::u16string& zoneFileName);
    // Gives the level manager the path (7020).
    void GiveNameToLevelManager();
    const std::u16string& GetPath() const { return m_path; }

    // One map of texels blue, green, red, alpha as a DDS image of the form in memory; false, with out empty
    // and the failed step's level-4 line logged, when it cannot be encoded. A map of side 0 is no image and
    // logs nothing.
    static bool WriteDiffuseMapAsDDS(const uint8_t* texels, size_t byteCount, uint32_t side,
                                     NiImageFile::DXTForm form, std::vector<uint8_t>& out);

    // Tests: the stream the file's bytes go to, given the opened temporary file (a failing one stands for a
    // full disk).
    using StreamFilter = std::function<FILE*(FILE* file)>;
    void SetStreamFilter(StreamFilter filter) { m_filter = std::move(filter); }

private:
    bool WriteTerrain(FILE* file, int32_t mode);

    std::u16string m_path;
    StreamFilter m_filter;
};
