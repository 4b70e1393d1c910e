#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where the kit's writers put their bytes.
class hkStreamWriter
{
public:
    virtual ~hkStreamWriter() = default;
    virtual bool isOk() const = 0;
    // False (and the stream no longer ok) when the bytes could not be taken.
    virtual bool write(const void* data, size_t bytes) = 0;
};

// A stream writer that appends to a byte array the caller owns.
class hkArrayStreamWriter final : public hkStreamWriter
{
public:
    explicit hkArrayStreamWriter(std::vector<uint8_t>& out) : m_out(out) {}

    bool isOk() const override { return true; }
    bool write(const void* data, size_t bytes) override;

private:
    std::vector<uint8_t>& m_out;
};

// A read-only view of bytes in memory, for the kit's readers; unusable without bytes.
class hkMemoryStreamReader
{
public:
    hkMemoryStreamReader(const void* data, size_t size)
        : m_data(static_cast<const uint8_t*>(data)), m_size(size)
    {
    }

    bool isOk() const { return m_data != nullptr && m_size > 0; }
    const uint8_t* getData() const { return m_data; }
    size_t getSize() const { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
};
