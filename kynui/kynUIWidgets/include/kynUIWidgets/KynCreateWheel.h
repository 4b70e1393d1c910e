#pragma once

#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class KVUIScaleformScene;
class KYNInterfaceTable;
class ResMgrRequestResourceMsg;

// The motion in turns and turns per second, the deadlines in frame-timer milliseconds.
struct KynWheelMotion
{
    float maxStep = 2.0f;
    float slowdown = 0.95f;
    float fastSlowdownScale = 5.0f;
    float crawl = 0.2f;
    float snapTolerance = 0.05f;
    float autoRotateTime = 0.2f;
    float autoRotateGain = 0.6f;
    float maxDragStep = 0.1f;
    float throwThreshold = 75.0f;
    float throwGain = 0.5f;
    float keySpeed = 0.3f;
    float keyLimit = 1.0f;
    float wheelGain = 0.3f / 120.0f;
    float wheelMin = 0.2f;
    float wheelMax = 1.75f;
    uint32_t idleAfterMs = 90000;
    uint32_t pieceIdleBaseMs = 4000;
    uint32_t pieceIdleSpreadMs = 36000;
    uint32_t pieceIdleGapMs = 2000;
    int32_t pieceIdleDraws = 10;
    uint32_t dragStartMs = 500;
    float fadePriority = 0.65f;
    float pickerPriority = 0.98f;
    float pipePriority = 1.0f;
    int32_t defaultRenderPass = 5;
    int32_t pieceRenderMode = 3;
};

// The 3D carousel of character creation: up to seven animated pieces on the poses of the owner scene's
// anchors, turned like an endless wheel by drags, throws, the mouse wheel, the arrow keys and clicks on a
// piece; the piece on the middle slot shows the selected choice. The part wheels supply the pieces' actor
// files, the choices and the way a choice is painted onto a piece. Everything runs on the main thread, from the
// owner scene's update, input and message handling.
class KynCreateWheel
{
public:
    static constexpr int32_t kMaxSlots = 7;
    static constexpr int32_t kThrowSamples = 30;
    static constexpr int32_t kNoCursor = 2147483647;
    // The spin animation states: the strafe families 0 to 4, the fast family 3, none 5.
    static constexpr int32_t kSpinStrafe = 1;
    static constexpr int32_t kSpinFlop = 3;
    static constexpr int32_t kSpinNone = 5;
    // Auto-rotation and walk directions.
    static constexpr int32_t kTurnNegative = 1;
    static constexpr int32_t kTurnPositive = 2;

    static constexpr KynWheelMotion kMotion{};

    // The sequences with which the legs and torso wheels spin, stop and walk: the spin prefix, whether the
    // strafe sides are swapped (the torso's), the strafe's rest, the flop, and the walks by direction (left,
    // right), two loops each.
    struct WalkingSet
    {
        const char* spinPrefix;
        bool strafeSidesSwapped;
        const char* strafeRest;
        const char* flop;
        const char* walkStart[2];
        const char* walkLoops[2][2];
        const char* walkEnd[2];
    };
    // The sequences a part wheel plays on its pieces and its scene when it leaves, and the pieces' rest.
    struct SequenceNames
    {
        const char* raise = "";
        const char* deselect = "";
        const char* cameraUp = "";
        const char* logUp = "";
        const char* logDown = "";
        const char* rest = "";
    };

    // Null table: the process's.
    explicit KynCreateWheel(int32_t slotCount, KYNInterfaceTable* table = nullptr);
    // Withdraws every request the wheel still has out, so that no completion reaches it once it is gone.
    virtual ~KynCreateWheel();
    KynCreateWheel(const KynCreateWheel&) = delete;
    KynCreateWheel& operator=(const KynCreateWheel&) = delete;

    // The hooks of the part wheels, in their order.
    virtual void PlayEnterAnimation(int32_t piece);
    virtual void UpdateSpinAnimationSpeed();
    virtual void ChooseIdleVariant();
    virtual void SetIdleLoopTarget();
    virtual std::string GetWheelIdleSequence();
    virtual void ReturnPieceToRest(int32_t piece);
    virtual void LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t tag);
    virtual std::u16string GetWheelChoiceKFMPath();
    virtual bool HasIdleAnimations();
    virtual bool HasPieceIdleAnimations();
    virtual std::string GetPositionIdleSequence(int32_t position);
    virtual bool PlaysEndAnimationOnReversal();
    virtual void RotateWheelUnderMouse(float ignored, float movement);
    virtual float GetTargetMargin();
    virtual float GetSnapTolerance();
    virtual bool ShouldSnapNow();
    virtual int32_t GetSettleDirection();
    virtual void ApplyChoiceToPiece(int32_t piece, int32_t choice, int32_t style);
    virtual void PlaySpinAnimation();
    virtual void PlayStopAnimation();
    virtual void SetPieceStyle(int32_t piece, int32_t choice);
    virtual bool HasEndWalkAnimation();
    virtual void PlayEndWalkAnimation();
    virtual bool HasStartWalkAnimation();
    virtual void PlayStartWalkAnimation();
    virtual bool HasLoopWalkAnimation();
    virtual void PlayLoopWalkAnimation();
    virtual std::string GetRaiseSequence();
    virtual std::string GetDeselectSequence();
    virtual std::string GetCameraUpSequence();
    virtual std::string GetLogUpSequence();
    virtual std::string GetLogDownSequence();
    virtual std::string GetRestSequence();
    virtual void PlayPieceIdle(int32_t piece);
    virtual void OnPieceLoaded(int32_t piece, int32_t tag);
    virtual void InitChoiceCount();
    virtual void ContinuePendingExit();
    virtual float GetSnapBackFraction();
    virtual void FadePiece(int32_t piece);
    virtual void LoadColorChoices();
    virtual void ResetWheel();
    virtual void LoadStyleChoices();
    virtual void SwitchDisplay(int32_t display);
    virtual void SetCurrentChoice(int32_t colourIndex, int32_t styleIndex);
    virtual void SetSecondaryChoice(int32_t index);
    virtual void SetLeftButtonEvent(bool event);
    virtual void RememberLeftButtonHeld(bool held);
    virtual bool HasFrontPiece();
    virtual void SetReportBaldState(bool report);

    // Set-up by the owner.
    void SetOwnerScene(KVUIScaleformScene* scene) { mOwnerScene = scene; }
    void SetSlotPoses(const NiPoint3 (&positions)[kMaxSlots], const NiQuaternion (&rotations)[kMaxSlots]);
    void SetPendingDisplay(int32_t display) { mPendingDisplay = display; }
    void SetPlayButtonMode(bool on) { mPlayButtonMode = on; }
    void LoadChoices();
    void DeletePieces(bool keepFront);
    void ResetWheelState();
    void BeginExit();

    // Per frame: time in seconds of the frame timer, frame time in seconds.
    void SceneUpdate(float time, float frameTime);
    void UpdatePointer(float frameTime, float time);
    void CheckForMouseScroll();
    void UpdateEnterAnimation(float time);
    bool UpdateExitAnimation(float time);
    bool UpdateSwitch(float time);

    // Input.
    void SceneUpdate_WhileScrolling_MouseReleased();
    void HandleClick();
    void SetLastPickedChoice(NiAVObject* node);
    void SpinLeft(bool released) { SpinByKey(true, released); }
    void SpinRight(bool released) { SpinByKey(false, released); }
    void RotateBy(float delta);
    void AddVelocity(float delta);
    // The face create scene's random button: a speed from 0.2 to 1.0 either way, drawn from the owner's
    // generator (uniform in [0, max]) so that the scene's draws stay in its own order.
    virtual void SpinRandomly(const std::function<uint32_t(uint32_t)>& nextInt);

    // The resource manager's completion of a piece's actor (main thread); the request's completion context is
    // the wheel.
    static void OnWheelResourceLoaded(ResMgrRequestResourceMsg* request);

    // Queries.
    bool IsSpinning() const { return mSpinning; }
    bool IsAutoRotating() const { return mAutoRotating; }
    bool IsEntering() const { return mEntering; }
    bool IsExiting() const { return mExiting || mExitRequested; }
    bool IsExitRequested() const { return mExitRequested; }
    bool IsChoiceToApply() const { return mChoiceToApply; }
    bool IsSwitching() const { return mSwitching; }
    bool IsSettling() const { return mSettling; }
    bool IsWaitingForAnimations() const { return mWaitingForAnimations; }
    bool ArePiecesLoaded() const;
    bool IsPressInProgress() const { return mDragStarted == (mDragStartDeadline == 0); }
    bool IsMiddlePieceLoaded() const { return mMiddlePieceLoaded; }
    void SetMiddlePieceLoaded(bool loaded) { mMiddlePieceLoaded = loaded; }
    int32_t GetSelectedChoice() const;
    int32_t GetMode() const { return mDisplay; }
    void SetMode(int32_t display) { mDisplay = display; }
    int32_t GetSlotCount() const { return mSlotCount; }
    int32_t GetChoiceCount() const { return mChoiceCount < 1 ? 1 : mChoiceCount; }
    int32_t GetChoiceIndex() const { return mChoiceIndex; }
    void SetChoiceIndex(int32_t index);
    float GetRotation() const { return mRotation; }
    void SetRotation(float rotation) { mRotation = rotation; }
    float GetVelocity() const { return mVelocity; }
    void SetVelocity(float velocity) { mVelocity = velocity; }
    NiAVObject* GetLastPickedChoice() const { return mLastPickedNode; }
    void ClearLastPickedChoice() { mLastPickedNode = nullptr; }
    // What the tests and the owner read.
    NiNode* GetPieceNode(int32_t piece) const;
    NiActorManager* GetPieceModel(int32_t piece) const;
    int32_t GetPendingRequest(int32_t piece) const;
    float GetRemainingRotation() const { return mRemainingRotation; }
    int32_t GetSpinAnimationState() const { return mSpinAnimationState; }
    bool IsIdlePlaying() const { return mIdlePlaying; }
    int32_t GetIdleMode() const { return mIdleMode; }
    uint32_t GetIdleDeadline() const { return mIdleDeadline; }
    float GetPieceIdleTime(int32_t piece) const;
    bool IsPieceIdlePlaying(int32_t piece) const;
    int32_t GetThrowWritePosition() const { return mThrowWrite; }
    float GetThrowMovement(int32_t sample) const;
    bool IsButtonHeld() const { return mButtonHeld; }

    // The layout's terms: the front slot, the piece nearest to an angle, the front and back pieces and the
    // piece standing at a position counted from the back piece.
    int32_t FrontSlot() const { return FrontSlotOf(mRotation); }
    int32_t NearestPiece(float angle) const;
    int32_t FrontPiece() const { return NearestPiece(0.5f); }
    int32_t BackPiece() const { return NearestPiece(0.0f); }
    int32_t PieceAtPosition(int32_t position) const;
    float SnapTarget() const;
    int32_t GetSnapDirection() const;

protected:
    struct ThrowSample
    {
        float movement = 0.0f;
        float frameTime = 0.0f;
    };

    KYNInterfaceTable& Table() const;
    bool ValidPiece(int32_t piece) const { return piece >= 0 && piece < mSlotCount; }
    int32_t SlotOfPiece(int32_t piece) const;
    int32_t FrontSlotOf(float rotation) const;
    float SlotAngle() const { return 1.0f / static_cast<float>(mSlotCount); }
    void SplitRotation(int32_t& k, float& f) const;
    float SnapDistance() const;
    bool IsNearSnapPoint();
    // The sign of the three throw samples the release checks: 2 positive, 1 negative, 0 none.
    int32_t ReleaseDragDirection() const;
    float SumOfReleaseSamples() const;
    void PostFade(int32_t piece, float alpha);
    void InvokeFlash(const char* function, const std::u16string& argument);
    void PlaySceneSequence(const std::string& name);
    // The part wheel's names; a wheel with a walking set spins, stops and walks by it.
    void SetSequenceNames(const SequenceNames& names) { mSequenceNames = names; }
    void SetWalkingSet(const WalkingSet* set) { mWalks = set; }
    void PlayWalkingSpin(const WalkingSet& set);
    void UpdateWalkingSpinSpeed(const WalkingSet& set);
    void PlayWalkingStop(const WalkingSet& set);
    void PlayWalkStart(const WalkingSet& set);
    void PlayWalkLoop(const WalkingSet& set);
    void PlayWalkEnd(const WalkingSet& set);
    // A piece that arrived shows its slot's choice, then comes in.
    void PaintThenEnter(int32_t piece, int32_t tag);
    // The entering of the hair, legs and torso wheels: the middle piece selects, the others drop in ("-middle"
    // beside it, "-outer" further out).
    void PlaySelectOrDrop(int32_t piece, const std::string& select, const std::string& drop, bool selectMiddle,
                          bool resetMiddle);

    // The request every load sends, its render pass, main-thread handling and completion as the caller set
    // them (the completion defaults to the wheel's own).
    void SendPieceRequest(ResMgrRequestResourceMsg& request, const std::u16string& path, int32_t piece,
                          int32_t tag);
    // Takes a completed request's actor as the piece's model and hands its root to the render pipe.
    void TakePieceModel(int32_t piece, NiActorManager* actor, int32_t renderPass);
    int32_t FindPieceOfRequest(int32_t requestID) const;
    // A sequence has run one whole cycle since it started (a pending switch to another sequence has not).
    static bool HasSequenceRunOnce(const NiActorManager& actor);

    // The motion.
    void StepRotation(float frameTime);
    void AdvanceRotation(float frameTime, float maxStep);
    void ApplyFriction(float frameTime, float factor);
    // Snaps a crawl that is near a slot, or that reached one since the rotation `from` of the frame's start.
    bool TrySnap(float from);
    // The first slot (as a rotation, unwrapped) that the turn from `from` to the rotation reached, if any.
    bool SlotReachedSince(float from, float& slot) const;
    void SnapToNearestSlot();
    void SnapAndStop();
    void ResetDrag();
    void ClearSpinState();
    void SettleWheel();
    // One slot's move of the choices; the front slot after the move.
    void ShiftChoices(bool forward, int32_t frontAfter);
    // Every slot's move from front slot `before` to the step's `advanced` one (unwrapped) and on to the
    // front slot `after` a snap left.
    void ShiftChoicesPassed(int32_t before, int32_t advanced, int32_t after);
    void RepaintPiece(int32_t piece, int32_t choice);
    void UpdateChoicePositions(float time);
    void RefreshSpinning(bool value);
    void SpinByKey(bool negative, bool released);
    void UpdateDragStart();
    void SceneUpdate_WhileScrolling_MousePressed_SpinWheel(float frameTime);
    void RotateUnderMouse(float movement, const float (&edgeGains)[3], const float (&speedGains)[6]);

    // Picking and turning to a piece.
    void RunPicker();
    void ProcessLastPickedChoice();
    void RotatePieceToFront(int32_t piece);
    void StartAutoRotate(bool backwards, float amount);
    bool HasPassedTarget();
    void UpdateAutoRotation(float time, float frameTime);
    void ClearAutoRotation();
    int32_t PositionOfPiece(int32_t piece) const;
    int32_t PieceOfNode(const NiAVObject* node) const;

    // Walks.
    void BeginStartWalkAnimation();
    void UpdateStartWalkAnimation(float time);
    void BeginLoopWalkAnimation();
    void BeginEndWalkAnimation(bool reversing);
    void UpdateEndWalkAnimation(float time);

    // Piece animations.
    void PlayPieceSequence(int32_t piece, const std::string& name, bool reset, float frequency);
    void PlayAllPiecesSequence(const std::string& name, bool reset);
    bool IsPieceAnimationDone(int32_t piece) const;
    bool AreAllPieceAnimationsDone() const;
    void UpdatePieceActors(float time);
    void ReturnAllPiecesToRest();
    void UpdateWaitForAnimations(float time);
    void PlayExitAnimation();

    // Loading.
    void AddPieceNodeToRenderer(int32_t piece, int32_t renderPass);
    void DeletePieceFromCircle(int32_t piece);

    // Idles.
    void ResetIdleTimer();
    bool CanIdle() const;
    void UpdateIdle(float time);
    void StartIdle();
    void PlayIdleOnPiece(int32_t piece);
    void ContinueIdle();
    void StopIdle();
    void SchedulePieceIdle(int32_t piece);
    void SchedulePieceIdles();
    void ClearPieceIdleFlags();
    void UpdatePieceIdles(float time);
    void StartPieceIdle(int32_t piece);

    // A sequence's frame: the piece on slot 0, the piece on the last slot and the one before it, with the
    // fraction of the move.
    struct FadeSlots
    {
        int32_t first;
        int32_t last;
        int32_t beforeLast;
        float f;
    };
    FadeSlots GetFadeSlots() const;

    // The fields, in their order.
    KVUIScaleformScene* mOwnerScene = nullptr;
    bool mReportBaldState = false;
    float mRotation = 0.0f;
    float mVelocity = 0.0f;
    float mLastReportedRotation = 0.0f;
    int32_t mSlotCount;
    int32_t mColourIndex = 0;
    int32_t mStyleIndex = 0;
    int32_t mChoiceIndex = 0;
    int32_t mChoiceCount = 1;
    bool mSpinning = false;
    int32_t mDisplay = 0;
    bool mSwitching = false;
    int32_t mPendingDisplay = 0;
    std::array<NiActorManagerPtr, kMaxSlots> mPieceModels;
    std::array<NiNodePtr, kMaxSlots> mPieceNodes;
    std::array<int32_t, kMaxSlots> mPendingRequests;
    std::array<NiPoint3, kMaxSlots> mSlotPositions;
    std::array<NiQuaternion, kMaxSlots> mSlotRotations;
    NiAVObject* mLastPickedNode = nullptr;
    std::array<ThrowSample, kThrowSamples> mThrowSamples{};
    int32_t mThrowWrite = 0;
    int32_t mLastCursorX = kNoCursor;
    bool mAutoRotating = false;
    int32_t mStartWalkState = 0;
    int32_t mLoopWalkState = 0;
    int32_t mEndWalkState = 0;
    bool mStartWalkPlaying = false;
    bool mLoopWalkPlaying = false;
    bool mEndWalkPlaying = false;
    NiNode* mTargetNode = nullptr;
    bool mReversalPending = false;
    float mRemainingRotation = 0.0f;
    int32_t mAutoRotationDirection = 0;
    float mAutoRotationSpeed = 0.0f;
    bool mIgnoreNextPick = false;
    bool mSettling = false;
    int32_t mSpinAnimationState = kSpinNone;
    bool mWaitingForAnimations = false;
    bool mExiting = false;
    bool mEntering = false;
    bool mExitRequested = false;
    bool mChoiceToApply = false;
    uint32_t mIdleDeadline = 0;
    bool mIdlePlaying = false;
    bool mIdleDue = false;
    bool mIdleEnabled = true;
    int32_t mIdleLoopTarget = 0;
    std::array<int32_t, kMaxSlots> mIdleLoopCounts{};
    int32_t mIdleVariant = -1;
    bool mAllLoopsDone = false;
    int32_t mIdleMode = -1;
    std::array<float, kMaxSlots> mPieceIdleTimes{};
    std::array<bool, kMaxSlots> mPieceIdlePlaying{};
    bool mDragStarted = false;
    uint32_t mDragStartDeadline = 0;
    float mSettleTarget = -1.0f;
    bool mPlayButtonMode = false;
    bool mLeftButtonEvent = false;
    bool mButtonHeld = false;
    bool mMiddlePieceLoaded = false;
    bool mSlowSpin = false;

private:
    KYNInterfaceTable* mTable;
    SequenceNames mSequenceNames;
    const WalkingSet* mWalks = nullptr;
};
