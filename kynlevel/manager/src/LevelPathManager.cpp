#include "kynlevel/LevelPathManager.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelMsg7198.h"
#include "kynlevel/LevelMsg7199.h"
#include "kynlevel/LevelMsg7200.h"
#include "kynlevel/LevelMsg7205.h"
#include "kynlevel/LevelMsg7211.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7206.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/CheckedWriter.h"
#include "kynutil/KynLogger.h"

#include <algorithm>

LevelPathManager::~LevelPathManager()
{
    Clear();
}

bool LevelPathManager::iSendMessage(BaseMessage& message)
{
    switch (message.msgID)
    {
    case LevelGetPathByNameMsg::kID:
    {
        auto& get = static_cast<LevelGetPathByNameMsg&>(message);
        get.path = FindPath(get.name);
        return get.path != nullptr;
    }
    case LevelMsg7196::kID:
    {
        auto& list = static_cast<LevelMsg7196&>(message);
        list.paths = GetPathsOfType(list.pathType);
        return true;
    }
    case LevelCreatePathMsg::kID:
    {
        auto& create = static_cast<LevelCreatePathMsg&>(message);
        return CreatePath(create.name, create.pathType, create.path);
    }
    case LevelMsg7198::kID:
    {
        auto& rename = static_cast<LevelMsg7198&>(message);
        return RenamePath(rename.oldName, rename.newName);
    }
    case LevelMsg7199::kID:
    {
        auto& copy = static_cast<LevelMsg7199&>(message);
        return CopyPath(copy.sourceName, copy.newName);
    }
    case LevelMsg7200::kID:
        return DeletePath(static_cast<LevelMsg7200&>(message).name);
    case LevelMsg7211::kID:
        SetHeightsRelative(static_cast<LevelMsg7211&>(message).terrainToolActive);
        return false;
    default:
        return false;
    }
}

LevelPath* LevelPathManager::FindPath(const std::u16string& name) const
{
    for (const std::unique_ptr<LevelPath>& path : mPaths)
    {
        if (path->GetName() == name)
            return path.get();
    }
    return nullptr;
}

std::vector<LevelPath*> LevelPathManager::GetPathsOfType(int32_t type) const
{
    std::vector<LevelPath*> found;
    for (const std::unique_ptr<LevelPath>& path : mPaths)
    {
        if (path->GetType() == type)
            found.push_back(path.get());
    }
    return found;
}

bool LevelPathManager::CreatePath(const std::u16string& name, int32_t type, LevelPath*& answer)
{
    if (LevelPath* existing = FindPath(name))
    {
        answer = existing;
        return true;
    }
    if (name.empty() || type < LevelPath::PATH_TYPE_NPC || type > LevelPath::PATH_TYPE_RACING)
        return true;
    LevelPath& path = *mPaths.emplace_back(std::make_unique<LevelPath>());
    path.SetName(name);
    path.SetType(type);
    if (type == LevelPath::PATH_TYPE_NPC || type == LevelPath::PATH_TYPE_PROPERTY)
        path.SetFlag(0);
    if (type == LevelPath::PATH_TYPE_CAMERA || type == LevelPath::PATH_TYPE_RACING)
        path.SetBehavior(LevelPath::PATH_BEHAVIOR_ONCE);
    answer = &path;
    NotifyChange(type);
    return true;
}

bool LevelPathManager::RenamePath(const std::u16string& oldName, const std::u16string& newName)
{
    if (newName == oldName)
        return true;
    if (oldName.empty() || newName.empty())
        return false;
    LevelPath* path = FindPath(oldName);
    if (FindPath(newName) != nullptr)
    {
        auto error = std::make_unique<QMDisplayErrorsMsg>();
        error->title = u"A path with that name already exists";
        error->text =
            u"A path with the name \"" + newName + u"\" already exists.  Please choose a different name.";
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, 0.1f, std::move(error),
                                                    KYN_MSG_SITE);
        return false;
    }
    if (path == nullptr)
        return false;
    path->SetName(newName);
    NotifyChange(path->GetType());
    return true;
}

bool LevelPathManager::CopyPath(const std::u16string& sourceName, const std::u16string& newName)
{
    if (sourceName.empty() || newName.empty() || FindPath(newName) != nullptr)
        return false;
    const LevelPath* source = FindPath(sourceName);
    if (source == nullptr)
        return false;
    LevelPath& copy = *mPaths.emplace_back(std::make_unique<LevelPath>());
    copy = *source;
    copy.SetName(newName);
    NotifyChange(copy.GetType());
    return true;
}

bool LevelPathManager::DeletePath(const std::u16string& name)
{
    const auto found =
        std::find_if(mPaths.begin(), mPaths.end(),
                     [&](const std::unique_ptr<LevelPath>& path) { return path->GetName() == name; });
    if (found == mPaths.end())
        return false;
    const int32_t type = (*found)->GetType();
    if (type == LevelPath::PATH_TYPE_SPAWNER_NETWORK)
    {
        QMMsg7206 removePreviews;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &removePreviews, KYN_MSG_SITE);
    }
    mPaths.erase(found);
    NotifyChange(type);
    return true;
}

void LevelPathManager::Clear()
{
    if (mPaths.empty())
        return;
    mPaths.clear();
    NotifyChange(-1);
}

bool LevelPathManager::FromBuffer(BoundedReader& reader)
{
    Clear();
    uint32_t version = 0;
    uint32_t count = 0;
    if (!reader.ReadU32(version) || version > kChunkVersion || !reader.ReadU32(count) || count >= kPathLimit)
    {
        GetKynLogger().LogF(1, u"The zone's paths chunk is refused (version %u, %u paths)", version, count);
        return false;
    }
    mPaths.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        mPaths.push_back(std::make_unique<LevelPath>());
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!mPaths[i]->FromBuffer(reader))
        {
            // One bad record makes the rest unplaceable: the zone goes on without paths.
            GetKynLogger().LogF(1, u"Path record %u of the zone is refused; the zone has no paths", i);
            Clear();
            return false;
        }
    }
    NotifyChange(-1);
    return true;
}

bool LevelPathManager::ToFile(FILE* file)
{
    CheckedWriter writer(file);
    writer.WriteU32(kChunkVersion);
    writer.WriteU32(static_cast<uint32_t>(mPaths.size()));
    for (const std::unique_ptr<LevelPath>& path : mPaths)
    {
        if (!path->Write(writer))
            return false;
    }
    return writer.Ok();
}

void LevelPathManager::NotifyChange(int32_t type)
{
    LevelMsg7205 changed;
    changed.pathType = type;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &changed, KYN_MSG_SITE);
}

void LevelPathManager::SetHeightsRelative(bool relative)
{
    for (const std::unique_ptr<LevelPath>& path : mPaths)
        path->SetHeightsRelative(relative);
}
