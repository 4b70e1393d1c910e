/*
 * Replaces the open zone with the one in a file, or with an empty path reloads by the current
 * zone's id. LoadFile checks recovery copies first, then clears the game objects, unloads the zone
 * and has the resource manager load the new one, in that order. RunLoadDialog obtains the path
 * from a runner or from the file dialog, stores folder and name with the level, and passes the
 * path to LoadFile. Its answer callback receives whether a load went through.
 */
#include "kynlevel/editor/QMLevelLoader.h"

#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/LevelResetEnvironmentMsg.h"
#include "kynlevel/LevelSetZoneFilePathMsg.h"
#include "kynlevel/LevelSetZoneModifiedMsg.h"
#include "kynlevel/LevelSetZoneSaveNameMsg.h"
#include "kynlevel/LevelUnloadCurrentZoneMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMFileDialogService.h"
#include "kynlevel/editor/QMRecoveryList.h"
#include "kynresmgr2/ResMgrLoadZoneMsg.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"

#include <filesystem>
#include <memory>

namespace
{
// The environment resets on its next run, after the zone went.
constexpr float kResetPriority = 0.01f;
constexpr int32_t kUnloadMode = 2;
constexpr float kErrorPriority = 1.0f;
} // namespace

// False means the recovery copy was refused and nothing was touched. True means the messages were
// sent; their results are not looked at here.
bool QMLevelLoader::LoadFile(const std::u16string& zoneFile)
{
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    // A recovery copy whose files are not all of one auto-save would load a zone that never was.
    const std::u16string refusal =
        zoneFile.empty() ? std::u16string() : QMRecoveryList::CheckRecoveryCopy(zoneFile);
    if (!refusal.empty())
    {
        SendChatLine(u"***Load FAILED.***");
        std::unique_ptr<QMDisplayErrorsMsg> error = QMDisplayErrorsMsg::Create();
        error->title = u"Recovery Copy Refused";
        error->text = u"The recovery copy " + zoneFile + u" is not loaded: " + refusal +
                      u".  The zone that is open stays as it is.";
        table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kErrorPriority, std::move(error), KYN_MSG_SITE);
        return false;
    }
    // Set after the refusal check, so a refused copy does not become the last loaded file.
    m_lastLoaded = zoneFile;
    SendChatLine(u"Loading File...");
    KYNDeleteAllGameObjects deleteAll;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &deleteAll, KYN_MSG_SITE);
    table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kResetPriority, LevelResetEnvironmentMsg::Create(),
                               KYN_MSG_SITE);

    // The resource manager takes host paths as UTF-8, which a folder named with other than ASCII letters
    // needs.
    const std::string narrow = WStringToUTF8(zoneFile);
    auto load = std::make_unique<ResMgrLoadZoneMsg>();
    load->path = narrow;
    load->flag1 = true;
    // An empty path names no file, so the load goes by zone id. The id is asked for before the
    // unload below, while the zone is still there to answer.
    if (narrow.empty())
    {
        LevelGetZoneIDsMsg ids;
        table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &ids, KYN_MSG_SITE);
        load->zoneID = ids.zoneID;
        load->flag2 = true;
    }
    LevelUnloadCurrentZoneMsg unload;
    unload.mode = kUnloadMode;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &unload, KYN_MSG_SITE);
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, load.get(), KYN_MSG_SITE);
    // Sent after the load, so that changes marked during unloading and loading do not leave the
    // new zone marked as modified.
    LevelSetZoneModifiedMsg unmodified;
    unmodified.modified = false;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &unmodified, KYN_MSG_SITE);
    SendChatLine(u"File load complete.");
    return true;
}

void QMLevelLoader::RunLoadDialog(QMLoadDialogAnswer answer)
{
    // A runner, where one is set, takes over the whole dialog and the duty to answer.
    if (m_runner)
    {
        m_runner(std::move(answer));
        return;
    }
    QMFileDialogRequest request;
    request.filters = {{u"Tessar Zone (*.qvz)", u"*.qvz"}};
    request.defaultExtension = u"qvz";
    // With an error code current_path does not throw but returns an empty path, which makes the
    // start folder the relative "maps/".
    std::error_code error;
    request.initialFolder = (std::filesystem::current_path(error) / "maps").string() + "/";
    // Shared because two places may need it: the dialog's callback, and the refusal path below,
    // where that callback was never taken up.
    auto shared = std::make_shared<QMLoadDialogAnswer>(std::move(answer));
    // The dialog can outlive this loader. The weak pointer lets the callback notice that and
    // answer false instead of using a dead object.
    std::weak_ptr<QMLevelLoader*> alive = m_alive;
    const bool shown = QMFileDialogService::Get().Request(
        request,
        [alive, shared](const std::optional<std::u16string>& chosen)
        {
            const auto loader = alive.lock();
            // A cancelled dialog, an empty path and a vanished loader all end as "not loaded", and
            // the caller still gets its answer.
            if (!loader || !chosen || chosen->empty())
            {
                (*shared)(false);
                return;
            }
            KYNInterfaceTable& table = GetKYNInterfaceTable();
            LevelSetZoneFilePathMsg folder;
            folder.zoneFilePath = GetDirectoryPart(*chosen);
            table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &folder, KYN_MSG_SITE);
            LevelSetZoneSaveNameMsg name;
            name.fileName = StripPath(*chosen, true, false);
            table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &name, KYN_MSG_SITE);
            (*shared)((*loader)->LoadFile(*chosen));
        });
    if (!shown)
        (*shared)(false);
}
