#pragma once

class hkpWorld;

// Told at the end of every world step, before the changes queued during the step are made. Not owned by the
// world.
class hkpWorldPostSimulationListener
{
public:
    virtual ~hkpWorldPostSimulationListener() = default;
    virtual void postSimulationCallback(hkpWorld* world) = 0;
};
