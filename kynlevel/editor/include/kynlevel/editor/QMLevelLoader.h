#pragma once

#include "kynlevel/editor/QMEditorDialogs.h"

#include <memory>
#include <string>
#include <utility>

// The zone load dialog and the load of a zone file into the editor.
class QMLevelLoader
{
public:
    // A host may run a dialog of its own; by default the editor's file dialog service runs it.
    void SetDialogRunner(QMLoadDialogRunner runner) { m_runner = std::move(runner); }
    // The open dialog for zone files, starting in the "maps" folder below the working folder. The answer
    // comes later: for a chosen file the zone's folder becomes the file's (7173), its name the zone's save
    // name (7019) and the file is loaded; a cancel, or a dialog that cannot be shown, answers false.
    void RunLoadDialog(QMLoadDialogAnswer answer);
    // Throws the current zone and every game object away and has the resource manager load the zone file (an
    // empty path loads the current zone again by its id); the loaded zone starts unmodified. False, with a box
    // and nothing thrown away, for a recovery copy whose files are not all of one auto-save.
    bool LoadFile(const std::u16string& zoneFile);

private:
    QMLoadDialogRunner m_runner;
    std::u16string m_lastLoaded;
    // A dialog answer that comes after the loader went finds this expired and loads nothing.
    std::shared_ptr<QMLevelLoader*> m_alive = std::make_shared<QMLevelLoader*>(this);
};
