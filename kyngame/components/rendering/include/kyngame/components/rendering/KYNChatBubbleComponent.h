#pragma once

#include "kynUIGfx/FxPlayStream.h"
#include "kyngame/KYNComponent.h"

#include <cstddef>
#include <cstdint>

class KYNInterfaceTable;

// The local player's maker of chat bubbles: one "ui/ingame/chatbubble" scene that draws a speaker's text into
// a texture of its own for each bubble, so the next text can be drawn at once while the last is still shown.
class KYNChatBubbleComponent : public KYNComponent
{
public:
    static constexpr uint32_t kShortDisplayMs = 2000;
    static constexpr uint32_t kLongDisplayMs = 12000;

    // Null table: the process's.
    explicit KYNChatBubbleComponent(KYNInterfaceTable* table = nullptr);
    ~KYNChatBubbleComponent() override;

    void Startup(KYNGameObject* owner) override;
    bool iSendMessage(GameMessageBase& message) override;
    void Shutdown() override;

    // Every started 128 characters add ten seconds to the two, to twelve at most: 2000 ms below 128
    // characters, 12000 ms from 128 on.
    static uint32_t DisplayTime(size_t textLength);
    FxPlayStream* GetScene() const { return mScene; }

private:
    // Draws the text and hands back its element, its size as screen fractions and its display time.
    void MakeElement(GameMessageBase& message);
    void ReleaseScene();
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable = nullptr;
    FxPlayStreamPtr mScene;
};
