#pragma once

#include "kyngame/components/physics/PathFaceTarget.h"
#include "kyngame/components/physics/PathGoToLocation.h"
#include "kyngame/components/physics/PathMovement.h"

#include <array>
#include <deque>
#include <optional>

// Makes a character follow another object and stay within a radius of it, optionally at an offset that
// turns with the followed object. It walks with its own go-to command, drops bread crumbs where the target
// was so that it can go round corners the target went round, backs away when it gets too close and, when it
// keeps following, faces the target while it waits.
class PathFollowTarget : public PathMovement
{
public:
    // The target's recent positions, youngest first.
    class BreadCrumbs
    {
    public:
        // Drops the oldest crumb once when maxCrumbs or more are stored, then stores the point as the
        // youngest.
        void Add(const NiPoint3& point, int32_t maxCrumbs);
        void Clear() { mCrumbs.clear(); }
        bool IsEmpty() const { return mCrumbs.empty(); }
        size_t Size() const { return mCrumbs.size(); }
        const std::deque<NiPoint3>& Points() const { return mCrumbs; }
        // The youngest crumb a ray from the point reaches without meeting an object, else the oldest.
        NiPoint3 getYoungestSeenCrumb(const PathFollowTarget& command, const NiPoint3& from) const;

    private:
        std::deque<NiPoint3> mCrumbs;
    };

    PathFollowTarget(KYNGameObject* owner, PeLookAhead* probe, bool instant);

    bool Startup(GameMessageBase& message) override;
    bool HandleMessage(GameMessageBase& message) override;
    int32_t Run(uint32_t timeMs, float frameTime) override;
    void Reset() override { mGoTo.Reset(); }
    std::u16string GetTypeName() const override { return u"FollowTarget"; }

    NiPoint3 CalcOffsetTarget(const NiPoint3& targetPosition) const;
    bool TargetHasRotated();
    bool TargetMoved(const NiPoint3& targetPosition);
    bool IsInRange(const NiPoint3& position, const NiPoint3& targetPosition, const NiPoint3& followPoint);
    void BackOff(float frameTime, const NiPoint3& position, const NiPoint3& followPoint);
    bool CheckLineOfSight(const NiPoint3& from, const NiPoint3& to) const;
    void SetGoToTarget(const NiPoint3& point, const NiPoint3& followPoint);

    bool IsBackingOff() const { return mBackingOff; }
    bool IsFacing() const { return mFacing; }
    const BreadCrumbs& GetCrumbs() const { return mCrumbs; }

private:
    friend class BreadCrumbs;

    // The target's rotation (w, x, y, z), when one was seen.
    bool ReadTargetRotation(std::array<float, 4>& rotation) const;

    KYNOBJID mTargetID = 0;
    NiPoint3 mOffset;
    // None until the first rotation check, so that the first check with an offset reports a change.
    std::optional<std::array<float, 4>> mLastTargetRotation;
    BreadCrumbs mCrumbs;
    int32_t mMaxCrumbs = 0;
    float mRadius = 0.0f;
    PathGoToLocation mGoTo;
    PathFaceTarget mFace;
    bool mKeepFollowing = false;
    bool mFacing = false;
    bool mBackingOff = false;
};
