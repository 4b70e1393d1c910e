/*
 * Opens movie files by asking the resource manager for the bytes by message and wrapping the
 * answer in a kynGFile.
 */
#include "kynUIGfx/kynGFxFileOpener.h"

#include "kynUIGfx/kynGFile.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

GFilePtr kynGFxFileOpener::OpenFile(const char* url, int32_t, int32_t)
{
    const char* path = url != nullptr ? url : "";
    ResMgrOpenFileMsg open;
    open.fileName = path;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &open, KYN_MSG_SITE);
    // An empty file is refused like a missing one, with the same log line, so a file handed out
    // has at least one byte.
    if (open.data != nullptr && open.data->GetSize() > 0)
    {
        return GFilePtr(new kynGFile(path, open.data));
    }
    GetKynLogger().Log(KynFormat(u"File Failed to Open %S\n", path).c_str(), 3);
    return nullptr;
}
