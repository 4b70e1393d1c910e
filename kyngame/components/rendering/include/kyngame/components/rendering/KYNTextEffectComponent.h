#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/components/rendering/FloatingTextEntry.h"

#include <list>
#include <memory>

class KYNInterfaceTable;
class NiTexture;

// The local player's floating texts: each request is drawn into a texture by the render interface, then
// shown on a screen quad over its world point, rising and fading until it goes.
class KYNTextEffectComponent : public KYNComponent
{
public:
    // What the render interface's text buffer holds, without its terminator.
    static constexpr size_t kMaxTextLength = 259;

    // Null table: the process's.
    explicit KYNTextEffectComponent(KYNInterfaceTable* table = nullptr);
    ~KYNTextEffectComponent() override;

    void Startup(KYNGameObject* owner) override;
    bool iSendMessage(GameMessageBase& message) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void ReleaseDisplayElements() override;
    void Shutdown() override;

    // Takes every shown text out of the render pipe; texts still being drawn are left to come.
    void RemoveAll();
    // The quad that shows the texture, off screen until its first placement, under a node of its own.
    static void CreateTextElement(FloatingTextEntry& entry, NiTexture* texture);

    const std::list<std::unique_ptr<FloatingTextEntry>>& GetPending() const { return mPending; }
    const std::list<std::unique_ptr<FloatingTextEntry>>& GetShown() const { return mShown; }

private:
    bool RequestText(GameMessageBase& message);
    bool TextRendered(GameMessageBase& message);
    void RemoveShown(FloatingTextEntry& entry);
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable = nullptr;
    std::list<std::unique_ptr<FloatingTextEntry>> mPending;
    std::list<std::unique_ptr<FloatingTextEntry>> mShown;
};
