#include "kynlevel/EnvironmentManager.h"

// The environment's settings and transitions come with the environment itself; until then its messages are
// taken without effect.
void EnvironmentManager::Startup() {}

void EnvironmentManager::Shutdown() {}

void EnvironmentManager::HandleMessage(BaseMessage&) {}

void EnvironmentManager::SetSkyDome(LevelSetSkyDomeMsg&) {}

void EnvironmentManager::ResetEnvironment() {}

void EnvironmentManager::CreateSunlight(float) {}

void EnvironmentManager::Run(float, float) {}
