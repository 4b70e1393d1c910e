/*
 * Reads a scene file into a record for the level and leaves its delivery to a later step. Load
 * does the parsing and the trigger file, then pushes a function on the hand-over list. When that
 * function runs with an interface table, it gives the objects their ids, reports the highest id
 * found and sends the record to the level, in that order.
 */
#include "kynresmgr2/ResMgrSceneFileLoader.h"

#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5009.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/Scene.h"
#include "kynlevelloaders/SceneLoader.h"
#include "kynresmgr2/LevelHandOverList.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

namespace
{
// Sound and particle records are stored without ids; the scene keeps its requests by id.
void DrawObjectIDs(KYNInterfaceTable& table, std::vector<std::shared_ptr<ResMgrLoadObjectMsg>>& requests)
{
    for (const std::shared_ptr<ResMgrLoadObjectMsg>& request : requests)
    {
        // An id that is already set is kept; only a zero is replaced.
        if (request->objectID != 0)
        {
            continue;
        }
        KYNGetNewObjectIDMsg id;
        id.kind = 0;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &id, KYN_MSG_SITE);
        request->objectID = id.newID;
    }
}
} // namespace

// The request's loader data must be a Job, as the cast does not check the type. Without it nothing
// is pushed.
void ResMgrSceneFileLoader::Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file)
{
    const auto job = std::static_pointer_cast<const Job>(request.loaderData);
    if (job == nullptr)
    {
        return;
    }
    SceneLoader::RecordSetup setup;
    setup.zoneID = job->zoneID;
    setup.sceneID = job->sceneID;
    setup.editor = m_level.IsEditorActive();
    std::shared_ptr<LevelAddSceneToZoneMsg> record;
    // Stays 0 if the file is missing or cannot be read, which later suppresses the message about
    // the highest id.
    uint64_t highestID = 0;
    SceneLoader::Contents contents;
    if (file != nullptr &&
        SceneLoader::ReadSceneFile(file->GetData(), file->GetBytes().size(), contents, request.fileName))
    {
        record = SceneLoader::BuildSceneRecord(contents, setup);
        highestID = SceneLoader::HighestObjectID(contents);
    }
    else
    {
        GetKynLogger().LogF(3, u"Scene %I64d of zone %I64d: nothing read from [%S]; the scene stays empty",
                            static_cast<int64_t>(job->sceneID), job->zoneID.AsNumber(),
                            request.fileName.c_str());
        // A failed read still produces a record, so the level is told of the scene either way and
        // the code below can rely on a record being there.
        record = SceneLoader::EmptySceneRecord(setup);
    }
    // Triggers are optional: if the path is refused or the file does not load, the record goes on
    // without this set.
    if (job->loadFlag)
    {
        // Beside the scene file, below the resource folder.
        const std::string triggerPath =
            WStringToUTF8(MakeTriggerPathBesideSceneFile(UTF8ToWString(request.fileName)));
        std::string relative;
        KYNTriggerSetPtr triggers = new KYNTriggerSet;
        // The order of the two tests matters, because the second uses the relative name that the
        // first fills in.
        if (m_level.files->NormalisePath(triggerPath, relative) &&
            triggers->LoadTriggerFile(UTF8ToWString(m_level.files->HostPath(relative))))
        {
            record->triggerSet = triggers;
        }
    }
    // The function runs after Load may have returned, so it captures by value; its shared pointer
    // keeps the record alive until then.
    m_level.handOver->Push({[record, highestID](KYNInterfaceTable& table)
                            {
                                // Ids are drawn here rather than during the load because this
                                // needs the interface table passed to the function. It must come
                                // before the record is sent, since the scene files its requests
                                // under these ids.
                                DrawObjectIDs(table, record->soundObjects);
                                DrawObjectIDs(table, record->particleObjects);
                                if (highestID != 0)
                                {
                                    KYNMsg5009 next;
                                    next.highestID = highestID;
                                    next.keepIfHigher = true;
                                    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &next, KYN_MSG_SITE);
                                }
                                // The level gets a plain pointer for the length of the call, while
                                // ownership stays with the captured shared pointer.
                                table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, record.get(), KYN_MSG_SITE);
                            }});
}
