#pragma once

#include "kyngame/components/rendering/AnimationEntry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KYNInterfaceTable;

// The rows of the Animations table by animation group and type, read once per group for the whole process,
// and the random pick of one row of a type weighted by its chance. Main thread only.
class AnimationCache
{
public:
    static AnimationCache& Get();

    // One row of the type, picked by chance; a row named exclude is picked only when the type has no other
    // row. The empty entry when the group has no row of the type. The group is read on its first request
    // (null table: the process's).
    const AnimationEntry& GetAnimation(int32_t group, const std::u16string& type,
                                       const std::u16string& exclude, KYNInterfaceTable* table = nullptr);
    // Appends the types of a group already read; nothing for a group not read yet.
    void GetAnimationTypes(int32_t group, std::vector<std::u16string>& types) const;
    static const AnimationEntry& EmptyEntry();
    // Forgets every group.
    void Clear() { mGroups.clear(); }

private:
    using Types = std::map<std::u16string, std::vector<AnimationEntry>>;

    AnimationCache() = default;
    static const Types& ReadGroup(int32_t group, KYNInterfaceTable* table, Types& types);
    static const AnimationEntry& Pick(const std::vector<AnimationEntry>& entries,
                                      const std::u16string& exclude);

    std::map<int32_t, Types> mGroups;
};
