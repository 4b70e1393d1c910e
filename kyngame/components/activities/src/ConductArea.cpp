/*
 * Hides bystanders around an object while a player is conducted there, and supplies the cinematic
 * path for the scene. Place makes or moves a cylinder phantom, Open puts it in the world, and
 * Enter and Leave then hide and show single objects as they cross it. The set mHidden ties these
 * together: it holds just the objects hidden here, so that Leave and ShowAll bring back nothing
 * that was invisible for another reason. The path is looked up by the owner's name and made with a
 * single waypoint when the level has none.
 */
#include "kyngame/components/activities/ConductArea.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelPathWaypoint.h"
#include "kynphysics/PePhantomBase.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiQuaternion.h"

#include "gamemessages/GetFaction.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsCharacter.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/SetVisible.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
// Queries write their answer into the caller's own message, so it is read from there after the
// call. If nobody answers, the fields keep the values set before sending.
bool ToObject(KYNInterfaceTable& table, KYNOBJID objectID, GameMessageBase& message)
{
    BorrowedMessageWrapper wrapper(objectID, message);
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

void SetVisibleOf(KYNInterfaceTable& table, KYNOBJID objectID, bool visible)
{
    SetVisible set;
    set.visible = visible;
    set.fadeTime = ConductArea::kFadeTime;
    ToObject(table, objectID, set);
}
} // namespace

ConductArea::ConductArea(uint32_t collisionGroup) : mGroup(collisionGroup) {}

// Takes only the phantom away. Showing hidden objects needs an interface table, which a destructor
// has not got, so ShowAll must come first.
ConductArea::~ConductArea()
{
    if (mPhantom != nullptr)
    {
        mPhantom->RemoveFromWorld();
    }
}

// The owner, size and collision group are fixed by the first call; later calls move the same
// phantom. The given position is lowered by kDrop each time.
void ConductArea::Place(KYNOBJID owner, const NiPoint3& position)
{
    NiPoint3 at = position;
    at.y -= kDrop;
    if (mPhantom == nullptr)
    {
        mPhantom = std::make_unique<PePhantomBase>(owner, false);
        mPhantom->CreateCylinderPhantom(kRadius, kHeight, at, mGroup, NiQuaternion::IDENTITY, false);
    }
    else
    {
        mPhantom->SetPosition(at);
    }
}

// Does nothing before Place has made the phantom.
void ConductArea::Open()
{
    if (mPhantom != nullptr)
    {
        mPhantom->AddOverlapListener(true, false);
        mPhantom->AddToWorld();
    }
}

void ConductArea::Enter(KYNInterfaceTable& table, KYNGameObject& owner, KYNOBJID who)
{
    if (who == owner.GetObjectID() || mHidden.count(who) != 0 || !IsBystander(table, owner, who))
    {
        return;
    }
    SetVisibleOf(table, who, false);
    mHidden.insert(who);
}

// An object already invisible is no bystander, which keeps it out of mHidden and so from being
// revealed later. Visible characters qualify at once, whatever their faction.
bool ConductArea::IsBystander(KYNInterfaceTable& table, KYNGameObject& owner, KYNOBJID who)
{
    GetVisible visible;
    ToObject(table, who, visible);
    if (!visible.visible)
    {
        return false;
    }
    IsCharacter character;
    ToObject(table, who, character);
    if (character.isChar)
    {
        return true;
    }
    GetFaction faction;
    // The largest int32 marks "no answer": an object that leaves it unchanged has no faction and
    // stays in sight.
    faction.faction = std::numeric_limits<int32_t>::max();
    ToObject(table, who, faction);
    if (faction.faction == std::numeric_limits<int32_t>::max())
    {
        return false;
    }
    IsEnemy enemy;
    enemy.targetID = who;
    owner.iSendMessage(enemy);
    if (!enemy.enemy)
    {
        return true;
    }
    // Only an enemy that fights (component type 1) stays in sight.
    HasComponentType fights;
    fights.iComponent = 1;
    ToObject(table, who, fights);
    return !fights.bHasComponent;
}

void ConductArea::Leave(KYNInterfaceTable& table, KYNOBJID who)
{
    if (mHidden.erase(who) != 0)
    {
        SetVisibleOf(table, who, true);
    }
}

void ConductArea::ShowAll(KYNInterfaceTable& table)
{
    if (mPhantom != nullptr)
    {
        mPhantom->RemoveFromWorld();
    }
    // The set is emptied before the messages go out, so a Leave set off by one of them finds
    // nothing to erase and cannot disturb the loop.
    const std::set<KYNOBJID> hidden = std::exchange(mHidden, {});
    for (const KYNOBJID id : hidden)
    {
        SetVisibleOf(table, id, true);
    }
}

std::u16string ConductArea::FindOrMakeCinematicPath(KYNInterfaceTable& table, KYNGameObject& owner)
{
    std::u16string name;
    FindOrMakeCinematicPath(table, owner, name);
    return name;
}

// An existing path is used as it is. On failure the name is cleared, which is how the overload
// above reports it.
bool ConductArea::FindOrMakeCinematicPath(KYNInterfaceTable& table, KYNGameObject& owner,
                                          std::u16string& name)
{
    name = owner.GetName();
    LevelGetPathByNameMsg find;
    find.name = name;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &find, KYN_MSG_SITE);
    if (find.path != nullptr)
    {
        return true;
    }
    LevelCreatePathMsg create;
    create.name = name;
    create.pathType = kCinematicPathType;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &create, KYN_MSG_SITE);
    if (create.path == nullptr)
    {
        name.clear();
        return false;
    }
    GetPosition where;
    owner.iSendMessage(where);
    GetRotation turn;
    owner.iSendMessage(turn);
    NiMatrix3 facing;
    NiQuaternion(turn.w, turn.x, turn.y, turn.z).ToRotation(facing);
    // For an owner at the origin with no rotation this gives (1.65, 1.85, 8) once the height is
    // added.
    NiPoint3 position = where.pos + facing.GetCol(2) * 8.0f + facing.GetCol(0) * 1.65f;
    position.y += 1.85f;
    // 270 degrees: the cosine is about 0 and the sine -1, so the rows become (0, 0, 1), (0, 1, 0)
    // and (-1, 0, 0). Column 0 of the product is then the owner's column 2 negated, pointing back
    // along the 8-unit offset.
    const float angle = 3.0f * 3.14159265358979f / 2.0f;
    NiMatrix3 aboutY;
    aboutY.SetRow(0, NiPoint3(std::cos(angle), 0.0f, -std::sin(angle)));
    aboutY.SetRow(1, NiPoint3(0.0f, 1.0f, 0.0f));
    aboutY.SetRow(2, NiPoint3(std::sin(angle), 0.0f, std::cos(angle)));
    NiQuaternion rotation;
    rotation.FromRotation(facing * aboutY);
    rotation.Normalize();
    create.path->AddWaypoint(position);
    if (LevelPathWaypoint* waypoint = create.path->GetWaypoint(0))
    {
        waypoint->SetRotation(rotation);
    }
    return true;
}

// The message type needs its leading :: because this method's name hides it here.
void ConductArea::PlayCinematic(KYNInterfaceTable& table, KYNOBJID player, const std::u16string& pathName)
{
    ::PlayCinematic play;
    play.pathName = pathName;
    play.leadIn = kCinematicLeadIn;
    play.endBehavior = PlayCinematicEndBehavior::WAIT;
    play.skipIfSamePath = true;
    play.lockPlayer = true;
    play.hidePlayerDuringCine = true;
    ToObject(table, player, play);
}
