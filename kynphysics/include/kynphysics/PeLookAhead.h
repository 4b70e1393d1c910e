#pragma once

class PeWorld;

// The path-following component's probe: bound once, when it is made, to the world of world slot 0 (none
// while no world is loaded). It owns nothing.
class PeLookAhead
{
public:
    PeLookAhead();
    PeWorld* GetWorld() const { return m_world; }

private:
    PeWorld* m_world = nullptr;
};
