/*
 * Passes the file data to the request unchanged; a null file stays null.
 */
#include "kynresmgr2/ResMgrRawFileLoader.h"

#include "kynresmgr2/ResMgrRequestResourceMsg.h"

void ResMgrRawFileLoader::Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file)
{
    request.fileData = file;
}
