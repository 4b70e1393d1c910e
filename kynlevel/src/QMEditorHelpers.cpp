/*
 * Small helpers for the editor: clamped blending of numbers and colours, looking up an object's
 * path by name, and a process-wide flag that suppresses object UI, which SuspendMultiselectScope
 * raises for its lifetime.
 */
#include "kynlevel/QMEditorHelpers.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetPathByNameMsg.h"

namespace
{
// QMObjectUISuppressed: only the editor's main thread touches it.
bool gObjectUISuppressed = false;

float ClampFactor(float t)
{
    // Written so that a factor that is not a number fails the first test and becomes 0.
    const float positive = t > 0.0f ? t : 0.0f;
    return positive < 1.0f ? positive : 1.0f;
}
} // namespace

float LerpFloatClamped(float a, float b, float t)
{
    // Clamping keeps the result between a and b: 2 and 10 at 0.25 give 4, and at 3 give 10.
    const float clamped = ClampFactor(t);
    return a * (1.0f - clamped) + b * clamped;
}

NiColorA LerpColorClamped(const NiColorA& a, const NiColorA& b, float t)
{
    return NiColorA(LerpFloatClamped(a.r, b.r, t), LerpFloatClamped(a.g, b.g, t),
                    LerpFloatClamped(a.b, b.b, t), LerpFloatClamped(a.a, b.a, t));
}

// An empty or unknown name leaves the set unchanged, and a path already in it is not added twice.
void IncludeObjectPath(KYNInterfaceTable& table, const std::u16string& attachedPathName,
                       std::set<const LevelPath*>& paths)
{
    if (attachedPathName.empty())
    {
        return;
    }
    LevelGetPathByNameMsg request;
    request.name = attachedPathName;
    if (table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &request, KYN_MSG_SITE) && request.path != nullptr)
    {
        paths.insert(request.path);
    }
}

bool QMObjectUISuppressed()
{
    return gObjectUISuppressed;
}

void SetQMObjectUISuppressed(bool suppressed)
{
    gObjectUISuppressed = suppressed;
}

// The earlier value is saved before the flag is raised, so the end of a nested scope leaves the
// flag set for the outer one.
SuspendMultiselectScope::SuspendMultiselectScope() : m_saved(QMObjectUISuppressed())
{
    SetQMObjectUISuppressed(true);
}

SuspendMultiselectScope::~SuspendMultiselectScope()
{
    SetQMObjectUISuppressed(m_saved);
}

bool SuspendMultiselectScope::IsMultiselectSuspended()
{
    return QMObjectUISuppressed();
}
