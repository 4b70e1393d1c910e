#pragma once

#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiPointer.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>

class KYNActorManager;
NiSmartPointer(KYNActorManager);

// The engine's actor manager with a table of sequence names read from the model's header text, so that the
// program names animations instead of numbering them.
class KYNActorManager : public NiActorManager
{
public:
    static constexpr int32_t kNoSequence = -2;

    // Shared between a manager and its clones.
    class SequenceNames : public NiRefObject
    {
    public:
        std::map<std::string, int32_t> ids;
    };
    // Tells the resource manager's cache that a manager is one of its own.
    class CacheMarker : public NiRefObject
    {
    };

    // Null when the model file cannot be loaded. Without files from disk the manager holds no model yet. A
    // model already read (the resource manager reads its files from packs) is taken instead of the file on
    // disk.
    static KYNActorManager* Create(const std::string& kfmPath, bool cumulativeAnimations = false,
                                   bool loadFilesFromDisk = true, const NiModelLoader::Scene* read = nullptr);
    // The manager the resource manager keeps in its cache for a model it read: every sequence named, those
    // the header declares without the model holding them declared with their files, and the cache's marker
    // attached. Null without a model.
    static KYNActorManager* CreateForCache(const NiModelLoader::Scene& read);
    // Over the model and sequences of an actor the resource manager loaded, each sequence named in the table,
    // and every sequence the model's header declares without holding it declared with its file. Null when
    // that actor has no model.
    static KYNActorManager* CreateOver(const NiActorManager& loaded);
    // A new manager over a copy of the scene and sequences that shares the name table and the cache marker.
    KYNActorManager* Clone() const override;

    // Always true; reading stops at the first line after the opening brace that is not "NAME = id".
    bool LoadSequenceNames(const std::string& headerText);
    // False, with nothing appended, before any header was read.
    bool GetSequenceNames(std::list<std::string>& names) const;
    // Names are matched in upper case; kNoSequence for a null or unknown name or without a table.
    int32_t GetSequenceID(const char* name) const;
    void AttachCacheMarker();
    // A sequence the model declares whose file is loaded later: its name goes into the table and its file
    // and index within the file are kept for the load.
    void DeclareSequence(const std::string& name, int32_t id, const std::string& file, uint32_t fileIndex);
    // The file of a sequence id and its index there, declared or loaded; false for an id of neither.
    bool GetSequenceFileName(int32_t id, std::string& file, uint32_t& fileIndex) const;

    const SequenceNames* GetSequenceNameTable() const { return mSequenceNames; }
    const CacheMarker* GetCacheMarker() const { return mCacheMarker; }

protected:
    // For actors that extend this one (tests that make the engine's calls fail).
    KYNActorManager() = default;
    // Names every loaded sequence in the table, in upper case as the header writes them.
    void NameLoadedSequences();
    // Reads the model's header and declares each sequence it names that the model does not hold, with the
    // file "<model>_<name>.kf" (lower case) beside the model.
    void DeclareModelSequences(const std::string& headerText);
    // The loaded sequences named, then the header's.
    void NameModelSequences();

private:
    struct DeclaredFile
    {
        std::string file;
        uint32_t fileIndex = 0;
    };

    NiPointer<SequenceNames> mSequenceNames;
    std::map<int32_t, DeclaredFile> mDeclaredFiles;
    NiPointer<CacheMarker> mCacheMarker;
    std::string mModelPath;
    bool mCumulative = false;
};
