#pragma once

#include "kynlevel/editor/QMEditorDialogs.h"

#include <cstdint>
#include <string>
#include <utility>

class Zone;

// The zone save dialog, the zone saver and the file names the savers remember. Writing the zone's files
// comes with the zone file work; until then a save writes nothing and says so.
class QMZoneSaver
{
public:
    void SetDialogRunner(QMSaveDialogRunner runner) { m_runner = std::move(runner); }
    // The answer comes later; without a dialog it is a cancel, at once.
    void RunSaveDialog(QMSaveDialogAnswer answer)
    {
        if (m_runner)
            m_runner(std::move(answer));
        else
            answer(std::nullopt);
    }
    bool SaveZone(Zone* /*zone*/, const std::u16string& /*fileName*/, bool /*autosave*/, uint16_t /*zoneID*/,
                  uint32_t /*option*/)
    {
        return false;
    }
    void SetLevelSaverFileName(const std::u16string& path) { m_levelFileName = path; }
    const std::u16string& GetLevelSaverFileName() const { return m_levelFileName; }
    void ClearSceneSaverFileName() { m_sceneFileName.clear(); }

private:
    QMSaveDialogRunner m_runner;
    std::u16string m_levelFileName;
    std::u16string m_sceneFileName;
};
