#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class KynNetObject;

// The network objects of one network base by their object number.
class KynNetObjectMap
{
public:
    // False for the number -1 or a number that is taken.
    bool Add(KynNetObject* object);
    void Remove(const KynNetObject* object);
    // The object of that number, or null.
    KynNetObject* Find(int32_t number) const;
    size_t GetCount() const { return mObjects.size(); }

private:
    std::unordered_map<int32_t, KynNetObject*> mObjects;
};
