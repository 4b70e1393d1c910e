/*
 * Checks the metrics layer's static registry of outputs: which outputs a report reaches, when an
 * update is passed on, and that reports made by several threads at once all arrive. A recording
 * output stores what it is sent, and the tests compare its contents afterwards. The registry
 * outlives a test while the outputs stand on the test's stack, so both tests remove what they
 * added before they end.
 */
#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiMetricsOutput.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace
{
class CollectingOutput : public NiMetricsOutput
{
public:
    // Takes no lock, so the threaded test relies on the layer to pass on one report at a time.
    void AddValue(const std::string& kName, float fValue) override { m_kValues.emplace_back(kName, fValue); }
    void Update() override { ++m_uiUpdates; }

    std::vector<std::pair<std::string, float>> m_kValues;
    unsigned int m_uiUpdates = 0;
};
} // namespace

TEST(MetricsLayer, EveryOutputGetsEachValueAndUpdatesTogether)
{
    CollectingOutput kA, kB;
    NiMetricsLayer::AddOutputModule(&kA);
    NiMetricsLayer::AddOutputModule(&kB);
    // A second add of kA must change nothing: the count stays 2 and the one report below is stored
    // once.
    NiMetricsLayer::AddOutputModule(&kA);
    EXPECT_EQ(NiMetricsLayer::GetOutputModuleCount(), 2u);

    NiMetricsLayer::ReportMetric("Asset:box", 24.0f);
    NiMetricsLayer::UpdateOutputModules();
    NiMetricsLayer::RemoveOutputModule(&kA);
    NiMetricsLayer::ReportMetric("DrawAsset:box", 1.0f);
    NiMetricsLayer::UpdateOutputModules();
    NiMetricsLayer::RemoveOutputModule(&kB);

    ASSERT_EQ(kA.m_kValues.size(), 1u);
    EXPECT_EQ(kA.m_kValues[0].first, "Asset:box");
    EXPECT_EQ(kA.m_uiUpdates, 1u);
    ASSERT_EQ(kB.m_kValues.size(), 2u);
    EXPECT_EQ(kB.m_kValues[1].first, "DrawAsset:box");
    EXPECT_EQ(kB.m_uiUpdates, 2u);
    EXPECT_EQ(NiMetricsLayer::GetOutputModuleCount(), 0u);
    // Without outputs a report goes nowhere.
    NiMetricsLayer::ReportMetric("Asset:lost", 1.0f);
}

TEST(MetricsLayer, ReportsFromSeveralThreadsAllArrive)
{
    CollectingOutput kOut;
    NiMetricsLayer::AddOutputModule(&kOut);
    std::vector<std::thread> kThreads;
    for (int i = 0; i < 4; ++i)
    {
        kThreads.emplace_back(
            []
            {
                for (int n = 0; n < 500; ++n)
                {
                    NiMetricsLayer::ReportMetric("tick", 1.0f);
                }
            });
    }
    for (std::thread& k : kThreads)
    {
        k.join();
    }
    NiMetricsLayer::RemoveOutputModule(&kOut);
    // 4 threads times 500 reports each.
    EXPECT_EQ(kOut.m_kValues.size(), 2000u);
}
