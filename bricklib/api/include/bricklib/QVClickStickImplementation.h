#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/QVBehaviorImplementation.h"
#include "bricklib/QVBrickGroupImplementation.h"
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVClickStick.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Scene.h"

namespace BRIK
{

class PrimitiveElement;
class QVDBSImplementation;
class QVSceneImplementation;

// The click stick of a database. Its bricks live in a held scene of their own and never move there: their
// placement is one transformation on top of their held-scene transforms, which the public scene reports to
// its listener. While bricks are held, the main scene places the held scene.
class QVClickStickImplementation : public QVImplementation<QVClickStick>
{
public:
    // How the held bricks follow the pointer: the held shape swept to its first contact, the held shape on
    // the lowest free grid level at or above that contact, or a ray's hit on the grid dropped down.
    static constexpr int32_t kPlaceAtContact = 0;
    static constexpr int32_t kPlaceOnFreeLevel = 1;
    static constexpr int32_t kPlaceDropped = 2;

    // Neither is counted: the database owns both.
    QVClickStickImplementation(QVDBSImplementation* database_, QVSceneImplementation* sceneImplementation_);
    ~QVClickStickImplementation() override;
    QVClickStickImplementation(const QVClickStickImplementation&) = delete;
    QVClickStickImplementation& operator=(const QVClickStickImplementation&) = delete;

    // The held scene and the two lists; false when no scene could be made.
    bool Initialize();

    bool SetContent(QVModule* module, bool repeat, QVBrickList* invalidBricks,
                    QVBrickList* rejectedBricks) override;
    bool SetContent(QVBrick* brick, bool repeat) override;
    bool SetContent(QVBrickList* bricks, bool repeat, QVBrickList* rejectedBricks) override;
    QVBrickList* GetContent() override;
    uint32_t GetNumberOfBricks() override;
    bool CanInsert(const Vector3* origin, const Vector3* direction) override;
    void GetTransformation(Matrix3D* out) override;
    QVBrickList* GetConnectedBricks() override;
    bool Insert(QVSnapShot** out) override;
    void Clear() override;
    bool IsActive() override;
    void GetBoundingBox(BoundingBox* out) override;
    void SetGridHeight(float height) override;
    float GetGridHeight() override { return gridHeight; }
    void SetSizeConstraint(const Vector3* size) override;
    const Vector3* GetSizeConstraint() override;
    void SetRepeat(bool repeat_) override { repeat = repeat_; }
    bool GetRepeat() override { return !movingPickedBricks && repeat; }
    void Rotate(uint32_t step) override;
    void Translate(uint32_t code) override;
    void* GetPhysicsWorld() override;
    void SetPlacementMode(int32_t mode) override { placementMode = mode; }
    int32_t GetPlacementMode() override { return placementMode; }

    // Takes the main scene's bricks of the list into the hand (move mode), the grab point as pivot and the
    // start element (may be null) as the first grip of the snap search.
    void PickUp(QVBrickListImplementation& list, PrimitiveElement* start, const Vector3& grabPoint);
    // How far the lowest point of the turned held bricks lies below the pivot.
    void UpdateBottomOffset();

    QVDBSImplementation* database;
    QVSceneImplementation* sceneImplementation;
    RefPointer<QVBrickListImplementation> content;
    RefPointer<QVBrickListImplementation> repeatContent;
    RefPointer<Scene> heldScene;
    QVBrickGroupMap contentGroups;
    // The scene behaviours of a module's content, attached to the public scene when the content goes in.
    BasicArray<RefPointer<QVBehaviorImplementation>> contentBehaviors;
    Matrix3D rotation;
    Matrix3D offset;
    Matrix3D transformation;
    float gridHeight = 0.0f;
    float bottomOffset = 0.0f;
    bool movingPickedBricks = false;
    bool repeat = false;
    bool canInsert = false;
    int32_t placementMode = kPlaceDropped;
    Scene::ConnectionResult placement;

private:
    Scene& MainScene() const;
    // Starts placing the held scene in the main scene, everything new held at the identity.
    void BeginHolding(PrimitiveElement* grip);
    // New content inserted into the held scene: its copies for repeats, held at the identity; false when
    // the held scene took none of it.
    bool BeginHoldingNewContent();
    // Where the held bricks go when no snap took them (transformation holds the plane placement).
    void PlaceAlongRay(const Vector3& origin, const Vector3& direction);
};

// The one implementation behind a click stick (null stays null).
inline QVClickStickImplementation* ImplementationOf(QVClickStick* clickStick)
{
    return static_cast<QVClickStickImplementation*>(clickStick);
}

} // namespace BRIK
