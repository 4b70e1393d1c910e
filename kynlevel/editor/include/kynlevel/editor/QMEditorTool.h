#pragma once

#include <cstdint>

class Zone;

// What every tool of the world editor's registry offers its root, in slot order. Each tool checks its own
// active flag in Run; the root calls Run on every tool each frame, active or not.
class QMEditorTool
{
public:
    virtual ~QMEditorTool() = default;

    virtual void Startup() {}
    virtual void OnZoneLoaded(Zone& /*zone*/) {}
    // A tool with switching work of its own overrides this and stores the flag itself.
    virtual void IsActive(bool active) { m_active = active; }
    virtual bool GetActive() const { return m_active; }
    virtual void Run(float /*seconds*/, float /*frameSeconds*/) {}
    // Only the active tool of the current mode hears input this way.
    virtual void HandleInput(int32_t /*key*/, uint8_t /*button*/, bool /*released*/, bool /*ctrl*/,
                             bool /*alt*/, bool /*shift*/)
    {
    }
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    virtual void Shutdown() {}

protected:
    bool m_active = false;
};
