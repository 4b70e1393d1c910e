#pragma once

#include "platform/engine/NiCullingProcess.h"

// The render module's one culling process: the engine's frustum culler, timed under its own profiler scope.
class KVCuller final : public NiCullingProcess
{
public:
    explicit KVCuller(NiVisibleArray* pkVisibleSet) : NiCullingProcess(pkVisibleSet) {}
    using NiCullingProcess::Process;
    void Process(const NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleArray* pkVisibleSet) override;
    // The shader kinds' cull of their roots, timed as the same process.
    void ProcessKept(const NiCamera* pkCamera, NiAVObject* pkRoot, NiVisibleArray* pkVisibleSet,
                     NiKeptCull& kKept) override;
};
