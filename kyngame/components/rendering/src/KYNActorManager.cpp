#include "kyngame/components/rendering/KYNActorManager.h"

#include <cctype>
#include <cstdio>
#include <memory>

namespace
{
// Splits at carriage returns and line feeds; the pieces between two breaks are the empty lines.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text)
    {
        if (c == '\r' || c == '\n')
        {
            lines.push_back(line);
            line.clear();
        }
        else
        {
            line.push_back(c);
        }
    }
    if (!line.empty())
    {
        lines.push_back(line);
    }
    return lines;
}

// The header writes its names in upper case, and names are asked for in any case.
std::string Upper(std::string text)
{
    for (char& c : text)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// File names are written in lower case.
std::string Lower(std::string text)
{
    for (char& c : text)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}
} // namespace

KYNActorManager* KYNActorManager::Create(const std::string& kfmPath, bool cumulativeAnimations,
                                         bool loadFilesFromDisk, const NiModelLoader::Scene* read)
{
    std::unique_ptr<KYNActorManager> manager(new KYNActorManager());
    manager->mModelPath = kfmPath;
    manager->mCumulative = cumulativeAnimations;
    if (!loadFilesFromDisk)
    {
        // The model file is read even when its model and sequences are not taken from it: a missing or broken
        // file gives no manager rather than one that can never hold a model.
        NiModelLoader::Scene probe;
        if (read == nullptr && !NiModelLoader::Load(kfmPath, probe))
        {
            return nullptr;
        }
        return manager.release();
    }
    if (!(read != nullptr ? manager->LoadModelScene(*read) : manager->LoadModelFile(kfmPath)))
    {
        return nullptr;
    }
    return manager.release();
}

KYNActorManager* KYNActorManager::CreateForCache(const NiModelLoader::Scene& read)
{
    std::unique_ptr<KYNActorManager> manager(Create(read.m_kPath, false, true, &read));
    if (manager == nullptr)
    {
        return nullptr;
    }
    manager->NameModelSequences();
    manager->AttachCacheMarker();
    return manager.release();
}

KYNActorManager* KYNActorManager::CreateOver(const NiActorManager& loaded)
{
    std::unique_ptr<KYNActorManager> manager(new KYNActorManager());
    manager->mModelPath = loaded.GetModelPath();
    if (!manager->TakeActor(loaded))
    {
        return nullptr;
    }
    manager->NameModelSequences();
    return manager.release();
}

void KYNActorManager::NameModelSequences()
{
    NameLoadedSequences();
    DeclareModelSequences(GetSequenceHeader());
}

void KYNActorManager::DeclareModelSequences(const std::string& headerText)
{
    if (headerText.empty())
    {
        return;
    }
    LoadSequenceNames(headerText);
    // What the header names and the model does not hold loads on demand from a file of its own, named
    // after the model and the sequence.
    const std::string stem = mModelPath.substr(0, mModelPath.rfind('.'));
    std::list<std::string> names;
    GetSequenceNames(names);
    for (const std::string& name : names)
    {
        const int32_t id = mSequenceNames->ids.at(name);
        if (GetSequence(static_cast<SequenceID>(id)) == nullptr && mDeclaredFiles.count(id) == 0)
        {
            mDeclaredFiles[id] = DeclaredFile{stem + "_" + Lower(name) + ".kf", 0};
        }
    }
}

void KYNActorManager::NameLoadedSequences()
{
    if (mSequenceNames == nullptr)
    {
        mSequenceNames = new SequenceNames();
    }
    for (SequenceID id : GetSequenceIDs())
    {
        mSequenceNames->ids.emplace(Upper(GetSequence(id)->GetName()), static_cast<int32_t>(id));
    }
}

void KYNActorManager::DeclareSequence(const std::string& name, int32_t id, const std::string& file,
                                      uint32_t fileIndex)
{
    if (mSequenceNames == nullptr)
    {
        mSequenceNames = new SequenceNames();
    }
    mSequenceNames->ids[Upper(name)] = id;
    mDeclaredFiles[id] = DeclaredFile{file, fileIndex};
}

bool KYNActorManager::GetSequenceFileName(int32_t id, std::string& file, uint32_t& fileIndex) const
{
    const auto declared = mDeclaredFiles.find(id);
    if (declared != mDeclaredFiles.end())
    {
        file = declared->second.file;
        fileIndex = declared->second.fileIndex;
        return true;
    }
    unsigned int index = 0;
    if (!GetSequenceFile(static_cast<SequenceID>(id), file, index))
    {
        return false;
    }
    fileIndex = index;
    return true;
}

KYNActorManager* KYNActorManager::Clone() const
{
    // A copy of the scene and the sequences held here: the model may have come from a pack or a stream, not
    // from a file on disk.
    std::unique_ptr<KYNActorManager> owned(new KYNActorManager());
    if (GetNIFRoot() != nullptr && !owned->CopyFrom(*this))
    {
        return nullptr;
    }
    KYNActorManager* copy = owned.release();
    copy->mModelPath = mModelPath;
    copy->mCumulative = mCumulative;
    copy->mSequenceNames = mSequenceNames;
    copy->mDeclaredFiles = mDeclaredFiles;
    copy->mCacheMarker = mCacheMarker;
    return copy;
}

bool KYNActorManager::LoadSequenceNames(const std::string& headerText)
{
    if (mSequenceNames == nullptr)
    {
        mSequenceNames = new SequenceNames();
    }
    const std::vector<std::string> lines = SplitLines(headerText);
    size_t next = 0;
    while (next < lines.size() && lines[next] != "    {")
    {
        ++next;
    }
    for (++next; next < lines.size(); ++next)
    {
        const std::string& line = lines[next];
        if (line.empty())
        {
            continue;
        }
        char word[1024];
        int id = 0;
        if (std::sscanf(line.c_str(), " %1023s = %d", word, &id) != 2)
        {
            break;
        }
        mSequenceNames->ids.emplace(word, id);
    }
    return true;
}

bool KYNActorManager::GetSequenceNames(std::list<std::string>& names) const
{
    if (mSequenceNames == nullptr)
    {
        return false;
    }
    for (const auto& entry : mSequenceNames->ids)
    {
        names.push_back(entry.first);
    }
    return true;
}

int32_t KYNActorManager::GetSequenceID(const char* name) const
{
    if (name == nullptr || mSequenceNames == nullptr)
    {
        return kNoSequence;
    }
    auto found = mSequenceNames->ids.find(Upper(name));
    return found == mSequenceNames->ids.end() ? kNoSequence : found->second;
}

void KYNActorManager::AttachCacheMarker()
{
    mCacheMarker = new CacheMarker();
}
