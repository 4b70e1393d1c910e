#pragma once

#include <cstdint>
#include <string>

class hkMemoryStreamReader;
class hkPackfileData;
class hkReferencedObject;

// Reads a physics file (FORMAT.md) from memory. Every object read belongs to one packfile data block; the
// reader holds a reference to it until it is destroyed. The bytes are outside input: every count, size,
// index and number is checked before it is used, and the first bad one refuses the whole file.
class hkBinaryPackfileReader
{
public:
    hkBinaryPackfileReader() = default;
    ~hkBinaryPackfileReader();
    hkBinaryPackfileReader(const hkBinaryPackfileReader&) = delete;
    hkBinaryPackfileReader& operator=(const hkBinaryPackfileReader&) = delete;

    // False, and no packfile data, when the bytes are not a physics file this version reads. Older minor
    // versions are brought up to the current one as they are read.
    bool loadEntireFile(const hkMemoryStreamReader& stream);
    // Null until a file has loaded.
    hkPackfileData* getPackfileData() const { return m_data; }
    // The class name the file records for its contents; empty when it records none.
    const std::string& getContentsClassName() const { return m_contentsClass; }
    // The file's contents when they are of that class, or null.
    hkReferencedObject* getContents(const char* className) const;
    // Why the last file was refused.
    const std::string& getError() const { return m_error; }
    uint16_t getFileMinorVersion() const { return m_minorVersion; }

private:
    hkPackfileData* m_data = nullptr;
    hkReferencedObject* m_contents = nullptr;
    std::string m_contentsClass;
    std::string m_error;
    uint16_t m_minorVersion = 0;
};
