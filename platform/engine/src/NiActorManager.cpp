/*
 * Plays animation sequences on one scene tree and reports their events to a callback. Sequences
 * are kept by ID and bound to the tree's nodes by name; one is current and any number of extras
 * play over it in order of priority. Setting a target or activating an extra changes what is
 * playing, but nodes are posed in Update, which switches to the target, advances the sequences,
 * fires the events and then updates the tree. Loading or copying resets playback before the root
 * and sequences are replaced.
 */
#include "platform/engine/NiActorManager.h"

#include "platform/engine/NiEngineLog.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiSceneClone.h"

#include <algorithm>

NiActorManager* NiActorManager::Create(const std::string& kKfmPath, bool, bool)
{
    auto* pkManager = new NiActorManager;
    if (!pkManager->LoadModelFile(kKfmPath))
    {
        delete pkManager;
        return nullptr;
    }
    return pkManager;
}

// Loads into a local scene first, so a failed load leaves the present actor untouched.
bool NiActorManager::LoadModelFile(const std::string& kKfmPath)
{
    NiModelLoader::Scene kScene;
    if (!NiModelLoader::Load(kKfmPath, kScene))
    {
        return false;
    }
    TakeScene(kScene);
    return true;
}

bool NiActorManager::LoadModelFromMemory(const uint8_t* pucData, size_t uiSize, const std::string& kPath)
{
    NiModelLoader::Scene kScene;
    if (!NiModelLoader::LoadFromMemory(pucData, uiSize, kPath, kScene))
    {
        return false;
    }
    TakeScene(kScene);
    return true;
}

bool NiActorManager::LoadModelScene(const NiModelLoader::Scene& kScene)
{
    // Has to be refused here, since TakeScene resets the manager and then calls into the root.
    if (kScene.m_spRoot == nullptr)
    {
        return false;
    }
    TakeScene(kScene);
    return true;
}

NiActorManager* NiActorManager::Create(const NiModelLoader::Scene& kScene)
{
    if (kScene.m_spRoot == nullptr)
    {
        return nullptr;
    }
    auto* pkManager = new NiActorManager;
    pkManager->TakeScene(kScene);
    return pkManager;
}

// Shares the root and the sequence objects with the source, where CopyFrom clones them. The
// sequences need no new Bind, because their targets lie in the shared tree.
bool NiActorManager::TakeActor(const NiActorManager& kLoaded)
{
    if (kLoaded.m_spRoot == nullptr)
    {
        return false;
    }
    // Must come before the map is replaced, because Reset finds the playing sequences through
    // m_kSequences.
    Reset();
    m_spRoot = kLoaded.m_spRoot;
    m_kPath = kLoaded.m_kPath;
    m_kSequenceHeader = kLoaded.m_kSequenceHeader;
    m_kSequences = kLoaded.m_kSequences;
    return true;
}

void NiActorManager::TakeScene(const NiModelLoader::Scene& kScene)
{
    Reset();
    m_kSequences.clear();
    m_spRoot = kScene.m_spRoot.data();
    m_kPath = kScene.m_kPath;
    m_kSequenceHeader = kScene.m_kSequenceHeader;
    for (size_t ui = 0; ui < kScene.m_kSequences.size(); ++ui)
    {
        // The position in the scene becomes the ID: the third sequence gets ID 2 and file index 2.
        SequenceID eID = static_cast<SequenceID>(ui);
        AddSequence(eID, kScene.m_kSequences[ui]);
        m_kSequences[eID].m_kFile = kScene.m_kPath;
        m_kSequences[eID].m_uiFileIndex = static_cast<unsigned int>(ui);
    }
    // Gives the nodes world transforms and bounds before the first frame is played.
    m_spRoot->Update(0.0f);
}

NiActorManager* NiActorManager::Clone() const
{
    auto* pkManager = new NiActorManager;
    if (!pkManager->CopyFrom(*this))
    {
        delete pkManager;
        return nullptr;
    }
    return pkManager;
}

bool NiActorManager::CopyFrom(const NiActorManager& kOriginal)
{
    if (kOriginal.m_spRoot == nullptr)
    {
        return false;
    }
    // Cloned before anything is reset, so a failed clone leaves this manager as it was.
    NiAVObjectPtr spRoot = NiCloneScene(*kOriginal.m_spRoot);
    if (spRoot == nullptr)
    {
        return false;
    }
    Reset();
    m_kSequences.clear();
    m_spRoot = spRoot;
    m_kPath = kOriginal.m_kPath;
    m_kSequenceHeader = kOriginal.m_kSequenceHeader;
    m_uiBoneLOD = kOriginal.m_uiBoneLOD;
    for (const auto& [eID, kEntry] : kOriginal.m_kSequences)
    {
        Entry& kCopy = m_kSequences[eID];
        kCopy.m_kFile = kEntry.m_kFile;
        kCopy.m_uiFileIndex = kEntry.m_uiFileIndex;
        // An entry may have no sequence; its file and index are still copied.
        if (kEntry.m_spSequence == nullptr)
        {
            continue;
        }
        // The copy's tracks move the copy's nodes, found again by name.
        NiObjectPtr spSequence = kEntry.m_spSequence->Clone();
        kCopy.m_spSequence = NiDynamicCast<NiControllerSequence>(spSequence.data());
        if (kCopy.m_spSequence != nullptr)
        {
            // Clears whatever play state came with the clone, then points its tracks at the new
            // tree. m_spRoot must already be the copy here.
            kCopy.m_spSequence->Deactivate();
            kCopy.m_spSequence->ResetSequence();
            kCopy.m_spSequence->Bind(m_spRoot);
        }
    }
    return true;
}

// Wraps an existing tree without any sequences; they can be added with AddSequence.
NiActorManager* NiActorManager::Create(NiAVObject* pkRoot)
{
    if (pkRoot == nullptr)
    {
        return nullptr;
    }
    auto* pkManager = new NiActorManager;
    pkManager->m_spRoot = pkRoot;
    return pkManager;
}

NiActorManager::SequenceID NiActorManager::FindSequenceID(const std::string& kName) const
{
    for (const auto& [eID, k] : m_kSequences)
    {
        if (k.m_spSequence->GetName() == kName)
        {
            return eID;
        }
    }
    return INVALID_SEQUENCE_ID;
}

// Null means either an unknown ID or an entry that holds no sequence.
NiControllerSequence* NiActorManager::GetSequence(SequenceID eID) const
{
    auto it = m_kSequences.find(eID);
    return it == m_kSequences.end() ? nullptr : it->second.m_spSequence.data();
}

// The outputs are written only when the ID is known.
bool NiActorManager::GetSequenceFile(SequenceID eID, std::string& kFile, unsigned int& uiIndex) const
{
    auto it = m_kSequences.find(eID);
    if (it == m_kSequences.end())
    {
        return false;
    }
    kFile = it->second.m_kFile;
    uiIndex = it->second.m_uiFileIndex;
    return true;
}

bool NiActorManager::AddSequence(SequenceID eID, NiControllerSequence* pkSequence)
{
    // Holds a reference during the call, so a new sequence that nobody else owns is released when
    // it is refused.
    NiControllerSequencePtr spKeep = pkSequence;
    // The two reserved IDs cannot be used, and a taken ID is refused rather than replaced.
    if (pkSequence == nullptr || eID == INVALID_SEQUENCE_ID || eID == ANY_SEQUENCE_ID ||
        m_kSequences.count(eID))
    {
        return false;
    }
    // The number of nodes found is ignored: a sequence whose names match nothing is still
    // accepted.
    pkSequence->Bind(m_spRoot);
    m_kSequences[eID].m_spSequence = pkSequence;
    return true;
}

NiControllerSequencePtr NiActorManager::RemoveSequence(SequenceID eID)
{
    auto it = m_kSequences.find(eID);
    if (it == m_kSequences.end())
    {
        return nullptr;
    }
    if (m_eCurrent == eID)
    {
        m_eCurrent = INVALID_SEQUENCE_ID;
    }
    if (m_eTarget == eID)
    {
        m_eTarget = INVALID_SEQUENCE_ID;
    }
    // Runs while the entry is still in the map, because it looks the sequence up to stop it and
    // report the stop.
    DeactivateSequence(eID);
    // Keeps the sequence alive past the erase, so it can be handed to the caller.
    NiControllerSequencePtr sp = it->second.m_spSequence;
    sp->Deactivate();
    m_kSequences.erase(it);
    return sp;
}

std::vector<NiActorManager::SequenceID> NiActorManager::GetSequenceIDs() const
{
    std::vector<SequenceID> kIDs;
    for (const auto& [eID, k] : m_kSequences)
    {
        kIDs.push_back(eID);
    }
    return kIDs;
}

// Records the wish; the switch happens in the next Update. INVALID_SEQUENCE_ID is accepted and
// leaves no current animation.
bool NiActorManager::SetTargetAnimation(SequenceID eID)
{
    if (eID == m_eTarget)
    {
        return true;
    }
    if (eID != INVALID_SEQUENCE_ID && GetSequence(eID) == nullptr)
    {
        return false;
    }
    m_eTarget = eID;
    return true;
}

NiControllerSequence* NiActorManager::ActivateSequence(SequenceID eID, int iPriority)
{
    NiControllerSequence* pkSequence = GetSequence(eID);
    // The current animation is already playing, so it is not accepted as an extra.
    if (pkSequence == nullptr || eID == m_eCurrent)
    {
        return nullptr;
    }
    auto it =
        std::find_if(m_kExtras.begin(), m_kExtras.end(), [eID](const Playing& k) { return k.m_eID == eID; });
    if (it == m_kExtras.end())
    {
        m_kExtras.push_back(Playing{eID, iPriority});
        // The stable sort keeps equal priorities in order of activation: 5, 1, 5 becomes 1, first
        // 5, second 5. An extra already in the list keeps its old priority but is activated again.
        std::stable_sort(m_kExtras.begin(), m_kExtras.end(),
                         [](const Playing& a, const Playing& b) { return a.m_iPriority < b.m_iPriority; });
    }
    // No time is passed in, so the event carries the time of the sequence's last update.
    StartSequence(eID, pkSequence->GetLastTime());
    return pkSequence;
}

bool NiActorManager::DeactivateSequence(SequenceID eID)
{
    auto it =
        std::find_if(m_kExtras.begin(), m_kExtras.end(), [eID](const Playing& k) { return k.m_eID == eID; });
    if (it == m_kExtras.end())
    {
        return false;
    }
    // Taken off the list before it is stopped, so a callback that deactivates it again just gets
    // false.
    m_kExtras.erase(it);
    if (NiControllerSequence* pk = GetSequence(eID))
    {
        StopSequence(eID, pk->GetLastTime());
    }
    return true;
}

void NiActorManager::Reset()
{
    // Walks a copy, because DeactivateSequence erases from m_kExtras.
    for (const Playing& k : std::vector<Playing>(m_kExtras))
    {
        DeactivateSequence(k.m_eID);
    }
    if (NiControllerSequence* pk = GetSequence(m_eCurrent))
    {
        // Stopped directly, so the current animation sends no AnimDeactivated, unlike the extras
        // above.
        pk->Deactivate();
    }
    m_eCurrent = INVALID_SEQUENCE_ID;
    m_eTarget = INVALID_SEQUENCE_ID;
}

void NiActorManager::StartSequence(SequenceID eID, float fTime)
{
    NiControllerSequence* pk = GetSequence(eID);
    if (pk == nullptr)
    {
        return;
    }
    pk->Activate();
    if (m_pkCallback && IsRegistered(ANIM_ACTIVATED, eID, {}))
    {
        m_pkCallback->AnimActivated(this, eID, fTime, fTime);
    }
}

void NiActorManager::StopSequence(SequenceID eID, float fTime)
{
    NiControllerSequence* pk = GetSequence(eID);
    // A sequence that is already stopped, or an ID without one, sends no event.
    if (pk == nullptr || pk->GetState() == NiControllerSequence::INACTIVE)
    {
        return;
    }
    pk->Deactivate();
    if (m_pkCallback && IsRegistered(ANIM_DEACTIVATED, eID, {}))
    {
        m_pkCallback->AnimDeactivated(this, eID, fTime, fTime);
    }
}

void NiActorManager::Update(float fTime)
{
    if (m_eTarget != m_eCurrent)
    {
        SequenceID eOld = m_eCurrent;
        // Changed before the two calls below, so their callbacks already see the new current ID.
        m_eCurrent = m_eTarget;
        StopSequence(eOld, fTime);
        StartSequence(m_eCurrent, fTime);
    }
    // The current animation first, then the extras by rising priority, so that higher priorities pose last.
    std::vector<SequenceID>& kPlaying = m_kPlayingScratch;
    kPlaying.clear();
    if (m_eCurrent != INVALID_SEQUENCE_ID)
    {
        kPlaying.push_back(m_eCurrent);
    }
    // Copying the IDs lets callbacks change m_kExtras during the loop below. With current 3 and
    // extras 7 (priority 1) and 4 (priority 5), the order is 3, 7, 4.
    for (const Playing& k : m_kExtras)
    {
        kPlaying.push_back(k.m_eID);
    }
    for (SequenceID eID : kPlaying)
    {
        // Holds the sequence even if a callback removes it. One that an earlier callback stopped
        // is skipped by the next test.
        NiControllerSequencePtr spSequence = GetSequence(eID);
        if (!spSequence || spSequence->GetState() == NiControllerSequence::INACTIVE)
        {
            continue;
        }
        // Read before the update, so the end event fires on the step that reaches the end and not
        // on later steps that hold there.
        bool bWasAtEnd = spSequence->HasReachedEnd();
        m_kKeyScratch.clear();
        spSequence->Update(fTime, &m_kKeyScratch);
        if (m_pkCallback == nullptr)
        {
            continue;
        }
        // The keys stay valid while the sequence is held here, whatever the callbacks change.
        for (const NiControllerSequence::KeyEvent& k : m_kKeyScratch)
        {
            // The callback is tested again for each key, since an earlier call may have cleared
            // it.
            if (IsRegistered(TEXT_KEY_EVENT, eID, k.m_pkKey->m_kText) && m_pkCallback)
            {
                m_pkCallback->TextKeyEvent(this, eID, k.m_pkKey->m_kText, fTime, k.m_fEventTime);
            }
        }
        if (!bWasAtEnd && spSequence->HasReachedEnd() && m_pkCallback &&
            IsRegistered(END_OF_SEQUENCE, eID, {}))
        {
            m_pkCallback->EndOfSequence(this, eID, fTime, fTime);
        }
    }
    if (m_spRoot)
    {
        // Comes after the loop, so world data is computed once from the final blend of poses.
        m_spRoot->Update(fTime);
    }
}

void NiActorManager::RegisterCallback(EventType eType, SequenceID eID, const std::string& kText)
{
    for (const Registration& k : m_kRegistrations)
    {
        // A repeated registration is dropped; IsRegistered gives a yes or no, so it would change
        // nothing.
        if (k.m_eType == eType && k.m_eID == eID && k.m_kText == kText)
        {
            return;
        }
    }
    m_kRegistrations.push_back(Registration{eType, eID, kText});
}

bool NiActorManager::IsRegistered(EventType eType, SequenceID eID, const std::string& kText) const
{
    for (const Registration& k : m_kRegistrations)
    {
        if (k.m_eType != eType || (k.m_eID != ANY_SEQUENCE_ID && k.m_eID != eID))
        {
            continue;
        }
        // Text keys match by prefix: a registration for "hit" accepts the key "hit_left", and an
        // empty text accepts any key. Other event types ignore the text.
        if (eType != TEXT_KEY_EVENT || kText.compare(0, k.m_kText.size(), k.m_kText) == 0)
        {
            return true;
        }
    }
    return false;
}
