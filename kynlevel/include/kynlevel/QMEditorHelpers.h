#pragma once

#include "platform/engine/NiColorA.h"

#include <set>
#include <string>

class KYNInterfaceTable;
class LevelPath;

// Small operations of the world editor that its brushes and object editor share.

// a x (1 - t') + b x t', with t' the factor held to 0..1; a factor that is not a number counts as 0.
float LerpFloatClamped(float a, float b, float t);
// The same, channel by channel.
NiColorA LerpColorClamped(const NiColorA& a, const NiColorA& b, float t);

// Adds the path an editor object is attached to (its attached path name) to the set, asked of the level
// interface by name; an empty name or a name no path has adds nothing. A path already there stays once.
void IncludeObjectPath(KYNInterfaceTable& table, const std::u16string& attachedPathName,
                       std::set<const LevelPath*>& paths);

// The process-wide flag during which the editor's placed objects post nothing to the UI: the object editor
// sets it around bulk changes and drags. Main thread only.
bool QMObjectUISuppressed();
void SetQMObjectUISuppressed(bool suppressed);

// Keeps the object editor's multiselect-suspended flag (QMObjectUISuppressed) set while it lives, for the
// bulk changes during which editor objects leave their information panel alone; the flag's previous value
// comes back at its end, also when an exception ends it.
class SuspendMultiselectScope
{
public:
    SuspendMultiselectScope();
    ~SuspendMultiselectScope();
    SuspendMultiselectScope(const SuspendMultiselectScope&) = delete;
    SuspendMultiselectScope& operator=(const SuspendMultiselectScope&) = delete;

    // The process-wide flag; read on the main thread only.
    static bool IsMultiselectSuspended();

private:
    bool m_saved;
};
