#include "kynlevel/Zone.h"

// The zone's scenes, files and transitions are read by the zone loader; these answer as for a zone that
// holds none of them yet.
Scene* Zone::GetScene(uint64_t) const
{
    return nullptr;
}

uint64_t Zone::GetCurrentSceneID() const
{
    return ~uint64_t{0};
}

Scene* Zone::GetCurrentScene() const
{
    return nullptr;
}

bool Zone::HasScenes() const
{
    return false;
}

bool Zone::GetAllFileNames(LevelGetZoneFileNamesMsg&) const
{
    return false;
}

void Zone::GetSceneFileTable(LevelMsg7023&) const {}

bool Zone::FindObjectConfig(LevelMsg7031&) const
{
    return false;
}

void Zone::GetAllObjectIDs(std::vector<KYNOBJID>&) const {}

bool Zone::AnySceneModified() const
{
    return false;
}

void Zone::SetAllScenesModified(bool) {}

void Zone::AddObjectsToScene(LevelMsg7157&) {}

bool Zone::CreateAssetReport(const std::u16string&)
{
    return false;
}

void Zone::GetSceneRevisions(LevelMsg7171&) const {}

void Zone::RepopulateAllScenes() {}

void Zone::NotifyObjectLoaded(KYNOBJID) {}

void Zone::ForgetObject(KYNOBJID) {}

void Zone::MarkScenesAtPosition(const NiPoint3&, const TerrainManager&) {}

const Zone::Transition* Zone::FindTransitionAt(const NiPoint3&) const
{
    return nullptr;
}

void Zone::AddTransitionScenes(const Transition&, std::set<uint64_t>&) const {}

void Zone::Run(float) {}
