#pragma once

class hkpCollidable;
class hkpPhantom;

enum class hkpCollidableAccept
{
    HK_COLLIDABLE_ACCEPT = 0,
    HK_COLLIDABLE_REJECT = 1
};

struct hkpCollidableAddedEvent
{
    const hkpPhantom* m_phantom = nullptr;
    const hkpCollidable* m_collidable = nullptr;
    // A listener that rejects keeps the collidable out of the phantom's overlap list.
    mutable hkpCollidableAccept m_collidableAccept = hkpCollidableAccept::HK_COLLIDABLE_ACCEPT;
};

struct hkpCollidableRemovedEvent
{
    const hkpPhantom* m_phantom = nullptr;
    const hkpCollidable* m_collidable = nullptr;
    // False when a listener had rejected the collidable as it came.
    bool m_collidableWasAdded = false;
};

// Told of every collidable that begins or stops overlapping a caching shape phantom.
class hkpPhantomOverlapListener
{
public:
    virtual ~hkpPhantomOverlapListener() = default;
    virtual void collidableAddedCallback(const hkpCollidableAddedEvent& event) = 0;
    virtual void collidableRemovedCallback(const hkpCollidableRemovedEvent& event) = 0;
};
