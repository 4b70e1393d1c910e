#pragma once

#include <cstdint>

// A 128-bit identifier with the strict 38-character brace text form; comparisons are virtual so containers
// and callers can compare through the base.
class Guid
{
public:
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    static const Guid NULL_GUID;
    static const Guid DEFAULT_GUID;

    Guid() = default;
    // A null data4 gives eight zero bytes.
    Guid(uint32_t d1, uint16_t d2, uint16_t d3, const uint8_t* d4);
    // The null GUID when the text does not parse.
    explicit Guid(const char* text);
    Guid(const Guid& other);
    Guid& operator=(const Guid& other) { return Assign(other); }
    // Constant, so that the null and default ids are built and destroyed by nothing at start-up or exit.
    constexpr virtual ~Guid() {}

    virtual Guid& Assign(const Guid& other);
    virtual bool operator==(const Guid& other) const;
    virtual bool operator!=(const Guid& other) const;
    virtual bool operator<(const Guid& other) const;
    virtual bool operator<=(const Guid& other) const;
    virtual bool operator>(const Guid& other) const;
    virtual bool operator>=(const Guid& other) const;

    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} in either letter case; false and the value untouched otherwise.
    bool Parse(const char* text);
    // Lower-case brace form in a buffer shared by every Guid of the calling thread, valid until its next
    // call.
    const char* ToString() const;
    bool IsNull() const { return *this == NULL_GUID; }
    void SetNull() { Assign(NULL_GUID); }
};
