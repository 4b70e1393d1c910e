/*
 * Creates and clones actor managers for a model path and looks up sequence ids by name. The names
 * come from header text through LoadSequenceNames; while there is no name table, the queries
 * answer kNoSequence or false.
 */
#include "kyngame/KYNActorManager.h"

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
            // A "\r\n" break yields an extra empty piece, which LoadSequenceNames skips.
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
} // namespace

KYNActorManager* KYNActorManager::Create(const std::string& kfmPath, bool cumulativeAnimations,
                                         bool loadFilesFromDisk)
{
    std::unique_ptr<KYNActorManager> manager(new KYNActorManager());
    manager->mModelPath = kfmPath;
    manager->mCumulative = cumulativeAnimations;
    // If loading fails, the unique_ptr deletes the half-built manager; on success the caller gets
    // a bare pointer.
    if (loadFilesFromDisk && !manager->LoadModelFile(kfmPath))
    {
        return nullptr;
    }
    return manager.release();
}

KYNActorManager* KYNActorManager::Clone() const
{
    KYNActorManager* copy = Create(mModelPath, mCumulative, !mModelPath.empty() && GetNIFRoot() != nullptr);
    if (copy == nullptr)
    {
        return nullptr;
    }
    // The pointer is copied, not the table: names later added to a shared table show up in both
    // managers.
    copy->mSequenceNames = mSequenceNames;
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
    // Entries start after a line of exactly four spaces and a brace. Without one, nothing is read
    // and the result is still true.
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
        // "  RUN = 5," gives RUN and 5. The spaces around the equals sign matter, since %s reads
        // up to white space. The first non-empty line of another form, such as a closing brace,
        // ends the list.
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
    // Only the request is upper-cased, so "run" finds a stored "RUN"; stored names must be in
    // upper case to be found.
    std::string upper(name);
    for (char& c : upper)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    auto found = mSequenceNames->ids.find(upper);
    return found == mSequenceNames->ids.end() ? kNoSequence : found->second;
}

void KYNActorManager::AttachCacheMarker()
{
    mCacheMarker = new CacheMarker();
}
