#pragma once

class QMManager;

// The program-wide questions put to the level interface.
namespace KYNLevel
{
// Whether the world editor is on; false while no level interface is registered. Safe from the loading thread.
bool IsQMActive();
// The world editor's root while it is on, else null. Main thread only.
QMManager* GetQMManager();
} // namespace KYNLevel
