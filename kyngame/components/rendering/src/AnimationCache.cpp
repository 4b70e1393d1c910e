/*
 * Serves random animation picks from the "Animations" rows of a group. The first GetAnimation for
 * a group has ReadGroup fetch its rows through a game message, sort them by type and scale their
 * chances; later requests go straight to Pick on the stored lists. Groups stay cached until a
 * process reset or a reload of all game data clears them. Returned entries are references into
 * those lists or to one shared empty entry, so copy whatever must outlive a clear.
 */
#include "kyngame/components/rendering/AnimationCache.h"

#include "kyngame/DataCacheBase.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynTextHelpers.h"

#include <cwchar>

namespace
{
constexpr const char16_t* kTable = u"Animations";

// The number after the face animation's name, read as the C library reads a decimal number from wide text.
float ReadFaceDelay(const std::u16string& text)
{
    std::wstring wide(text.begin(), text.end());
    // Text that does not start with a number yields 0.
    return static_cast<float>(std::wcstod(wide.c_str(), nullptr));
}

AnimationEntry ReadEntry(const TMapTableColumns* row)
{
    AnimationEntry entry;
    GetDBValueWString(row, kTable, u"animation_name", entry.animationName);
    GetDBValueFloat(row, kTable, u"chance_to_play", entry.chance);
    int32_t loops = 0;
    // The loop counts are read into a 32-bit variable and narrowed to the entry's 16-bit fields;
    // when a read fails the entry keeps its own default.
    if (GetDBValueInt32(row, kTable, u"min_loops", loops))
    {
        entry.minLoops = static_cast<int16_t>(loops);
    }
    loops = 0;
    if (GetDBValueInt32(row, kTable, u"max_loops", loops))
    {
        entry.maxLoops = static_cast<int16_t>(loops);
    }
    GetDBValueFloat(row, kTable, u"animation_length", entry.length);
    GetDBValueBool(row, kTable, u"hideEquip", entry.hideEquipment);
    GetDBValueBool(row, kTable, u"ignoreUpperBody", entry.ignoreUpperBody);
    GetDBValueBool(row, kTable, u"restartable", entry.restartable);
    std::u16string face;
    GetDBValueWString(row, kTable, u"face_animation_name", face);
    if (!face.empty())
    {
        // The column holds a name and an optional delay: "smile,0.5" gives the face animation
        // "smile" and a delay of 0.5. Without a second piece the delay keeps its default.
        std::vector<std::u16string> pieces;
        TokenizeWString(pieces, face, u",");
        if (!pieces.empty())
        {
            entry.faceAnimation = pieces[0];
        }
        if (pieces.size() > 1)
        {
            entry.faceDelay = ReadFaceDelay(pieces[1]);
        }
    }
    return entry;
}
// Empties the animation cache whenever all game data is reloaded, so objects play the reloaded rows.
class AnimationCacheReload : public DataCacheBase
{
public:
    void ClearCache() override { AnimationCache::Get().Clear(); }
};
} // namespace

AnimationCache& AnimationCache::Get()
{
    static AnimationCache* cache = []
    {
        // The reset callback calls Get() itself, so it may only run once this initialiser has
        // returned; entering it again from within would be undefined behaviour.
        KYNComponentProcessValues::AddReset([] { AnimationCache::Get().Clear(); });
        return new AnimationCache();
    }();
    static AnimationCacheReload reload;
    return *cache;
}

const AnimationEntry& AnimationCache::EmptyEntry()
{
    static const AnimationEntry empty;
    return empty;
}

const AnimationEntry& AnimationCache::GetAnimation(int32_t group, const std::u16string& type,
                                                   const std::u16string& exclude, KYNInterfaceTable* table)
{
    auto cached = mGroups.find(group);
    if (cached == mGroups.end())
    {
        // The first request of a group excludes nothing.
        const Types& types = ReadGroup(group, table, mGroups[group]);
        const auto found = types.find(type);
        return found == types.end() ? EmptyEntry() : Pick(found->second, std::u16string());
    }
    const auto found = cached->second.find(type);
    return found == cached->second.end() ? EmptyEntry() : Pick(found->second, exclude);
}

const AnimationCache::Types& AnimationCache::ReadGroup(int32_t group, KYNInterfaceTable* table, Types& types)
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kTable;
    rows.msg.keyname = u"animationGroupID";
    rows.msg.key = group;
    SendToGameObjects(table, rows);
    std::map<std::u16string, float> sums;
    for (const auto& row : rows.msg.objects)
    {
        std::u16string type;
        GetDBValueWString(row.second.get(), kTable, u"animation_type", type);
        AnimationEntry entry = ReadEntry(row.second.get());
        sums[type] += entry.chance;
        types[type].push_back(std::move(entry));
    }
    for (auto& [type, entries] : types)
    {
        const float sum = sums[type];
        // Scales the chances of a type to add up to 1, which Pick relies on: 1 and 3 become 0.25
        // and 0.75. A sum of 0 keeps the scale at 1 and avoids a division by zero.
        const float scale = 1.0f / (sum == 0.0f ? 1.0f : sum);
        for (AnimationEntry& entry : entries)
        {
            entry.chance *= scale;
        }
    }
    return types;
}

// Walks the entries, taking each chance off one random number until it is used up. With chances
// 0.25 and 0.75 and r = 0.6, the first leaves 0.35 and the second brings it to -0.4, so the second
// is returned.
const AnimationEntry& AnimationCache::Pick(const std::vector<AnimationEntry>& entries,
                                           const std::u16string& exclude)
{
    float r = RandomFloat(0.0f, 1.0f);
    const AnimationEntry* candidate = nullptr;
    for (const AnimationEntry& entry : entries)
    {
        r -= entry.chance;
        // The chance is subtracted before the skip, so an excluded entry's share falls to the next
        // one allowed. A lone entry is returned even when it is the excluded one.
        if (entry.animationName == exclude && entries.size() > 1)
        {
            continue;
        }
        candidate = &entry;
        if (r <= 0.0f)
        {
            return entry;
        }
    }
    // Reached when r stays above 0, through rounding, zero chances or an excluded last entry: the
    // last allowed entry is taken, or the empty one if there was none.
    return candidate != nullptr ? *candidate : EmptyEntry();
}

void AnimationCache::GetAnimationTypes(int32_t group, std::vector<std::u16string>& types) const
{
    // Appends to the caller's list and reads nothing from the database: a group that GetAnimation
    // has not yet loaded adds no types.
    const auto cached = mGroups.find(group);
    if (cached == mGroups.end())
    {
        return;
    }
    for (const auto& entry : cached->second)
    {
        types.push_back(entry.first);
    }
}
