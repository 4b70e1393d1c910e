#pragma once

#include <string>

class NiMetricsOutput;

// The process-wide list of metrics outputs: every reported value goes to each of them, and they publish
// together. One lock guards the list, the reports and the updates, so outputs may be added from any thread.
class NiMetricsLayer
{
public:
    // The output stays the caller's; it must be removed before it is destroyed. Adding one twice keeps one.
    static void AddOutputModule(NiMetricsOutput* pkOutput);
    static void RemoveOutputModule(NiMetricsOutput* pkOutput);
    static unsigned int GetOutputModuleCount();

    static void ReportMetric(const std::string& kName, float fValue);
    static void UpdateOutputModules();
};
