/*
 * Hands named metric values to a shared list of registered outputs. The list and its mutex sit in
 * one static object that the methods reach through GetOutputs and lock until they return, so calls
 * from several threads take turns. Outputs are raw pointers that are not deleted here, so an
 * output must be removed before it is destroyed.
 */
#include "platform/engine/NiMetricsLayer.h"

#include "platform/engine/NiMetricsOutput.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
struct MetricsOutputs
{
    std::mutex m_kLock;
    std::vector<NiMetricsOutput*> m_kOutputs;
};

MetricsOutputs& GetOutputs()
{
    static MetricsOutputs s_kOutputs;
    return s_kOutputs;
}
} // namespace

void NiMetricsLayer::AddOutputModule(NiMetricsOutput* pkOutput)
{
    MetricsOutputs& k = GetOutputs();
    std::lock_guard<std::mutex> kLock(k.m_kLock);
    // A null or already listed output is ignored, so one removal is enough to take it out.
    if (pkOutput && std::find(k.m_kOutputs.begin(), k.m_kOutputs.end(), pkOutput) == k.m_kOutputs.end())
    {
        k.m_kOutputs.push_back(pkOutput);
    }
}

void NiMetricsLayer::RemoveOutputModule(NiMetricsOutput* pkOutput)
{
    MetricsOutputs& k = GetOutputs();
    std::lock_guard<std::mutex> kLock(k.m_kLock);
    k.m_kOutputs.erase(std::remove(k.m_kOutputs.begin(), k.m_kOutputs.end(), pkOutput), k.m_kOutputs.end());
}

unsigned int NiMetricsLayer::GetOutputModuleCount()
{
    MetricsOutputs& k = GetOutputs();
    std::lock_guard<std::mutex> kLock(k.m_kLock);
    return static_cast<unsigned int>(k.m_kOutputs.size());
}

void NiMetricsLayer::ReportMetric(const std::string& kName, float fValue)
{
    MetricsOutputs& k = GetOutputs();
    std::lock_guard<std::mutex> kLock(k.m_kLock);
    // The lock is held during the calls, and std::mutex is not recursive: an output must not call
    // back into the layer.
    for (NiMetricsOutput* pk : k.m_kOutputs)
    {
        pk->AddValue(kName, fValue);
    }
}

void NiMetricsLayer::UpdateOutputModules()
{
    MetricsOutputs& k = GetOutputs();
    std::lock_guard<std::mutex> kLock(k.m_kLock);
    for (NiMetricsOutput* pk : k.m_kOutputs)
    {
        pk->Update();
    }
}
