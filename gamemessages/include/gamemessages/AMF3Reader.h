#pragma once

#include "kynutil/GFxValue.h"

#include <cstdint>
#include <string>
#include <vector>

class BitStream;

// Reads AMF3 values from a message's bit stream into UI value trees. The data comes from the server, so every
// count is checked against the unread bits, references must name finished entries of the tables, nesting and
// the number of values made are bounded, and malformed data ends the read: the stream's read-error flag is
// set and the rest of the stream is consumed, so the fields after the value fail.
//
// A reference is cheap to send and may stand for a big string or subtree, so the reader keeps one decoded
// copy of each table entry, which every reference to it shares, and counts the bytes of text a tree holds as
// if it were written out (references included) against a budget tied to the input's size: a value past it is
// refused with a log line.
class AMF3Reader
{
public:
    static constexpr int kMaxDepth = 64;
    static constexpr uint32_t kMaxValues = 262144;
    // The text bytes one reader may decode: this many, plus so many for each byte of input.
    static constexpr uint64_t kDecodedBytesFloor = uint64_t{4} << 20;
    static constexpr uint64_t kDecodedBytesPerInputByte = 32;

    explicit AMF3Reader(BitStream& stream);
    ~AMF3Reader();

    void ReadValue(GFxValue& target);

    uint32_t ReadU29();
    std::string ReadString();
    void ReadArray(GFxValue& target);

    bool IsRefused() const { return mRefused; }

private:
    // One array or object read inline, shared by the references to it, with what it holds.
    struct Entry
    {
        GFxValue finished;
        bool isFinished = false;
        uint32_t values = 0;
        uint64_t bytes = 0;
    };

    void ReadValueAt(GFxValue& target, int depth);
    void ReadArrayAt(GFxValue& target, int depth);
    // The string read or named; an empty one when the read fails. Valid until the next string is read.
    const std::string& ReadStringEntry();
    uint8_t ReadByte();
    bool CanRead(uint64_t bytes) const;
    // Counts decoded text; false (the read refused) past the budget.
    bool Spend(uint64_t bytes);
    // What a target held before an array was read into it (a member named twice), which the entry holds too.
    bool CountHeld(const GFxValue& value, uint32_t& values, uint64_t& bytes);
    void Refuse();

    BitStream& mStream;
    std::vector<std::string> mStrings;
    std::vector<Entry> mObjects;
    uint32_t mValuesMade = 0;
    uint64_t mDecodedBytes = 0;
    uint64_t mDecodedBudget = 0;
    uint32_t mValuesCounted = 0;
    bool mRefused = false;
};
