/*
 * Both culling passes run the base class's work unchanged inside a profiling scope, and the two
 * scopes share one label, so the label alone cannot tell them apart.
 */
#include "kynrender/KVCuller.h"

#include "RenderProfileScope.h"

void KVCuller::Process(const NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleArray* pkVisibleSet)
{
    RenderProfileScope kScope("KVCuller::Process");
    NiCullingProcess::Process(pkCamera, pkScene, pkVisibleSet);
}

void KVCuller::ProcessKept(const NiCamera* pkCamera, NiAVObject* pkRoot, NiVisibleArray* pkVisibleSet,
                           NiKeptCull& kKept)
{
    RenderProfileScope kScope("KVCuller::Process");
    NiCullingProcess::ProcessKept(pkCamera, pkRoot, pkVisibleSet, kKept);
}
