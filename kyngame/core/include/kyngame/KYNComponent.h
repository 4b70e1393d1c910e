#pragma once

#include "kyngame/KYNObjectArena.h"
#include "kyngame/KYNSharedTable.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class BitStream;
class GameMessageBase;
class KYNGameObject;
class KynNameValue;

// Base of every component of a game object: its owner, its game-message handlers and its place on the
// owner's list of components that run every frame.
class KYNComponent
{
public:
    // A member of the concrete component that answers one game message.
    using Handler = bool (KYNComponent::*)(GameMessageBase& message);

    // Components lie beside their objects, in the order they were made (see KYNObjectArena.h).
    KYN_OBJECT_ARENA_STORAGE

    KYNComponent() = default;
    explicit KYNComponent(int32_t componentID) : mComponentID(componentID) {}
    virtual ~KYNComponent() = default;

    KYNComponent(const KYNComponent&) = delete;
    KYNComponent& operator=(const KYNComponent&) = delete;

    virtual bool iSendMessage(GameMessageBase& message);
    virtual bool LoadDataFromTemplate(bool reload);
    virtual void PrepareConfigData(KynNameValue& configData);
    virtual bool LoadConfigData(const KynNameValue& configData);
    virtual void Unserialize(BitStream& stream, bool initialUpdate);
    virtual void OnEnterScope() {}
    virtual void OnLeaveScope() {}
    virtual void ReleaseDisplayElements() {}
    virtual void Startup(KYNGameObject* owner) { mOwner = owner; }
    virtual void Run(uint32_t timeMs, float frameTime);
    virtual void OnPendingDeletion() {}
    // Takes every registered id off the owner's listener table; the handlers stay for direct calls.
    virtual void Shutdown();
    virtual float GetBaseFloat() { return mBaseFloat; }
    virtual bool GetBaseFlag() { return true; }

    // Only the prototype's id and flags are read. Ignored until Startup has given the component its owner.
    void RegisterMessage(const GameMessageBase* prototype, Handler handler, bool noDuplicate = false);
    template <typename Component>
    void RegisterMessage(const GameMessageBase& prototype, bool (Component::*handler)(GameMessageBase&),
                         bool noDuplicate = false)
    {
        RegisterMessage(&prototype, static_cast<Handler>(handler), noDuplicate);
    }
    void UnregisterMessage(int32_t messageID);
    // Takes every registration of this component off the owner, the ones made there without a handler here
    // too, and drops the handlers: for a component that starts over, as a script component does on a reload.
    void UnregisterAllMessages();
    bool IsMessageRegistered(int32_t messageID) const;
    int32_t CountOwnerListeners(int32_t messageID) const;
    // Hands the handler table to the pool shared by every component with the same handlers (see
    // KYNSharedTable.h); done on the first message after a change and when the owner has started the component.
    void ShareHandlers() { mHandlers.Share(); }
    // The shared table, so that tests can tell whether two components share one; null while it is the
    // component's own.
    const void* SharedHandlerTable() const { return mHandlers.IsShared() ? mHandlers.Identity() : nullptr; }

    void Activate();
    void Deactivate();
    bool IsActive() const { return mActive; }
    // True while the component sits out of its owner's frame walk (see Rest).
    bool IsResting() const { return mResting; }
    // Puts a resting component back into its owner's frame walk; nothing for one that runs.
    void Wake();

    KYNGameObject* GetOwner() const { return mOwner; }
    int32_t GetComponentID() const { return mComponentID; }

protected:
    // Leaves the owner's frame walk until something wakes it, so that a world of objects at rest is not read
    // object by object: only a component whose run would change nothing in the frames to come may rest, and
    // whatever could change that wakes it (its messages, a change of the owner's state or its active list,
    // Wake). With `wakeCount` the walk reads that process-wide count in the component's place each frame
    // and wakes it once the count differs from `seenCount`; with `clock` the owner carries the component's
    // clock on by each frame's time, as its run would, and hands it back through ResumeFromRest. False when
    // the owner cannot take it (no owner, not on its active list or past the list's 32nd, or another resting
    // component holds the owner's count or clock).
    bool Rest(uint64_t (*wakeCount)() = nullptr, uint64_t seenCount = 0, const float* clock = nullptr);
    // The clock the owner carried while the component rested, handed back as it wakes.
    virtual void ResumeFromRest(float /*clock*/) {}
    // The clock the owner carries for the resting component; `own` while it runs.
    float CarriedClock(float own) const;

private:
    friend class KYNGameObject;

    KYNGameObject* mOwner = nullptr;
    int32_t mComponentID = -1;
    // The owner's run pass that last ran this component, so that one pass runs it at most once. Beside the
    // table pointer, in the line a frame's run reads anyway.
    uint32_t mRunPass = 0;
    struct HandlerEntry
    {
        int32_t messageID;
        Handler handler;
        bool operator==(const HandlerEntry& other) const
        {
            return messageID == other.messageID && handler == other.handler;
        }
    };
    struct HandlerHash
    {
        size_t operator()(const HandlerEntry& entry) const;
    };
    // The handlers by message id, in the order of the ids: a short list, looked up by halves. Every component
    // of a class registers the same handlers, so the list is one for all of them (about 2 KB each before); a
    // pointer, so that a component's base ends within its first cache line with its own members next.
    KYNSharedTable<HandlerEntry, HandlerHash> mHandlers;
    const HandlerEntry* FindHandler(int32_t messageID) const;
    static bool EntryBefore(const HandlerEntry& entry, int32_t messageID) { return entry.messageID < messageID; }
    bool mActive = false;
    bool mResting = false;
    float mBaseFloat = 0.0f;
};
