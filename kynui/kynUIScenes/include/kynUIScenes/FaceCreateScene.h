#pragma once

#include "kynUIScenes/CharacterCreationScene.h"

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <array>
#include <cstdint>
#include <memory>

class KynCreateWheel;
class KynMannik;

// The face create screen's state: the eyebrows, eyes and mouth wheels stacked before the shared avatar's
// face, the one under the pointer taking the mouse and the arrow keys; confirmed, the three designs go onto
// the avatar, cancelled, it keeps its face. One instance, made by the scene's start (or its first frame or
// message) and deleted by its end; main thread only.
class FaceCreateScene
{
public:
    enum Wheel : int32_t
    {
        kNoWheel = -1,
        kEyebrows = 0,
        kEyes = 1,
        kMouth = 2,
    };
    static constexpr int32_t kWheels = 3;

    explicit FaceCreateScene(CharacterCreationServices services);
    virtual ~FaceCreateScene();
    FaceCreateScene(const FaceCreateScene&) = delete;
    FaceCreateScene& operator=(const FaceCreateScene&) = delete;

    // The operations of the input callback, in their order.
    virtual void SpinLeft(bool released);
    virtual void SpinRight(bool released);
    virtual void ButtonPressed(int32_t button);
    virtual void ButtonReleased(int32_t button);
    virtual void ButtonHeld(int32_t button);

    // The process-wide instance, null while the screen is not up.
    static FaceCreateScene* Get();
    static void Set(std::unique_ptr<FaceCreateScene> scene);

    // Reads the face anchors of the movie's scene and hands them to the wheels.
    void SetMovieScene();
    void RunFrame(float time, float frameTime);
    // One input event; true when it was consumed.
    bool HandleInput(int32_t kind, int32_t code);
    // One UI message; false for "Pick" and for a command no row names.
    bool HandleMessage(BaseMessage& message);

    void TransitionToCharacterCreate();
    void RandomizeFace();
    void Cancel();
    void Finish();
    void MatchMannikToSelections();
    void CameraOff();
    void TellFlashToUseCheckmark();
    void TellFlashToUsePlayButton();

    // State as the tests read it.
    int32_t GetCurrentWheel() const { return mCurrentWheel; }
    int32_t GetExitPhase() const { return mExitPhase; }
    bool IsEntering() const { return mEntering; }
    bool IsArriving() const { return mArriving; }
    int32_t GetLeftButtonState() const { return mLeftButtonState; }
    KynCreateWheel* GetWheel(int32_t wheel) const;
    CharacterCreationStage& Stage() const { return *mServices.stage; }

private:
    KYNInterfaceTable& Table() const { return *mServices.table; }
    KynCreateWheel* Current() const { return GetWheel(mCurrentWheel); }
    void ChooseCurrentWheel(float y);
    void ExitStep(float time);
    void ApplyCursorRule();
    void DestroyWheels();

    CharacterCreationServices mServices;
    // The fields in their order.
    std::array<std::unique_ptr<KynCreateWheel>, kWheels> mWheels;
    int32_t mCurrentWheel = kNoWheel;
    NiPoint3 mPositions[kWheels][CharacterCreationScene::kSlots];
    NiQuaternion mRotations[kWheels][CharacterCreationScene::kSlots];
    bool mEntering = true;
    bool mArriving = false;
    int32_t mExitPhase = 0;
    int32_t mLeftButtonState = CharacterCreationScene::kIdle;
};
