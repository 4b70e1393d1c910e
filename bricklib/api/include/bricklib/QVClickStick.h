#pragma once

#include "bricklib/QVObject.h"

#include <cstdint>

namespace BRIK
{

class Matrix3D;
class QVBrick;
class QVBrickList;
class QVModule;
class QVSnapShot;
struct BoundingBox;
struct Vector3;

// The bricks in hand: held under the pointer, turned in quarter turns, tested against the scene and put in.
// Operations are declared in slot order; a returned list carries one reference for the caller.
class QVClickStick : public QVObject
{
public:
    // Each replaces what is held; true when at least one brick is held. A module gives new bricks of its
    // stored model (invalid and rejected may be null), one brick and a list give clones; rejected gets the
    // caller's own bricks that the hand refused.
    virtual bool SetContent(QVModule* module, bool repeat, QVBrickList* invalidBricks,
                            QVBrickList* rejectedBricks) = 0;
    virtual bool SetContent(QVBrick* brick, bool repeat) = 0;
    virtual bool SetContent(QVBrickList* bricks, bool repeat, QVBrickList* rejectedBricks) = 0;
    virtual QVBrickList* GetContent() = 0;
    virtual uint32_t GetNumberOfBricks() = 0;
    // Moves the held bricks to where the pick ray puts them; true when they may be inserted there.
    virtual bool CanInsert(const Vector3* origin, const Vector3* direction) = 0;
    virtual void GetTransformation(Matrix3D* out) = 0;
    // The scene's bricks the held bricks would join, each once; null unless the last test accepted.
    virtual QVBrickList* GetConnectedBricks() = 0;
    // Puts the held bricks in where the last test accepted them; bricks picked up out of the scene leave
    // the undo snapshot of their move in out.
    virtual bool Insert(QVSnapShot** out) = 0;
    // Empties the hand; picked-up bricks go back to their old place.
    virtual void Clear() = 0;
    virtual bool IsActive() = 0;
    virtual void GetBoundingBox(BoundingBox* out) = 0;
    virtual void SetGridHeight(float height) = 0;
    virtual float GetGridHeight() = 0;
    virtual void SetSizeConstraint(const Vector3* size) = 0;
    virtual const Vector3* GetSizeConstraint() = 0;
    virtual void SetRepeat(bool repeat) = 0;
    virtual bool GetRepeat() = 0;
    // 0 resets the turn; 1 to 6 add a quarter turn about x, y or z (+90 then -90 degrees each).
    virtual void Rotate(uint32_t step) = 0;
    // 0: the pivot at the held bricks' origin; 1: at the bottom centre of their box.
    virtual void Translate(uint32_t code) = 0;
    virtual void* GetPhysicsWorld() = 0;
    virtual void SetPlacementMode(int32_t mode) = 0;
    virtual int32_t GetPlacementMode() = 0;
};

} // namespace BRIK
