#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

// The kit's error routing: every report (id, text) goes to one sink unless its id is silenced.
class hkError
{
public:
    using Sink = std::function<void(uint32_t id, const char* text)>;

    void setSink(Sink sink);
    void setEnabled(uint32_t id, bool enabled);
    bool isEnabled(uint32_t id) const;
    // False when the report was silenced or no sink is installed.
    bool report(uint32_t id, const char* text);

    static hkError& getInstance();

private:
    mutable std::mutex m_lock;
    Sink m_sink;
    std::set<uint32_t> m_silenced;
};
