#pragma once

#include "kynrender/RenderEffect.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

class RenderNodeEffectMsg;

// What the render manager knows of the frame that an effect may be made with.
struct RenderEffectContext
{
    // The fog colour of the base render states, alpha 1.
    NiColorA fogColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// The values a motion effect is made with, read from the request's arguments and the game objects.
struct MotionEffectArgs
{
    NiNode* node = nullptr;
    KYNOBJID fxObject = 0;
    int32_t motionID = 0;
    float duration = 0.0f;
    // Slam.
    bool shakeCamera = false;
    float slamVelocity = 0.0f;
    float addVelocity = 0.0f;
    // Fly-to, fly-to-screen and arc.
    NiPoint3 fxPosition;
    NiPoint3 destination;
    float posX = 0.0f;
    float posY = 0.0f;
    float boxExtents = 0.0f;
    NiPoint3 origin;
    float arcHeight = 0.0f;
    float startScale = 0.0f;
    float endScale = 0.0f;
};

// The table from effect type (and motion typeID) to the constructor of its effect class, through which the
// render manager makes every node effect. A type without a class makes nothing and says so once.
class RenderEffectFactory
{
public:
    using Constructor =
        std::function<std::unique_ptr<RenderEffect>(const RenderNodeEffectMsg&, const RenderEffectContext&)>;
    using MotionConstructor = std::function<std::unique_ptr<RenderEffect>(const MotionEffectArgs&)>;

    // The motion typeIDs: slam, fly-to, fly-to-screen-position and arc.
    static constexpr int32_t kMotionTypeCount = 4;

    // Holds the rows of every effect class built so far.
    RenderEffectFactory();

    // Enters or replaces a row; an empty constructor takes the row out.
    void SetConstructor(int32_t iType, Constructor kConstructor);
    void SetMotionConstructor(int32_t iTypeID, MotionConstructor kConstructor);

    // Null for a type without a row.
    std::unique_ptr<RenderEffect> Create(int32_t iType, const RenderNodeEffectMsg& kRequest,
                                         const RenderEffectContext& kContext);
    std::unique_ptr<RenderEffect> CreateMotion(int32_t iTypeID, const MotionEffectArgs& kArgs);

private:
    std::map<int32_t, Constructor> m_kConstructors;
    std::map<int32_t, MotionConstructor> m_kMotionConstructors;
    std::set<int32_t> m_kLoggedTypes;
    std::set<int32_t> m_kLoggedMotionTypes;
};
