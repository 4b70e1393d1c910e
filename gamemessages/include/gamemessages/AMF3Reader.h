#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BitStream;
class GFxValue;

// Reads AMF3 values from a message's bit stream into UI value trees. The data comes from the server, so every
// count is checked against the unread bits, references must name finished entries of the tables, nesting and
// the number of values made are bounded, and malformed data ends the read: the stream's read-error flag is
// set and the rest of the stream is consumed, so the fields after the value fail.
class AMF3Reader
{
public:
    static constexpr int kMaxDepth = 64;
    static constexpr uint32_t kMaxValues = 262144;

    explicit AMF3Reader(BitStream& stream);
    ~AMF3Reader();

    void ReadValue(GFxValue& target);

    uint32_t ReadU29();
    std::string ReadString();
    void ReadArray(GFxValue& target);

    bool IsRefused() const { return mRefused; }

private:
    // One array or object read inline; references copy its finished form.
    struct Entry
    {
        std::unique_ptr<GFxValue> finished;
        uint32_t values = 0;
    };

    void ReadValueAt(GFxValue& target, int depth);
    void ReadArrayAt(GFxValue& target, int depth);
    uint8_t ReadByte();
    bool CanRead(uint64_t bytes) const;
    void Refuse();

    BitStream& mStream;
    std::vector<std::string> mStrings;
    std::vector<Entry> mObjects;
    uint32_t mValuesMade = 0;
    bool mRefused = false;
};
