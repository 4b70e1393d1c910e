#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Reads the whole of the file at a host path. False, with the bytes empty, when no regular file stands under
// the name (nothing, a folder, a device) or a read fails part-way; never throws. A folder opens as a stream
// whose first read throws out of the stream buffer, and reports a size of the largest offset, so neither a
// stream nor a size is taken from anything but a regular file. The bytes are read to the end, so a file whose
// reported size is not its length (the kernel's /proc files) is read whole too.
bool ReadWholeFile(const std::string& hostPath, std::string& bytes);
bool ReadWholeFile(const std::string& hostPath, std::vector<char>& bytes);
bool ReadWholeFile(const std::string& hostPath, std::vector<uint8_t>& bytes);

// Opens the file at a host path for reading only when it is a regular file, so that a reader that takes the
// file's size from the stream gets the file's own; false, with the stream closed, for anything else.
bool OpenRegularFile(std::ifstream& file, const std::string& hostPath, std::ios::openmode mode);
