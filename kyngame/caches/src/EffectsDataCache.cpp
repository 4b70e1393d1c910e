/*
 * Reads the effects of an effect id from the BehaviorEffect table on the first request and serves
 * later requests from memory. getEffects files each row's entry under its effect type, and
 * ReadEntry fills that entry column by column. ReadMotion and ReadRender then follow ids into the
 * MotionFX, mapRenderEffects and mapShaders tables, so one entry can draw on four tables.
 */
#include "kyngame/EffectsDataCache.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/CacheText.h"
#include "kynutil/KynTextHelpers.h"

#include <vector>

namespace
{

constexpr const char16_t* kTable = u"BehaviorEffect";

// Copies one float column into the set under the column's own name. SetFloat runs whatever the
// read gives, so the key is there afterwards in any case.
void ReadFloat(const TMapTableColumns* row, const char16_t* table, const char16_t* column, KynNameValue& out)
{
    float value = 0.0f;
    GetDBValueFloat(row, table, column, value);
    out.SetFloat(column, value);
}

} // namespace

EffectsDataCache& EffectsDataCache::Get()
{
    static EffectsDataCache cache;
    return cache;
}

const EffectsDataCache::EffectList& EffectsDataCache::getEffects(int32_t effectID)
{
    const auto known = mEffects.find(effectID);
    if (known != mEffects.end())
    {
        return known->second;
    }
    // The list is entered before the query, so an id without rows keeps an empty list and is not
    // queried again.
    EffectList& list = mEffects[effectID];
    TMapMappedObjects rows;
    mReader.ReadRows(kTable, u"effectID", effectID, rows);
    for (const auto& row : rows)
    {
        std::u16string type;
        GetDBValueWString(row.second.get(), kTable, u"effectType", type);
        list.emplace(std::move(type), ReadEntry(row.second.get()));
    }
    return list;
}

EffectEntry EffectsDataCache::ReadEntry(const TMapTableColumns* row) const
{
    EffectEntry entry;
    GetDBValueWString(row, kTable, u"effectName", entry.effectName);
    GetDBValueInt32(row, kTable, u"trailID", entry.trailID);
    GetDBValueFloat(row, kTable, u"pcreateDuration", entry.pcreateDuration);
    GetDBValueWString(row, kTable, u"animationName", entry.animationName);
    GetDBValueWString(row, kTable, u"boneName", entry.boneName);
    GetDBValueBool(row, kTable, u"attachToObject", entry.attachToObject);
    GetDBValueInt32(row, kTable, u"cameraEffectType", entry.cameraEffectType);
    GetDBValueFloat(row, kTable, u"cameraDuration", entry.cameraDuration);
    GetDBValueFloat(row, kTable, u"cameraFrequency", entry.cameraFrequency);
    GetDBValueFloat(row, kTable, u"cameraRotFrequency", entry.cameraRotFrequency);
    GetDBValueFloat(row, kTable, u"cameraXAmp", entry.cameraXAmp);
    GetDBValueFloat(row, kTable, u"cameraYAmp", entry.cameraYAmp);
    GetDBValueFloat(row, kTable, u"cameraZAmp", entry.cameraZAmp);
    GetDBValueFloat(row, kTable, u"cameraPitch", entry.cameraPitch);
    GetDBValueFloat(row, kTable, u"cameraYaw", entry.cameraYaw);
    GetDBValueFloat(row, kTable, u"cameraRoll", entry.cameraRoll);
    GetDBValueString(row, kTable, u"AudioEventGUID", entry.audioEventGUID);
    GetDBValueInt32(row, kTable, u"motionID", entry.motionID);
    GetDBValueInt32(row, kTable, u"meshID", entry.meshID);
    GetDBValueFloat(row, kTable, u"meshDuration", entry.meshDuration);
    GetDBValueBool(row, kTable, u"useSecondary", entry.useSecondary);
    // Has to follow the column reads above, because it looks up the motion by entry.motionID.
    // ReadRender takes its keys from the row itself.
    ReadMotion(entry);
    ReadRender(row, entry);
    return entry;
}

void EffectsDataCache::ReadMotion(EffectEntry& entry) const
{
    // A motionID of -1 means no motion: nothing is looked up and motionParameters stays as it is,
    // as it also does when MotionFX has no such row.
    if (entry.motionID == -1)
    {
        return;
    }
    const auto motion = mReader.ReadFirstRow(u"MotionFX", u"id", entry.motionID);
    if (motion == nullptr)
    {
        return;
    }
    int32_t typeID = -1;
    GetDBValueInt32(motion.get(), u"MotionFX", u"typeID", typeID);
    entry.motionParameters.SetInt32(u"typeID", typeID);
    ReadFloat(motion.get(), u"MotionFX", u"slamVelocity", entry.motionParameters);
    ReadFloat(motion.get(), u"MotionFX", u"addVelocity", entry.motionParameters);
    ReadFloat(motion.get(), u"MotionFX", u"duration", entry.motionParameters);
    std::u16string group;
    GetDBValueWString(motion.get(), u"MotionFX", u"destGroupName", group);
    entry.motionParameters.SetWString(u"destGroupName", group);
    ReadFloat(motion.get(), u"MotionFX", u"startScale", entry.motionParameters);
    ReadFloat(motion.get(), u"MotionFX", u"endScale", entry.motionParameters);
}

// Resolves the render effect in two steps: the row's renderEffectType is a key into
// mapRenderEffects, and the gameID found there goes into the entry. With a type of -1 nothing more
// is read, neither times nor colour nor shader.
void EffectsDataCache::ReadRender(const TMapTableColumns* row, EffectEntry& entry) const
{
    int32_t renderType = -1;
    GetDBValueInt32(row, kTable, u"renderEffectType", renderType);
    if (renderType == -1)
    {
        return;
    }
    const auto mapping = mReader.ReadFirstRow(u"mapRenderEffects", u"id", renderType);
    GetDBValueInt32(mapping.get(), u"mapRenderEffects", u"gameID", entry.renderEffectGameID);
    // Ids from kRenderEffectLimit upwards are turned into -1, and the early return leaves the
    // render values, colour and shader of the entry unread.
    if (entry.renderEffectGameID >= kRenderEffectLimit)
    {
        entry.renderEffectGameID = -1;
        return;
    }
    GetDBValueFloat(row, kTable, u"renderEffectTime", entry.renderEffectTime);
    GetDBValueFloat(row, kTable, u"renderStartVal", entry.renderStartVal);
    GetDBValueFloat(row, kTable, u"renderEndVal", entry.renderEndVal);
    GetDBValueFloat(row, kTable, u"renderDelayVal", entry.renderDelayVal);
    GetDBValueFloat(row, kTable, u"renderValue1", entry.renderValue1);
    GetDBValueFloat(row, kTable, u"renderValue2", entry.renderValue2);
    GetDBValueFloat(row, kTable, u"renderValue3", entry.renderValue3);

    // The colour is comma-separated text with channels counted to 255, scaled here to 0..1.
    // "255,128,0,64" gives red 1.0, green about 0.502, blue 0 and alpha about 0.251. Values are
    // not clamped, so 510 gives 2.0.
    std::u16string colour;
    GetDBValueWString(row, kTable, u"renderRGBA", colour);
    std::vector<std::u16string> parts;
    TokenizeWString(parts, colour, u",");
    size_t next = 0;
    if (parts.size() >= 3)
    {
        entry.renderRed = static_cast<float>(WideTextToInt32(parts[0]) / 255.0);
        entry.renderGreen = static_cast<float>(WideTextToInt32(parts[1]) / 255.0);
        entry.renderBlue = static_cast<float>(WideTextToInt32(parts[2]) / 255.0);
        next = 3;
    }
    // Alpha is the part after the three colours, or the first part when there are fewer than
    // three: "128" alone sets only alpha, to about 0.502, and leaves red, green and blue alone.
    if (next < parts.size())
    {
        entry.renderAlpha = static_cast<float>(WideTextToInt32(parts[next]) / 255.0);
    }

    // The entry receives the gameValue that mapShaders holds for this number, not the number
    // itself; -1 means no shader and skips the lookup.
    int32_t shader = -1;
    GetDBValueInt32(row, kTable, u"renderShaderVal", shader);
    if (shader != -1)
    {
        const auto shaderRow = mReader.ReadFirstRow(u"mapShaders", u"id", shader);
        GetDBValueInt32(shaderRow.get(), u"mapShaders", u"gameValue", entry.shaderGameValue);
    }
}
