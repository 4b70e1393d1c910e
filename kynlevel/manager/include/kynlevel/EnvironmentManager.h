#pragma once

class BaseMessage;
class LevelSetSkyDomeMsg;

// Sky domes, sun, lights, fog and culling distances of the current place, with their timed transitions.
class EnvironmentManager
{
public:
    void Startup();
    void Shutdown();
    // The light environment messages 7139 to 7146.
    void HandleMessage(BaseMessage& message);
    void SetSkyDome(LevelSetSkyDomeMsg& message);
    void ResetEnvironment();
    void CreateSunlight(float time);
    void Run(float seconds, float frameSeconds);
};
