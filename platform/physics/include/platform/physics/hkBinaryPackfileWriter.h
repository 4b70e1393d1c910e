#pragma once

#include <cstdint>
#include <vector>

class hkReferencedObject;
class hkStreamWriter;
class hkpPhysicsData;
class hkpShape;

// Writes a root-level container and everything it reaches as a physics file (FORMAT.md): each shape once,
// children before the shapes that use them.
class hkBinaryPackfileWriter
{
public:
    struct Options
    {
        // An older minor version leaves out what that version did not have.
        uint16_t m_minorVersion;
        Options();
    };

    // The contents must be a root-level container under its class name; the writer holds no reference.
    void setContents(const hkReferencedObject* contents, const char* className);
    // False when the contents cannot be written (none, another class, a variant of a class the format does
    // not hold) or the stream refused the bytes.
    bool save(hkStreamWriter& stream, const Options& options) const;
    // The shapes the data's bodies reach, in the order a file stores them.
    static std::vector<const hkpShape*> getShapeTable(const hkpPhysicsData& data);

private:
    const hkReferencedObject* m_contents = nullptr;
    const char* m_className = nullptr;
};
