#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class KYNGameObject;
class KYNInterfaceTable;
class PePhantomBase;

// The stage of an object that talks with the local player (a mission giver, a vendor): a cylinder phantom
// around it that finds the bystanders, who fade out while the talk lasts, and the camera path that frames the
// object.
class ConductArea
{
public:
    static constexpr float kRadius = 20.0f;
    static constexpr float kHeight = 35.0f;
    static constexpr float kDrop = 10.0f;
    static constexpr float kFadeTime = 1.0f;
    static constexpr int32_t kCinematicPathType = 3;
    static constexpr float kCinematicLeadIn = 0.5f;

    explicit ConductArea(uint32_t collisionGroup);
    ~ConductArea();
    ConductArea(const ConductArea&) = delete;
    ConductArea& operator=(const ConductArea&) = delete;

    // The cylinder below the object's position by kDrop: moved there when it exists, else made for the
    // object.
    void Place(KYNOBJID owner, const NiPoint3& position);
    // The cylinder starts reporting who enters and leaves it.
    void Open();
    // A bystander entering: hidden unless it is the object itself, hidden already, invisible, or neither a
    // character nor a factioned object that is no fighting enemy of the object.
    void Enter(KYNInterfaceTable& table, KYNGameObject& owner, KYNOBJID who);
    void Leave(KYNInterfaceTable& table, KYNOBJID who);
    // Whether the object is one to hide from a talk with the owner: visible, and a character or a factioned
    // object that is no fighting enemy of the owner.
    static bool IsBystander(KYNInterfaceTable& table, KYNGameObject& owner, KYNOBJID who);
    // Takes the cylinder out of the world and shows everyone it hid.
    void ShowAll(KYNInterfaceTable& table);

    const PePhantomBase* GetPhantom() const { return mPhantom.get(); }
    const std::set<KYNOBJID>& GetHidden() const { return mHidden; }

    // The level path named after the object, or one made for it with a waypoint in front of the object and a
    // little to its side at eye height, looking back at it; empty when the level makes none.
    static std::u16string FindOrMakeCinematicPath(KYNInterfaceTable& table, KYNGameObject& owner);
    // The same, telling apart a path the level has or made (true, its name in `name`, which is empty for an
    // object without a name) from none at all (false).
    static bool FindOrMakeCinematicPath(KYNInterfaceTable& table, KYNGameObject& owner, std::u16string& name);
    static void PlayCinematic(KYNInterfaceTable& table, KYNOBJID player, const std::u16string& pathName);

private:
    uint32_t mGroup;
    std::unique_ptr<PePhantomBase> mPhantom;
    std::set<KYNOBJID> mHidden;
};
