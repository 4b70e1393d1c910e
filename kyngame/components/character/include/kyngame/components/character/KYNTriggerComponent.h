#pragma once

#include "kyngame/KYNComponent.h"

#include <cstdint>

class BitStream;
class GameMessageBase;

// Gives an object with a trigger id the pick type the server chose for it, so that the cursor and the click
// handling treat it as that kind of object; it claims the pick type at a low priority that the render and
// character components outrank.
class KYNTriggerComponent : public KYNComponent
{
public:
    static constexpr float kPickPriority = 0.05f;
    // The template whose objects carry a trigger id but no pick type of their own.
    static constexpr int32_t kExcludedTemplate = 176;

    KYNTriggerComponent();

    void Startup(KYNGameObject* owner) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    float GetBaseFloat() override { return kPickPriority; }

    // Reads the replicated pick type and has the owner decide its pick type again; answers that request's
    // result, false without a pick type in the stream.
    bool ReadReplicatedState(BitStream& stream);
    bool msgGetPriorityPickListType(GameMessageBase& message);

    int32_t GetPickType() const { return mPickType; }

private:
    int32_t mPickType = -1;
};
