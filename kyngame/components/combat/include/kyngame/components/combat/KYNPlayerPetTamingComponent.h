#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/components/building/GrayBubbleTimeline.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kyngame/components/combat/TamingPieceChoiceRecord.h"
#include "kyngame/components/combat/TamingPuzzleRecord.h"

#include "gamemessages/GameIds.h"
#include "kynutil/BrickInfo.h"
#include "kynutil/KynLifetime.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiQuaternion.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FadeoutVolumeGen;
class GFxValue;
class KYNInterfaceTable;
class KYNTranslator;
class MinigameBuildTimer;
class PePhantomBase;
class RenderPipeProceduralServices;

// The local player's side of the pet-taming minigame: the server starts it in front of a wild pet, and the
// player rebuilds the pet's small model by clicking its bricks among decoys in a grid floating above the
// head, before the time runs out. It frames the build area (teleport, build camera, taming controls, the grey
// bubble, the bystanders hidden), runs the clock and the HUD, and checks, charges and plays each build; the
// server decides whether the pet is tamed.
class KYNPlayerPetTamingComponent : public KYNComponent
{
public:
    static constexpr int32_t kStateIdle = -1;
    static constexpr int32_t kStateBuilding = 0;
    static constexpr int32_t kStatePaused = 1;
    static constexpr float kBuildHeight = 5.833f;
    static constexpr float kFocusRise = 3.5f;
    static constexpr ZIM kBuildAreaTemplate = 7916;
    static constexpr float kBuildAreaSide = 6.0f;
    static constexpr float kBuildAreaDrop = 4.5f;
    static constexpr int32_t kBuildAreaShader = 81;
    static constexpr int32_t kPieceShader = 82;
    static constexpr int32_t kBubblePoints = 20;
    static constexpr float kBubbleRadius = 17.0f;
    static constexpr float kBubbleHeight = 200.0f;
    static constexpr int32_t kBubbleRenderMode = 1;
    static constexpr int32_t kBubbleRenderPass = 71;
    // The build boundary's two colours, after a shorter delay.
    static constexpr GrayBubbleTimeline::Settings kBubbleTimeline = {0.5f,
                                                                     0.25f,
                                                                     5.0f,
                                                                     1.0f,
                                                                     GrayBubbleTimeline::kBuildBoundary.first,
                                                                     GrayBubbleTimeline::kBuildBoundary.end};
    static constexpr float kAreaRadius = 40.0f;
    static constexpr float kAreaHeight = 65.0f;
    static constexpr float kAreaDrop = 10.0f;
    static constexpr uint32_t kAreaGroup = 0;
    static constexpr int32_t kBuildCamera = 7;
    static constexpr int32_t kTamingScheme = 7;
    static constexpr int32_t kTutorialFlag = 15;
    static constexpr int32_t kTutorialHelp = 15;
    static constexpr int32_t kAllSelectedHelp = 22;
    static constexpr float kHideFadeTime = 1.0f;
    static constexpr float kBuildAreaDeleteDelay = 1.25f;
    static constexpr float kPiecePitch = 3.1f;
    static constexpr float kPieceBaseHeight = 8.5f;
    static constexpr float kSelectedAlpha = 0.2f;
    static constexpr float kBrickStartStep = 0.475f;
    static constexpr float kBrickFlightTime = 0.8f;
    static constexpr float kReuseDistanceSquared = 1e-5f;
    static constexpr int32_t kRightBuildEmote = 204;
    static constexpr int32_t kWrongBuildEmote = 211;
    static constexpr int32_t kFailedBuildPetEmote = 205;

    // One slot of the grid of pieces: its brick's template, offsets, colour and whether it belongs to the
    // model (the choice), the brick of its model file and its object once spawned.
    struct Piece
    {
        TamingPieceChoiceRecord choice;
        BrickInfo brick;
        KYNOBJID objectID = 0;
    };

    // Null table and translator: the owner's and the process's.
    explicit KYNPlayerPetTamingComponent(KYNInterfaceTable* table = nullptr,
                                         KYNTranslator* translator = nullptr);
    ~KYNPlayerPetTamingComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool) override { return false; }
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    bool msgNotifyPetTamingMinigame(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    // The outcome of a build, when its timer falls due.
    void BuildSuccess();
    void BuildFailed();
    MinigameBuildTimer* GetPendingBuildTimer() const { return mPendingBuildTimer; }
    void SetPendingBuildTimer(MinigameBuildTimer* timer) { mPendingBuildTimer = timer; }

    // The grid a puzzle's TotalNumPieces asks for: 4, 6, 9, 12 or 16 pieces, with its columns and rows, and
    // the offsets of each slot from the player (horizontal, vertical).
    static int32_t GridSize(int32_t totalPieces);
    static int32_t GridColumns(int32_t gridSize);
    static int32_t GridRows(int32_t gridSize);
    static void SlotOffsets(int32_t slot, int32_t gridSize, float& horizontal, float& vertical);
    // The build camera's distance for a grid of c columns with the pet destination D away.
    static float CameraDistance(int32_t columns, float distance);

    // The puzzle's pieces drawn from its two model files; false (and no pieces) when the grid cannot be
    // filled.
    bool SelectValidPieces();
    bool LoadPieceOptions();
    void SelectPiece(KYNOBJID picked);
    void TryBuild();
    // Plays the full model into the build area; the seconds it takes.
    float PreprocessBricksForBuildVisualization();

    int32_t GetState() const { return mState; }
    KYNOBJID GetPetID() const { return mPetID; }
    float GetBuildTime() const { return mBuildTime; }
    const std::vector<Piece>& GetPieces() const { return mPieces; }
    const std::vector<KYNOBJID>& GetSelectedPieces() const { return mSelected; }
    const std::set<KYNOBJID>& GetHiddenObjects() const { return mHidden; }
    const NiPoint3& GetBuildCentre() const { return mBuildCentre; }
    const NiPoint3& GetBuildFocus() const { return mBuildFocus; }
    KYNOBJID GetBuildAreaID() const { return mBuildAreaID; }
    const FadeoutVolumeGen* GetFadeVolume() const { return mFadeVolume.data(); }
    const std::array<float, 4>& GetBubbleColour() const { return mBubble.GetColour(); }
    bool IsBuildPending() const { return mBuildPending; }
    int32_t GetCorrectCount() const { return mCorrectCount; }
    bool IsUIShown() const { return mUIShown; }

private:
    KYNInterfaceTable& Table() const;
    KYNTranslator& Translator() const;
    KYNOBJID OwnID() const;
    bool ToObject(KYNOBJID objectID, GameMessageBase& message) const;
    void ToSelf(GameMessageBase& message);
    void SendUI(const char* name, GFxValue&& args);
    void CreateToolTip(const std::u16string& text, int32_t timeMs);
    void ShowMinigameUI();
    void HideMinigameUI();
    // Asks the server once per minigame to end it.
    void RequestExit();
    void SetTransparencyOf(KYNOBJID objectID, float alpha);
    void SetVisibleOf(KYNOBJID objectID, bool visible);
    void CancelPendingBuild();
    NiPoint3 PlayerPosition();
    float GroundHeight(const NiPoint3& at);

    void HandleMinigameStart(const NiPoint3& petDestination);
    void HandleMinigameEnd();
    void MakeBubble();
    void PlaceAreaPhantom();
    void LoadPuzzles(ZIM petTemplate);
    void HideObjectsInArea();
    void UnhideObjectsInArea();
    void CollisionPhantom(KYNOBJID objectID);
    void OffCollisionPhantom(KYNOBJID objectID);

    bool LoadBricks(const std::u16string& file, BrickInfoList& bricks);
    ZIM TemplateOfDesign(int32_t designID);
    KYNOBJID MakeCopyOfBrick(KYNOBJID piece, int32_t colour);
    KYNOBJID CreateDropBrick(ZIM templateID, const NiPoint3& position, const NiQuaternion& rotation,
                             int32_t colour, const NiPoint3& velocity);
    void ClearSelectedPieces(bool restore);
    void ClearPiecesOverPlayer();
    void SetNumSelected();

    void OnFlashBuild(const GFxValue& args);
    void OnFlashExit(const GFxValue& args);
    void ChangeFlashHandlers(bool add);

    KYNInterfaceTable* mTable;
    KYNTranslator* mTranslator;
    KYNOBJID mPetID = 0;
    int32_t mState = kStateIdle;
    float mBuildTime = 0.0f;
    std::vector<TamingPuzzleRecord> mPuzzles;
    TamingPuzzleRecord mPuzzle;
    NiPoint3 mSavedPosition = NiPoint3::ZERO;
    NiQuaternion mSavedRotation = NiQuaternion::IDENTITY;
    bool mTeleported = false;
    NiPoint3 mBuildCentre = NiPoint3::ZERO;
    NiPoint3 mBuildFocus = NiPoint3::ZERO;
    std::unique_ptr<PePhantomBase> mPhantom;
    std::set<KYNOBJID> mHidden;
    KYNOBJID mBuildAreaID = 0;
    std::unique_ptr<RenderPipeProceduralServices> mBubbleServices;
    NiPointer<FadeoutVolumeGen> mFadeVolume;
    GrayBubbleTimeline mBubble;
    bool mUIShown = false;
    bool mExitRequested = false;
    KynQBXMLHelper mBrickModel;
    MinigameBuildTimer* mPendingBuildTimer = nullptr;

    std::vector<Piece> mPieces;
    BrickInfoList mValidBricks;
    BrickInfoList mInvalidBricks;
    std::vector<KYNOBJID> mSelected;
    std::map<KYNOBJID, std::pair<KYNOBJID, BrickInfo>> mCopies;
    int32_t mCorrectCount = 0;
    bool mBuildPending = false;
    int32_t mGridColumns = 2;

    // The Flash handlers do nothing once the component is gone.
    KynLifetime mLife;
};
