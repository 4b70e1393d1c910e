#pragma once

#include "kynlevel/editor/QMEditorDialogs.h"

#include <string>
#include <utility>

// The zone load dialog and the load of a zone file into the editor.
class QMLevelLoader
{
public:
    void SetDialogRunner(QMLoadDialogRunner runner) { m_runner = std::move(runner); }
    // The answer comes later; without a dialog it is "nothing loaded", at once.
    void RunLoadDialog(QMLoadDialogAnswer answer)
    {
        if (m_runner)
            m_runner(std::move(answer));
        else
            answer(false);
    }
    // Throws the current zone and every game object away and has the resource manager load the zone file (an
    // empty path loads the current zone again by its id); the loaded zone starts unmodified. Always true.
    bool LoadFile(const std::u16string& zoneFile);
    const std::u16string& GetLastLoadedFile() const { return m_lastLoaded; }

private:
    QMLoadDialogRunner m_runner;
    std::u16string m_lastLoaded;
};
