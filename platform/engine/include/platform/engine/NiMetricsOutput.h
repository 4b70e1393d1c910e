#pragma once

#include <string>

// One receiver of the engine's metrics: a display, a log or a file that collects named values.
class NiMetricsOutput
{
public:
    virtual ~NiMetricsOutput() = default;
    // One reported value; called under the metrics layer's lock.
    virtual void AddValue(const std::string& kName, float fValue) = 0;
    // Publishes what was collected since the last update; called under the same lock.
    virtual void Update() = 0;
};
