/*
 * Watches which objects come within named radii around the owner and tells the owner as they enter
 * and leave. Names with equal radii share one entry and one phantom, while each name keeps its own
 * field of view. A name with no field of view is told through collision notices that carry the
 * entry's index; a name with one is polled from Run, which filters the phantom's overlaps by
 * distance and view. Handlers of these notices may change the radii during a pass, so passes sit
 * between BeginWalk and EndWalk, and phantoms removed meanwhile wait in mRetired.
 */
#include "kyngame/components/physics/KYNProximityMonitorComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/ClearProximityRadius.h"
#include "gamemessages/CollisionProximity.h"
#include "gamemessages/EnterStandbyMode.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetProximityObjects.h"
#include "gamemessages/GetType.h"
#include "gamemessages/IsObjectInFOV.h"
#include "gamemessages/LeaveStandbyMode.h"
#include "gamemessages/OffCollisionProximity.h"
#include "gamemessages/ProximityUpdate.h"
#include "gamemessages/RequestInfoForPhysDebugger.h"
#include "gamemessages/SetProximityRadius.h"
#include "gamemessages/UnsetProximityRadius.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include <cstdio>
#include <sstream>
#include <utility>

namespace
{
template <typename Message> const Message& Prototype()
{
    // One instance per message type, built on first use and kept for the life of the program, so
    // its address stays valid after registration.
    static const Message prototype;
    return prototype;
}

// The wrapper borrows the caller's message, so the answer is read from that same message
// afterwards. Callers that test the result treat false as no answer and leave the object out.
template <typename Message> bool AskObject(KYNInterfaceTable& table, KYNOBJID target, Message& message)
{
    BorrowedMessageWrapper wrapper(target, message);
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}
} // namespace

KYNProximityMonitorComponent::KYNProximityMonitorComponent(KYNInterfaceTable* table,
                                                           ProximityPhantomFactory* factory)
    : mTable(table), mFactory(factory != nullptr ? *factory : GetPhysicsProximityPhantomFactory())
{
}

KYNProximityMonitorComponent::~KYNProximityMonitorComponent()
{
    // No pass can be resumed once the object goes away. With the depth at zero, DestroyAll frees
    // the phantoms at once and empties mRetired instead of adding to it.
    mWalkDepth = 0;
    DestroyAll();
}

KYNInterfaceTable& KYNProximityMonitorComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

void KYNProximityMonitorComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // A null handler goes with the messages that the switch in iSendMessage answers itself; those
    // registered with a member function reach it through the base class. The leading colons pick
    // the message type over the method of the same name.
    RegisterMessage(&Prototype<::SetProximityRadius>(), nullptr);
    RegisterMessage(&Prototype<::UnsetProximityRadius>(), nullptr);
    RegisterMessage(&Prototype<::GetProximityObjects>(), nullptr);
    RegisterMessage(Prototype<LeaveStandbyMode>(), &KYNProximityMonitorComponent::msgLeaveStandbyMode);
    RegisterMessage(Prototype<EnterStandbyMode>(), &KYNProximityMonitorComponent::msgEnterStandbyMode);
    RegisterMessage(&Prototype<::ClearProximityRadius>(), nullptr);
    RegisterMessage(Prototype<CollisionProximity>(), &KYNProximityMonitorComponent::msgCollisionProximity);
    RegisterMessage(Prototype<OffCollisionProximity>(),
                    &KYNProximityMonitorComponent::msgOffCollisionProximity);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &KYNProximityMonitorComponent::msgGetObjectReportInfo);
    RegisterMessage(&Prototype<::RequestInfoForPhysDebugger>(), nullptr);
}

void KYNProximityMonitorComponent::Shutdown()
{
    DestroyAll();
    KYNComponent::Shutdown();
}

bool KYNProximityMonitorComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case ::SetProximityRadius::kID:
    {
        const auto& set = static_cast<const ::SetProximityRadius&>(message);
        SetProximityRadius(set.name, set.radius, set.FOVradius);
        return true;
    }
    case ::UnsetProximityRadius::kID:
        UnsetProximityRadius(static_cast<const ::UnsetProximityRadius&>(message).name);
        return true;
    case ::GetProximityObjects::kID:
        GetProximityObjects(message);
        return true;
    case ::ClearProximityRadius::kID:
        ClearProximityRadius();
        return true;
    case ::RequestInfoForPhysDebugger::kID:
        RequestInfoForPhysDebugger();
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

void KYNProximityMonitorComponent::SetProximityRadius(const std::u16string& name, float radius, float fov)
{
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones. The name then keeps whatever radius it had.
    if (!(radius > 0.0f))
    {
        return;
    }
    // An angle out of range, or NaN, becomes 0, which means no field of view: 400 gives a name
    // that is told by the phantom's notices and not polled.
    if (!(fov >= 0.0f && fov <= 360.0f))
    {
        fov = 0.0f;
    }
    uint32_t index = 0;
    bool placed = false;
    // The entry the name leaves, when it still has other names.
    auto left = mRadii.end();
    if (const auto known = mRadiusNames.find(name); known != mRadiusNames.end())
    {
        if (auto entry = mRadii.find(known->second.index); entry != mRadii.end())
        {
            // With the radius unchanged the entry and its phantom stay, and just the field of view
            // is rewritten further down. The match is exact, as it is in the search for an entry
            // to share.
            if (entry->second.radius == radius)
            {
                index = entry->first;
                placed = true;
            }
            else
            {
                entry->second.names.erase(name);
                if (entry->second.names.empty())
                {
                    // The last name takes the entry with it, which also frees its index. A lone
                    // name going from radius 10 at index 0 to radius 20 can therefore get index 0
                    // again.
                    RemoveEntry(entry);
                }
                else
                {
                    left = entry;
                }
            }
        }
    }
    if (!placed)
    {
        // At most one entry exists per radius value, so joining an entry that matches saves a
        // second phantom of the same size.
        for (auto& [entryIndex, entry] : mRadii)
        {
            if (entry.radius == radius)
            {
                entry.names.insert(name);
                index = entryIndex;
                placed = true;
                break;
            }
        }
    }
    if (!placed)
    {
        uint32_t free = 0;
        // The map is ordered by index, so the first gap is the lowest free index: with 0, 1 and 3
        // in use the loop stops at 3 and leaves free at 2.
        for (auto entry = mRadii.begin(); entry != mRadii.end() && entry->first == free; ++entry)
        {
            ++free;
        }
        // A name that was alone in its entry has just freed an index and can't be refused here.
        // The refusal concerns new names and names that left a shared entry.
        if (free >= kRadiusIndices)
        {
            GetKynLogger().LogF(
                3,
                u"KYNProximityMonitorComponent: object %lld already has %u proximity radii; radius "
                u"%f for %s refused",
                static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0), kRadiusIndices,
                static_cast<double>(radius), name.c_str());
            // The name keeps the radius it had.
            if (left != mRadii.end())
            {
                // Its record in mRadiusNames was not touched yet and still points at this entry,
                // so putting the name back restores the earlier state in full.
                left->second.names.insert(name);
            }
            else
            {
                mRadiusNames.erase(name);
            }
            return;
        }
        RadiusEntry& entry = mRadii[free];
        entry.radius = radius;
        entry.names.insert(name);
        // The name's record comes before the phantom: the physics layer tells the objects already inside
        // while the phantom is made, and they are announced to the name at once.
        mRadiusNames[name] = RadiusName{free, fov};
        Activate();
        // Handlers that run while the phantom is made can call back into this component. The walk
        // keeps any phantom they remove alive until the creation has returned.
        BeginWalk();
        std::unique_ptr<ProximityPhantom> phantom = CreateProximityPhantom(radius, free);
        // A handler of those notices may have taken the radius away, or set it again with a phantom of its
        // own.
        if (const auto made = mRadii.find(free);
            made != mRadii.end() && made->second.radius == radius && made->second.phantom == nullptr)
        {
            made->second.phantom = std::move(phantom);
        }
        else if (phantom != nullptr)
        {
            // Nothing refers to this phantom any more. It is retired rather than dropped here, so
            // that it lives until the outermost walk ends.
            mRetired.push_back(std::move(phantom));
        }
        EndWalk();
        return;
    }
    mRadiusNames[name] = RadiusName{index, fov};
    Activate();
}

void KYNProximityMonitorComponent::UnsetProximityRadius(const std::u16string& name)
{
    const auto known = mRadiusNames.find(name);
    if (known == mRadiusNames.end())
    {
        return;
    }
    if (auto entry = mRadii.find(known->second.index);
        entry != mRadii.end() && entry->second.names.count(name) != 0)
    {
        // The last name removes the whole entry and its phantom; otherwise the phantom stays for
        // the names that still share it.
        if (entry->second.names.size() == 1)
        {
            RemoveEntry(entry);
        }
        else
        {
            entry->second.names.erase(name);
        }
    }
    mRadiusNames.erase(known);
}

void KYNProximityMonitorComponent::ClearProximityRadius()
{
    DestroyAll();
    Deactivate();
}

// Takes the entry out of the map before its phantom can be destroyed, so a lookup by that index
// finds nothing from then on. Outside a walk the phantom dies when this returns; inside one it
// moves to mRetired, because the caller further up may be running from within that phantom. The
// iterator is invalid afterwards.
void KYNProximityMonitorComponent::RemoveEntry(std::map<uint32_t, RadiusEntry>::iterator entry)
{
    std::unique_ptr<ProximityPhantom> phantom = std::move(entry->second.phantom);
    mRadii.erase(entry);
    if (phantom != nullptr && mWalkDepth > 0)
    {
        mRetired.push_back(std::move(phantom));
    }
}

void KYNProximityMonitorComponent::DestroyAll()
{
    // Entries go one by one through RemoveEntry, not by clearing the map, so that phantoms are
    // retired when a handler asks for this in the middle of a walk.
    while (!mRadii.empty())
    {
        RemoveEntry(mRadii.begin());
    }
    mRadiusNames.clear();
    mObjectsInside.clear();
    if (mWalkDepth == 0)
    {
        mRetired.clear();
    }
}

void KYNProximityMonitorComponent::EndWalk()
{
    // Walks nest, for instance when a handler sets a new radius during Run. Going from depth 2 to
    // 1 keeps the retired phantoms; going from 1 to 0 frees them. Each BeginWalk needs its
    // EndWalk, or they would pile up.
    if (--mWalkDepth == 0)
    {
        mRetired.clear();
    }
}

bool KYNProximityMonitorComponent::GetOwnerPosition(NiPoint3& position)
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return false;
    }
    GetPosition ask;
    owner->iSendMessage(ask);
    position = ask.pos;
    return true;
}

std::unique_ptr<ProximityPhantom> KYNProximityMonitorComponent::CreateProximityPhantom(float radius,
                                                                                       uint32_t index)
{
    // The entry and its names remain valid without a phantom. Run and GetProximityObjects check
    // for null, so such a radius just finds no objects.
    if (radius <= kSmallestRadius || GetOwner() == nullptr)
    {
        return nullptr;
    }
    ProximityPhantomFactory::Request request;
    request.owner = GetOwner()->GetObjectID();
    request.radius = radius;
    request.index = index;
    GetOwnerPosition(request.position);
    std::unique_ptr<ProximityPhantom> phantom = mFactory.Create(Table(), request);
    if (phantom != nullptr)
    {
        phantom->SetDebugColor(kDebugRed, kDebugGreen, kDebugBlue, kDebugAlpha);
    }
    return phantom;
}

bool KYNProximityMonitorComponent::msgLeaveStandbyMode(GameMessageBase&)
{
    // The interval sets how often Run moves the phantoms and polls the fields of view. Collision
    // notices are handled as they arrive in either mode.
    mUpdateInterval = kAwakeInterval;
    return true;
}

bool KYNProximityMonitorComponent::msgEnterStandbyMode(GameMessageBase&)
{
    mUpdateInterval = kStandbyInterval;
    return true;
}

void KYNProximityMonitorComponent::SendProximityUpdate(const std::u16string& name, KYNOBJID objectID,
                                                       bool entered)
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    ProximityUpdate update;
    update.name = name;
    update.objId = objectID;
    update.objType = owner->GetType();
    update.status = entered ? ProximityStatus::ENTER : ProximityStatus::LEAVE;
    owner->iSendMessage(update);
}

void KYNProximityMonitorComponent::AnnounceNames(uint32_t index, KYNOBJID objectID, bool entered)
{
    const auto entry = mRadii.find(index);
    if (entry == mRadii.end())
    {
        return;
    }
    // The phantom is not the only road: a character's own contacts also tell of proximity phantoms it
    // touches, often a little before or after the phantom does. The phantom's set decides, and each
    // object is announced once on its way in and once on its way out.
    RadiusEntry& radius = entry->second;
    // Null while the phantom is still being made, since the entry receives it afterwards. Then the
    // announced set alone decides, which lets the first notices through.
    const std::set<KYNOBJID>* overlapping =
        radius.phantom != nullptr ? radius.phantom->GetOverlapSet() : nullptr;
    if (entered)
    {
        // If a character's contact reports object 7 before the phantom's set holds it, the notice
        // is dropped and 7 stays unannounced, so the phantom's own notice can still pass. A second
        // notice after that stops at the announced set.
        if (radius.announced.count(objectID) != 0 ||
            (overlapping != nullptr && overlapping->count(objectID) == 0))
        {
            return;
        }
        radius.announced.insert(objectID);
    }
    else
    {
        if (radius.announced.count(objectID) == 0 ||
            (overlapping != nullptr && overlapping->count(objectID) != 0))
        {
            return;
        }
        radius.announced.erase(objectID);
    }
    // A copy, because a handler may unset a name or remove the entry, which would leave both the
    // loop and the reference to the entry dangling.
    const std::set<std::u16string> names = radius.names;
    BeginWalk();
    for (const std::u16string& name : names)
    {
        const auto record = mRadiusNames.find(name);
        // Looked up anew for each name: an earlier handler may have removed it, moved it to
        // another index or given it a field of view, which hands it over to the polling in Run.
        if (record != mRadiusNames.end() && record->second.index == index && record->second.fov == 0.0f)
        {
            SendProximityUpdate(name, objectID, entered);
        }
    }
    EndWalk();
}

bool KYNProximityMonitorComponent::msgCollisionProximity(GameMessageBase& message)
{
    const auto& collision = static_cast<const CollisionProximity&>(message);
    AnnounceNames(collision.proximityIndex, collision.objectID, true);
    return true;
}

bool KYNProximityMonitorComponent::msgOffCollisionProximity(GameMessageBase& message)
{
    const auto& collision = static_cast<const OffCollisionProximity&>(message);
    AnnounceNames(collision.proximityIndex, collision.objectID, false);
    return true;
}

void KYNProximityMonitorComponent::Run(uint32_t, float frameTime)
{
    PerfProfileScope scope("KYNProximityMonitorComponent::Run");
    mUpdateClock += frameTime;
    if (mUpdateClock < mUpdateInterval)
    {
        return;
    }
    // One interval is taken off and the rest is carried over. With an interval of 1 and a frame of
    // 3, the clock keeps 2 and the next two calls run as well, one pass per call.
    mUpdateClock -= mUpdateInterval;
    NiPoint3 position(0.0f, 0.0f, 0.0f);
    if (!GetOwnerPosition(position))
    {
        return;
    }
    // Phantoms follow the owner at this rate and not on each frame, so they are moved before their
    // overlaps are read below.
    for (auto& [index, entry] : mRadii)
    {
        if (entry.phantom != nullptr)
        {
            entry.phantom->UpdatePosition(position);
        }
    }
    // Radii without a field of view are told by their phantoms as objects come and go; only the others are
    // looked at here.
    BeginWalk();
    // The names are gathered first because the notices sent from RunIndex may change mRadiusNames,
    // which would invalidate an iterator over it. Each name is checked again before use.
    std::vector<std::u16string> polled;
    for (const auto& [name, record] : mRadiusNames)
    {
        if (record.fov > 0.0f)
        {
            polled.push_back(name);
        }
    }
    for (const std::u16string& name : polled)
    {
        const auto record = mRadiusNames.find(name);
        if (record == mRadiusNames.end() || !(record->second.fov > 0.0f))
        {
            continue;
        }
        const auto entry = mRadii.find(record->second.index);
        if (entry == mRadii.end() || entry->second.phantom == nullptr)
        {
            continue;
        }
        const std::set<KYNOBJID>* overlapping = entry->second.phantom->GetOverlapSet();
        if (overlapping != nullptr)
        {
            // A copy of the set is handed over, as the phantom may change its own, or be removed,
            // while objects are being asked.
            RunIndex(position, name, std::set<KYNOBJID>(*overlapping));
        }
    }
    EndWalk();
}

// Polls one name that has a field of view and announces the difference from its last poll. The
// name and its entry must exist, or the lookups throw, and there must be an owner; Run checks all
// of this just before the call.
void KYNProximityMonitorComponent::RunIndex(const NiPoint3& ownerPosition, const std::u16string& name,
                                            const std::set<KYNOBJID>& overlapping)
{
    PerfProfileScope scope("RunIndex");
    const RadiusName record = mRadiusNames.at(name);
    const float radius = mRadii.at(record.index).radius;
    const KYNOBJID ownerID = GetOwner()->GetObjectID();
    std::set<KYNOBJID> inside;
    for (const KYNOBJID id : overlapping)
    {
        GetPosition where;
        if (!AskObject(Table(), id, where))
        {
            continue;
        }
        const NiPoint3 d = where.pos - ownerPosition;
        // An overlap is not enough: the object's position must be strictly within the radius.
        // Squares are compared to avoid a root. With radius 5, an offset of (3, 4, 0) gives 25
        // against 25 and counts as outside.
        if (!(d.x * d.x + d.y * d.y + d.z * d.z < radius * radius))
        {
            continue;
        }
        // The question goes to the owner, whose view it is, with the object as the target.
        IsObjectInFOV fov;
        fov.target = id;
        fov.radius = record.fov;
        fov.minRange = 0.0f;
        fov.maxRange = radius;
        AskObject(Table(), ownerID, fov);
        if (fov.result)
        {
            inside.insert(id);
        }
    }
    // Stored before the notices go out, so that their handlers see it.
    std::set<KYNOBJID> before = std::exchange(mObjectsInside[name], inside);
    // Going from {1, 2} to {2, 3} announces 3 as entering and then 1 as leaving, with nothing for
    // 2. The name is checked before each notice because a handler may have unset it.
    for (const KYNOBJID id : inside)
    {
        if (before.count(id) == 0 && mRadiusNames.count(name) != 0)
        {
            SendProximityUpdate(name, id, true);
        }
    }
    for (const KYNOBJID id : before)
    {
        if (inside.count(id) == 0 && mRadiusNames.count(name) != 0)
        {
            SendProximityUpdate(name, id, false);
        }
    }
}

void KYNProximityMonitorComponent::GetProximityObjects(GameMessageBase& message)
{
    auto& get = static_cast<::GetProximityObjects&>(message);
    const auto record = mRadiusNames.find(get.name);
    if (record == mRadiusNames.end())
    {
        return;
    }
    const std::set<KYNOBJID>* source = nullptr;
    if (record->second.fov > 0.0f)
    {
        // These objects come from the last poll, so the answer can be as old as the update
        // interval, and nothing is found before the first poll. Names without a field of view read
        // the phantom's current set instead.
        if (const auto inside = mObjectsInside.find(get.name); inside != mObjectsInside.end())
        {
            source = &inside->second;
        }
    }
    else if (const auto entry = mRadii.find(record->second.index);
             entry != mRadii.end() && entry->second.phantom != nullptr)
    {
        source = entry->second.phantom->GetOverlapSet();
    }
    if (source == nullptr)
    {
        return;
    }
    // Copied because asking each object for its type runs other objects' code, which may alter the
    // set being read.
    const std::set<KYNOBJID> candidates = *source;
    for (const KYNOBJID id : candidates)
    {
        // An empty type means no filter, so the objects are added without being asked.
        if (get.objType.empty())
        {
            get.objects.insert(id);
            continue;
        }
        ::GetType type;
        if (AskObject(Table(), id, type) && type.objType == get.objType)
        {
            get.objects.insert(id);
        }
    }
}

void KYNProximityMonitorComponent::RequestInfoForPhysDebugger()
{
    for (auto& [index, entry] : mRadii)
    {
        if (entry.phantom != nullptr)
        {
            entry.phantom->SetDebugColor(kDebugRed, kDebugGreen, kDebugBlue, kDebugAlpha);
        }
    }
}

bool KYNProximityMonitorComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Proximity Monitor");
    report.SetObject();
    for (const auto& [index, entry] : mRadii)
    {
        char label[64];
        // The longest finite float prints as 39 digits, a point and 6 decimals. With the 16
        // characters of text and the terminator that makes 63, which fits the buffer.
        std::snprintf(label, sizeof(label), "Radius of %f units", static_cast<double>(entry.radius));
        GFxValue& group = report.GetOrCreateMember(label);
        group.SetObject();
        for (const std::u16string& name : entry.names)
        {
            const auto record = mRadiusNames.find(name);
            if (record == mRadiusNames.end())
            {
                continue;
            }
            std::ostringstream fov;
            fov << record->second.fov << " degree FOV";
            group.GetOrCreateMember(WStringToString(name).c_str()).SetString(fov.str().c_str());
        }
        if (entry.phantom == nullptr)
        {
            continue;
        }
        const std::set<KYNOBJID>* overlapping = entry.phantom->GetOverlapSet();
        if (overlapping == nullptr || overlapping->empty())
        {
            report.GetOrCreateMember("No objects in this radius");
            continue;
        }
        for (const KYNOBJID id : *overlapping)
        {
            char object[64];
            std::snprintf(object, sizeof(object), "Object ID: %lld, Name", static_cast<long long>(id));
            GetName name;
            AskObject(Table(), id, name);
            group.GetOrCreateMember(object).SetString(WStringToString(name.name).c_str());
        }
    }
    // Names are counted here, not entries, so two names that share one radius take the second
    // branch.
    if (mRadiusNames.size() == 1)
    {
        report.GetOrCreateMember("Proximity Type").SetString("Sphere");
    }
    else if (mRadiusNames.size() > 1)
    {
        report.GetOrCreateMember("Proximity Type").SetString("AABB");
        report.GetOrCreateMember("Object has more than one proximity, using AABB and distance checking")
            .SetString("");
    }
    else
    {
        report.GetOrCreateMember("Proximity Monitor is idle, no proximity radii active").SetString("");
    }
    return true;
}
