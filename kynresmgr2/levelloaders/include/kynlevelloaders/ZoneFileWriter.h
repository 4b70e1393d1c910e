#pragma once

#include "kynlevelloaders/ZoneLoader.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class CheckedWriter;

// Writes a zone file (".qvz") of the newest version, the one ZoneLoader reads back. Every write is checked:
// false means the file did not get every byte, and the caller discards it rather than commit it.
namespace ZoneFileWriter
{
constexpr uint32_t kVersion = ZoneLoader::kNewestVersion;

// Writes the path section's body (its version, count and records) to the file; false when a write fell
// short. The zone's path manager's ToFile is one.
using PathWriter = std::function<bool(FILE* file)>;

// The file from contents: its revision, map id, scenes, terrain file name, zone texts and transitions (each
// point with its own scene id, as given); legacy records and pathData are not written, the paths come from
// writePaths (null: a section of no paths), written straight to the file after its size's placeholder: the
// file must seek (the saver's temporary file does) so that the size is filled in once the paths are written.
bool Write(FILE* file, const ZoneLoader::Contents& contents, const PathWriter& writePaths);

// A one-byte length and the low byte of each character; a longer text is cut to its first 255.
bool WriteByteString(CheckedWriter& writer, const std::u16string& text);
} // namespace ZoneFileWriter
