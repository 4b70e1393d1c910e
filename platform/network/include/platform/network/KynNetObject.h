#pragma once

#include <cstdint>

class KynNetObjectMap;

// An object the network base can find by its number while it lives; -1 numbers no object and is never
// entered.
class KynNetObject
{
public:
    static constexpr int32_t kNoNumber = -1;

    KynNetObject(KynNetObjectMap& map, int32_t number);
    virtual ~KynNetObject();
    KynNetObject(const KynNetObject&) = delete;
    KynNetObject& operator=(const KynNetObject&) = delete;

    int32_t GetNumber() const { return mNumber; }

private:
    KynNetObjectMap& mMap;
    int32_t mNumber;
};
