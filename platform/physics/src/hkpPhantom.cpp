/*
 * Implements phantoms: a box or a placed shape with a list of the collidables that overlap it. The
 * setters store the new placement and then ask the world, if there is one, to update the overlaps;
 * the lists change through the add and remove calls for overlapping collidables. The caching kind
 * lets listeners refuse a new overlap and tells them of each removal. Casts and queries are handed
 * to the world and do nothing without one.
 */
#include "platform/physics/hkpPhantom.h"

#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpCachingShapePhantom.h"
#include "platform/physics/hkpLinearCastInput.h"
#include "platform/physics/hkpPhantomOverlapListener.h"
#include "platform/physics/hkpShape.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>

namespace
{
// The result says whether the collidable was listed; the caching phantom passes it on to its
// listeners.
bool Erase(std::vector<const hkpCollidable*>& list, const hkpCollidable* collidable)
{
    const auto found = std::find(list.begin(), list.end(), collidable);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// Keeps each collidable in the list once, so a single Erase is enough to drop it.
void Insert(std::vector<const hkpCollidable*>& list, const hkpCollidable* collidable)
{
    if (std::find(list.begin(), list.end(), collidable) == list.end())
        list.push_back(collidable);
}

// The clones are built from geometry and filter info alone, so properties are added here.
// Overlaps, listeners and extra tolerance are not carried over.
hkpPhantom* WithPropertiesOf(hkpPhantom* twin, const hkpWorldObject& original)
{
    for (const auto& [key, value] : original.getProperties())
        twin->addProperty(key, value);
    return twin;
}
} // namespace

hkpPhantom* hkpAabbPhantom::clone() const
{
    return WithPropertiesOf(new hkpAabbPhantom(m_aabb, getCollisionFilterInfo()), *this);
}

hkpPhantom* hkpSimpleShapePhantom::clone() const
{
    return WithPropertiesOf(new hkpSimpleShapePhantom(getShape(), getTransform(), getCollisionFilterInfo()),
                            *this);
}

hkpPhantom* hkpCachingShapePhantom::clone() const
{
    return WithPropertiesOf(new hkpCachingShapePhantom(getShape(), getTransform(), getCollisionFilterInfo()),
                            *this);
}

void hkpPhantom::updateBroadPhase()
{
    // Outside a world a setter changes only the stored values.
    if (getWorld() != nullptr)
        getWorld()->updatePhantomOverlaps(this);
}

void hkpAabbPhantom::setAabb(const hkAabb& aabb)
{
    // Stored before the update, because the world is handed just the phantom and must find the new
    // box in it.
    m_aabb = aabb;
    updateBroadPhase();
}

void hkpAabbPhantom::addOverlappingCollidable(const hkpCollidable* collidable)
{
    Insert(m_overlapping, collidable);
}

void hkpAabbPhantom::removeOverlappingCollidable(const hkpCollidable* collidable)
{
    Erase(m_overlapping, collidable);
}

void hkpShapePhantom::setPosition(const hkVector4& position, float extraTolerance)
{
    // The rotation stays as it was. The tolerance replaces the earlier one and is also set before
    // the update, since getAabb uses it.
    m_transform.translation = position;
    m_extraTolerance = extraTolerance;
    updateBroadPhase();
}

void hkpShapePhantom::setTransform(const hkTransform& transform)
{
    // The tolerance of an earlier call stays in force here, unlike in the overload below.
    m_transform = transform;
    updateBroadPhase();
}

void hkpShapePhantom::setTransform(const hkTransform& transform, float extraTolerance)
{
    m_transform = transform;
    m_extraTolerance = extraTolerance;
    updateBroadPhase();
}

void hkpShapePhantom::getAabb(hkAabb& out) const
{
    if (getShape() == nullptr)
    {
        // Without a shape the box shrinks to the single point at the phantom's position.
        out.m_min = out.m_max = m_transform.translation;
        return;
    }
    getShape()->getAabb(m_transform, m_extraTolerance, out);
}

void hkpSimpleShapePhantom::addOverlappingCollidable(const hkpCollidable* collidable)
{
    Insert(m_overlapping, collidable);
}

void hkpSimpleShapePhantom::removeOverlappingCollidable(const hkpCollidable* collidable)
{
    Erase(m_overlapping, collidable);
}

void hkpCachingShapePhantom::addPhantomOverlapListener(hkpPhantomOverlapListener* listener)
{
    // Null is ignored, and so is a listener already present, so a listener hears of each event
    // once.
    if (listener != nullptr &&
        std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void hkpCachingShapePhantom::removePhantomOverlapListener(hkpPhantomOverlapListener* listener)
{
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

void hkpCachingShapePhantom::addOverlappingCollidable(const hkpCollidable* collidable)
{
    hkpCollidableAddedEvent event;
    event.m_phantom = this;
    event.m_collidable = collidable;
    // A listener may remove itself or another one from inside its call.
    const std::vector<hkpPhantomOverlapListener*> listeners = m_listeners;
    // The loop runs over the copy, so a listener that an earlier one has just removed is still
    // called this time and must stay alive until the loop ends.
    for (hkpPhantomOverlapListener* listener : listeners)
        listener->collidableAddedCallback(event);
    // Read after the listeners have all seen the same event, so the last one to set the answer
    // decides. A refused collidable stays off the list.
    if (event.m_collidableAccept == hkpCollidableAccept::HK_COLLIDABLE_ACCEPT)
        Insert(m_overlapping, collidable);
}

void hkpCachingShapePhantom::removeOverlappingCollidable(const hkpCollidable* collidable)
{
    hkpCollidableRemovedEvent event;
    event.m_phantom = this;
    event.m_collidable = collidable;
    // Erased before the listeners are told, so the list no longer holds the collidable during
    // their calls. The flag is false for one that was refused when it arrived.
    event.m_collidableWasAdded = Erase(m_overlapping, collidable);
    // Copied for the same reason as when adding: callbacks may change m_listeners.
    const std::vector<hkpPhantomOverlapListener*> listeners = m_listeners;
    for (hkpPhantomOverlapListener* listener : listeners)
        listener->collidableRemovedCallback(event);
}

void hkpShapePhantom::setPositionAndLinearCast(const hkVector4& position, const hkpLinearCastInput& input,
                                               hkpCdPointCollector& castCollector,
                                               hkpCdPointCollector* startCollector)
{
    // The phantom itself moves to the start position, with its overlaps updated and its extra
    // tolerance set to 0, and it stays there after the cast.
    setPosition(position, 0.0f);
    if (getWorld() != nullptr)
        getWorld()->linearCast(*this, m_transform, input.m_to, input.m_startPointTolerance, castCollector,
                               startCollector, input.m_withPhantoms);
}

void hkpShapePhantom::getPenetrations(hkpCdBodyPairCollector& collector) const
{
    if (getWorld() != nullptr)
        getWorld()->getPenetrations(*getCollidable(), m_transform, collector);
}

void hkpShapePhantom::getClosestPoints(hkpCdPointCollector& collector) const
{
    // How far to look comes from the world's collision tolerance, not from the phantom's extra
    // tolerance.
    if (getWorld() != nullptr)
        getWorld()->getClosestPoints(*this, m_transform, getWorld()->getInfo().m_collisionTolerance,
                                     collector);
}
