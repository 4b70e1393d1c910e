#pragma once

class InputEvent;

// A sink that unregisters inside a handler still receives the rest of the event, but one that deletes itself
// there must not be touched again: its list entry is cleared either way, so the distribution watches the sink
// it is delivering to and the sink's destructor marks the watch. Watches nest with nested distributions.
class InputSinkWatch
{
public:
    explicit InputSinkWatch(const InputEvent& sink);
    ~InputSinkWatch();

    InputSinkWatch(const InputSinkWatch&) = delete;
    InputSinkWatch& operator=(const InputSinkWatch&) = delete;

    bool SinkDestroyed() const { return m_destroyed; }

    // From the sink's destructor: every open watch on it learns that it is gone.
    static void NoteDestroyed(const InputEvent& sink);

private:
    const InputEvent* m_sink;
    InputSinkWatch* m_outer;
    bool m_destroyed = false;
};
