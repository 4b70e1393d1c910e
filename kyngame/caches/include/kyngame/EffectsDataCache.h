#pragma once

#include "kyngame/GameDataReader.h"
#include "kyngame/DataCacheBase.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

struct EffectEntry
{
    std::u16string effectName;
    int32_t trailID = -1;
    float pcreateDuration = 0.0f;
    std::u16string animationName;
    std::u16string boneName;
    bool attachToObject = false;
    bool secondFlag = true;
    int32_t cameraEffectType = 0;
    float cameraDuration = 0.0f;
    float cameraFrequency = 0.0f;
    float cameraRotFrequency = 0.0f;
    float cameraXAmp = 0.0f;
    float cameraYAmp = 0.0f;
    float cameraZAmp = 0.0f;
    float cameraPitch = 0.0f;
    float cameraYaw = 0.0f;
    float cameraRoll = 0.0f;
    std::string audioEventGUID;
    int32_t renderEffectGameID = -1;
    float renderEffectTime = 0.0f;
    float renderStartVal = 0.0f;
    float renderEndVal = 0.0f;
    float renderDelayVal = 0.0f;
    float renderValue1 = 0.0f;
    float renderValue2 = 0.0f;
    float renderValue3 = 0.0f;
    float renderRed = 0.0f;
    float renderGreen = 0.0f;
    float renderBlue = 0.0f;
    float renderAlpha = 0.0f;
    int32_t shaderGameValue = -1;
    int32_t motionID = -1;
    int32_t meshID = -1;
    float meshDuration = 5.0f;
    bool useSecondary = false;
    KynNameValue motionParameters;
};

// The behaviour effects of an effect id, by effect type (code-unit order; equal types in row order), with the
// motion, render and shader values they point to; each id is read on its first request.
class EffectsDataCache : public DataCacheBase
{
public:
    using EffectList = std::multimap<std::u16string, EffectEntry>;

    // Render effect game ids from here on name no render effect the client plays.
    static constexpr int32_t kRenderEffectLimit = 11;

    explicit EffectsDataCache(const GameDataReader& reader = GameDataReader()) : mReader(reader) {}

    static EffectsDataCache& Get();

    const EffectList& getEffects(int32_t effectID);
    void ClearCache() override { mEffects.clear(); }

private:
    EffectEntry ReadEntry(const TMapTableColumns* row) const;
    void ReadMotion(EffectEntry& entry) const;
    void ReadRender(const TMapTableColumns* row, EffectEntry& entry) const;

    const GameDataReader mReader;
    std::unordered_map<int32_t, EffectList> mEffects;
};
