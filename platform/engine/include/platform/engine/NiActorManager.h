#pragma once

#include "platform/engine/NiControllerSequence.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"

#include <map>
#include <string>
#include <vector>

NiSmartPointer(NiActorManager);

// Animated model: its scene root and named sequences, the current and target animation, extra sequences
// and the callbacks for activation, deactivation, text keys and ends of sequences.
class NiActorManager : public NiRefObject
{
public:
    using SequenceID = unsigned int;
    static constexpr SequenceID INVALID_SEQUENCE_ID = static_cast<SequenceID>(-2);
    static constexpr SequenceID ANY_SEQUENCE_ID = static_cast<SequenceID>(-1);

    enum EventType
    {
        ANIM_ACTIVATED,
        ANIM_DEACTIVATED,
        TEXT_KEY_EVENT,
        END_OF_SEQUENCE
    };

    // Receives the registered events during Update.
    class CallbackObject
    {
    public:
        virtual ~CallbackObject() = default;
        virtual void AnimActivated(NiActorManager*, SequenceID, float /*fCurrentTime*/, float /*fEventTime*/)
        {
        }
        virtual void AnimDeactivated(NiActorManager*, SequenceID, float, float) {}
        virtual void TextKeyEvent(NiActorManager*, SequenceID, const std::string& /*kTextKey*/, float, float)
        {
        }
        virtual void EndOfSequence(NiActorManager*, SequenceID, float, float) {}
    };

    // Loads the animated model: a ".kfm" name resolves to the ".glb" of the same base name, whose
    // animations become the sequences 0, 1, ... in file order. Null, with a log line, when it cannot load.
    static NiActorManager* Create(const std::string& kKfmPath, bool bCumulativeAnimations = false,
                                  bool bLoadFilesFromDisk = true);
    // An actor over a scene already made (tests, procedural actors).
    static NiActorManager* Create(NiAVObject* pkRoot);
    // An actor over a model already read (from a loader that holds the file's bytes): its animations become
    // the sequences 0, 1, ... as Create(path) makes them. Null without a root.
    static NiActorManager* Create(const NiModelLoader::Scene& kScene);
    // A manager of its own over a copy of the scene (NiCloneScene) and copies of the sequences bound to it;
    // nothing of what plays, and no callback, is copied. Null without a scene. Virtual, so that a cache of
    // actors of a kind that extends the manager hands out copies of that kind.
    virtual NiActorManager* Clone() const;

    NiAVObject* GetNIFRoot() const { return m_spRoot; }
    const std::string& GetModelPath() const { return m_kPath; }
    // The model's header text of sequence ids (NiModelLoader::Scene); empty when the model has none.
    const std::string& GetSequenceHeader() const { return m_kSequenceHeader; }

    SequenceID FindSequenceID(const std::string& kName) const;
    NiControllerSequence* GetSequence(SequenceID eID) const;
    // The file a sequence came from and its index in that file; false for an unknown id.
    bool GetSequenceFile(SequenceID eID, std::string& kFile, unsigned int& uiIndex) const;
    // Binds and adds a loaded sequence; false for a taken or invalid id or no sequence.
    bool AddSequence(SequenceID eID, NiControllerSequence* pkSequence);
    NiControllerSequencePtr RemoveSequence(SequenceID eID);
    std::vector<SequenceID> GetSequenceIDs() const;

    // Succeeds when the id is already the target, is none, or names a sequence of this actor.
    bool SetTargetAnimation(SequenceID eID);
    SequenceID GetTargetAnimation() const { return m_eTarget; }
    SequenceID GetCurrentAnimation() const { return m_eCurrent; }
    // Plays a sequence beside the current animation until deactivated. Virtual, like the calls an actor that
    // extends the manager may refuse.
    virtual NiControllerSequence* ActivateSequence(SequenceID eID, int iPriority = 0);
    virtual bool DeactivateSequence(SequenceID eID);
    // Drops the current and target animations and every extra sequence.
    void Reset();

    // Advances every playing sequence to the time (seconds), poses the model and sends the events.
    void Update(float fTime);

    void SetCallbackObject(CallbackObject* pkCallback) { m_pkCallback = pkCallback; }
    CallbackObject* GetCallbackObject() const { return m_pkCallback; }
    // For TEXT_KEY_EVENT the text is matched as a prefix of the key; an empty text matches every key.
    void RegisterCallback(EventType eType, SequenceID eID, const std::string& kText = {});

    // Kept for callers; every bone is always animated here.
    void SetBoneLOD(unsigned int ui) { m_uiBoneLOD = ui; }
    unsigned int GetBoneLOD() const { return m_uiBoneLOD; }

protected:
    // For actors that extend the manager: make one, then load it.
    NiActorManager() = default;
    // Loads the model and its sequences as Create does; false (with a log line) when it cannot load.
    bool LoadModelFile(const std::string& kKfmPath);
    // The same from the bytes of the file, read by the caller; kPath names it in the log and the sequences.
    bool LoadModelFromMemory(const uint8_t* pucData, size_t uiSize, const std::string& kPath);
    // The same from a model already read; false without a root.
    bool LoadModelScene(const NiModelLoader::Scene& kScene);
    // The model and the sequences of an actor the resource manager loaded, shared with it (its current and
    // extra sequences and its callbacks stay its own); false when it has no model.
    bool TakeActor(const NiActorManager& kLoaded);
    // Makes this manager, fresh, a copy of the other as Clone does; false without a scene to copy.
    bool CopyFrom(const NiActorManager& kOriginal);

private:
    struct Entry
    {
        NiControllerSequencePtr m_spSequence;
        std::string m_kFile;
        unsigned int m_uiFileIndex = 0;
    };
    struct Registration
    {
        EventType m_eType;
        SequenceID m_eID;
        std::string m_kText;
    };
    struct Playing
    {
        SequenceID m_eID;
        int m_iPriority;
    };
    void TakeScene(const NiModelLoader::Scene& kScene);
    bool IsRegistered(EventType eType, SequenceID eID, const std::string& kText) const;
    void StartSequence(SequenceID eID, float fTime);
    void StopSequence(SequenceID eID, float fTime);

    NiAVObjectPtr m_spRoot;
    std::string m_kPath;
    std::string m_kSequenceHeader;
    std::map<SequenceID, Entry> m_kSequences;
    SequenceID m_eCurrent = INVALID_SEQUENCE_ID;
    SequenceID m_eTarget = INVALID_SEQUENCE_ID;
    std::vector<Playing> m_kExtras;
    std::vector<Registration> m_kRegistrations;
    CallbackObject* m_pkCallback = nullptr;
    unsigned int m_uiBoneLOD = 0;
    // Reused by Update, which is therefore not to be called from inside one of its own callbacks.
    std::vector<NiControllerSequence::KeyEvent> m_kKeyScratch;
    std::vector<SequenceID> m_kPlayingScratch;
};
