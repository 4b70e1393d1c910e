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
    void LoadFile(const std::u16string& zoneFile) { m_lastLoaded = zoneFile; }
    const std::u16string& GetLastLoadedFile() const { return m_lastLoaded; }

private:
    QMLoadDialogRunner m_runner;
    std::u16string m_lastLoaded;
};
