/*
 * Keeps one avatar preview in two forms that share a single set of stored looks: an avatar object
 * reached by its ID through messages, and separate body piece actors held by smart pointers. An
 * appearance setter is the entry for a change; it keeps the choice in a field, where the getters
 * read it back, and passes it on to both forms. Selection, grayscale and the piece animations work
 * on the pieces, while the named animations go to the avatar object. The face and torso streams
 * come from that object, so they are usable only while it exists.
 */
#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiTexturingProperty.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Pointers and references are the only uses of these four types here, so declarations are enough.
// Code that calls into them has to include their own headers.
class FxPlayStream;
class KVUIScaleformScene;
class KYNInterfaceTable;
class KYNMannikColors;

// The front end's avatar: a client-side game object dressed through the avatar game messages and, in the
// creation preview, the separate animated body pieces (head, torso, legs and ten hair styles) the player
// picks from. Owned by the scene that shows it; everything runs on the main thread.
class KynMannik
{
public:
    // The numbers 0 to 3 name real pieces and 9 means that none is selected, so the values are not
    // contiguous and kNoPiece is no count to size an array or end a loop with. Functions take a
    // piece as a plain int32_t, so the compiler does not keep other numbers out.
    enum Piece : int32_t
    {
        kHead = 0,
        kTorso = 1,
        kLegs = 2,
        kHair = 3,
        kNoPiece = 9,
    };
    // Valid styles run from 0 to 10. Style 0 is bald, which leaves ten styles with hair to show.
    // KynHairCreateWheel::kStyles holds the same 11 on its own, so the two have to change
    // together.
    static constexpr int32_t kHairStyles = 11;
    static constexpr ZIM kGlassTemplate = 1411;
    static constexpr ZIM kPlasticTemplate = 1;

    // A default entry has template -1 and object 0, the same 0 that mObjectID starts from.
    struct Equipment
    {
        ZIM templateID = -1;
        KYNOBJID objectID = 0;
    };

    // gameObjectOnly: no body pieces, every change goes through the game object. The interface table and
    // the colour table default to the process's.
    explicit KynMannik(bool gameObjectOnly, KYNInterfaceTable* table = nullptr,
                       const KYNMannikColors* colours = nullptr);
    ~KynMannik();
    // A copy would carry the same object ID and the same borrowed stream pointers, and clearing
    // them in one copy would leave the other with stale ones.
    KynMannik(const KynMannik&) = delete;
    KynMannik& operator=(const KynMannik&) = delete;

    // The life of the avatar object.
    void SetObjectID(KYNOBJID id);
    KYNOBJID GetObjectID() const { return mObjectID; }
    void SetGlass(bool glass) { mGlass = glass; }
    bool IsGlass() const { return mGlass; }
    void AddCharacterToScene();
    void AskResourceManagerToLoadObject();

    // The pieces (null in a game-object-only preview; the hair node is the current style's, null while bald).
    NiNode* GetHeadNode() const { return mHeadNode; }
    NiNode* GetTorsoNode() const { return mTorsoNode; }
    NiNode* GetLegsNode() const { return mLegsNode; }
    // Looks the node up by the current style on each call, so a pointer kept from before a style
    // change still names the old style's node.
    NiNode* GetHairNode() const { return HairNode(mHairStyle); }
    NiNode* GetHairNodeOfStyle(int32_t style) const { return HairNode(style); }
    NiActorManager* GetPieceActor(int32_t piece) const;
    static const char* GetHairActorPath(int32_t style);
    // Fetch the stream again for each use and test it for null. The field is cleared when the
    // avatar object goes, but a copy of the pointer kept by a caller is not.
    FxPlayStream* GetFaceStream() const { return mFaceStream; }
    FxPlayStream* GetTorsoStream() const { return mTorsoStream; }

    // Storage for the selection scene.
    const std::u16string& GetCharacterName() const { return mCharacterName; }
    void SetCharacterName(const std::u16string& name) { mCharacterName = name; }
    const std::u16string& GetRejectedName() const { return mRejectedName; }
    // Stores the text alone. The rejected flag is a separate field, so a caller that wants both
    // sets both.
    void SetRejectedName(const std::u16string& name) { mRejectedName = name; }
    bool IsNameRejected() const { return mNameRejected; }
    void SetNameRejected(bool rejected) { mNameRejected = rejected; }
    int32_t GetSpinHelpState() const { return mSpinHelpState; }
    void SetSpinHelpState(int32_t state) { mSpinHelpState = state; }
    int32_t GetClickBubbleState() const { return mClickBubbleState; }
    void SetClickBubbleState(int32_t state) { mClickBubbleState = state; }

    // The looks as stored.
    int32_t GetTorsoIndex() const { return mTorsoIndex; }
    int32_t GetHairColorIndex() const { return mHairColorIndex; }
    int32_t GetHairStyle() const { return mHairStyle; }
    int32_t GetTorsoColorIndex() const { return mTorsoColorIndex; }
    int32_t GetLegsColorIndex() const { return mLegsColorIndex; }
    int32_t GetHeadColor() const { return mHeadColor; }
    int32_t GetEyebrowsIndex() const { return mEyebrowsIndex; }
    int32_t GetEyesIndex() const { return mEyesIndex; }
    int32_t GetMouthIndex() const { return mMouthIndex; }
    // An ID and an index are different numbers for the same colour choice: the ID fits
    // GetPackedColorByID, the index fits GetPackedColorForKind together with its kind.
    int32_t GetLegsColorID() const { return mLegsColorID; }
    int32_t GetHairColorID() const { return mHairColorID; }
    int32_t GetTorsoColorID() const { return mTorsoColorID; }
    const std::vector<Equipment>& GetEquipment() const { return mEquipment; }

    // Placement.
    void Update(KVUIScaleformScene* scene, float time, float frameTime);
    void ChangePosition(float x, float y, float z);
    void ChangeRotationInRadians(float angle);
    void ChangeRotationInDegrees(float degrees);
    static float DegreesToRadians(float degrees);
    void ChangeSize(float scale);
    void UpdateRotation();
    void RotateStep(bool negative);
    void ResetRotation();
    bool IsAtBaseRotation() const;
    // The reference follows later turns of the avatar; copy the quaternion to keep the value of
    // one moment.
    const NiQuaternion& GetCurrentRotation() const { return mCurrentRotation; }
    void ToggleMannikVisibility(bool showAvatar);
    // The angle is in degrees here, as in ChangeRotationInDegrees and unlike
    // ChangeRotationInRadians.
    void AddBodyPieceToSceneGraph(NiNode* node, float x, float y, float z, float degrees, float scale);

    // Appearance: each setter stores its choice, changes the pieces and tells the avatar object.
    void SetHeadIndex(int32_t index);
    void NextHead();
    void PreviousHead();
    void SetHeadColor(int32_t colour);
    void ResetHeadColor();
    void SetSkinColor(int32_t paletteID);
    // A decalID of -1 means that the caller names no decal and leaves the choice to the index.
    void SetTorsoTexture(int32_t index, int32_t decalID = -1);
    // The colour ID comes first and the index second, here and in the legs and hair setters. Both
    // are int32_t, so swapped arguments compile without a warning.
    void SetTorsoColor(int32_t colourID, int32_t index);
    void SetLegsColor(int32_t colourID, int32_t index);
    void SetHairColor(int32_t colourID, int32_t index);
    void SetHairStyle(int32_t style);
    void SetEyebrowsStyle(int32_t index, int32_t decalID = -1);
    void SetEyesStyle(int32_t index, int32_t decalID = -1);
    void SetMouthStyle(int32_t index, int32_t decalID = -1);
    void AttachHairStyle(int32_t style);
    void DetachHairStyle(int32_t style);
    void DetachKFMHair();
    void UpdateHeadThroughGameObjectSystem();
    // The old index comes before the new one, the reverse of the order in ApplySelectionGrayscale.
    void SetTexture(NiNode* node, NiTexturingProperty* texturing, int32_t oldIndex, int32_t newIndex);
    void SetPieceColor(NiNode* node, float r, float g, float b);
    void RefreshFaceDecals();
    void ClearFaceDecals(float time);
    std::u16string GetDecalPathFromID(const std::u16string& table, int32_t decalID) const;
    void RefreshTorsoSkinColor();
    void SendSkinColorToFace(float r, float g, float b);

    // Takes template IDs only; the object ID that goes with each is not the caller's to give and
    // can be read through GetEquipment.
    void SetEquipment(const std::vector<ZIM>& templates);

    // Colours as the movies take them; null colours: the process's table.
    static void GetBrickColor(int32_t paletteID, float& r, float& g, float& b,
                              const KYNMannikColors* colours = nullptr);
    // First step towards a movie argument: three floats become one 32-bit number, and
    // PackedColorText turns that number into the text form that InvokeOn takes.
    static uint32_t PackColor(float r, float g, float b);
    static std::string PackedColorText(uint32_t packed);
    static uint32_t GetPackedColorByID(int32_t colourID, const KYNMannikColors* colours = nullptr);
    static uint32_t GetPackedColorForKind(int32_t index, int32_t kind,
                                          const KYNMannikColors* colours = nullptr);
    static int32_t GetTorsoColorCount(const KYNMannikColors* colours = nullptr);
    static int32_t GetDefaultColorGroup() { return 1; }

    // Animations of the avatar object.
    void SetAnimation(const std::u16string& animationID, float priority, float blendTime);
    void ResetAndPlayAnimation(const std::u16string& animationID);
    // The shorthands use priority 0 and blend time 0; call SetAnimation directly for other values.
    void PlayIdle() { SetAnimation(u"idle", 0.0f, 0.0f); }
    void PlayLoginIdle() { SetAnimation(u"login-idle", 0.0f, 0.0f); }
    void PlayPoint() { SetAnimation(u"cs-point", 0.0f, 0.0f); }
    void PlayLoginProud() { SetAnimation(u"login-proud", 0.0f, 0.0f); }
    void PlayLoginSad() { SetAnimation(u"login-sad", 0.0f, 0.0f); }
    void PlayLoginPickMe() { SetAnimation(u"login-pickme", 0.0f, 0.0f); }
    void PlayLoginRollover() { SetAnimation(u"login-rollover", 0.0f, 0.0f); }
    void PlayLoginPanic() { SetAnimation(u"login-panic", 0.0f, 0.0f); }
    void PlayLoginRelief() { SetAnimation(u"login-relief", 0.0f, 0.0f); }
    void PlayLoginRotate() { SetAnimation(u"login-rotate", 0.0f, 0.0f); }
    void PlayCreateRandomize() { SetAnimation(u"create-randomize", 0.0f, 0.0f); }
    // Unlike the other shorthands this one goes through ResetAndPlayAnimation, which takes no
    // priority or blend time.
    void PlayCreateCheckout() { ResetAndPlayAnimation(u"create-checkout"); }
    void PlayCreateReturn() { SetAnimation(u"create-return", 0.0f, 0.0f); }
    void PlayCreateApproval() { SetAnimation(u"create-approval", 0.0f, 0.0f); }
    // These checks depend on spelling the ID exactly as it was played: PlayLoginSad and
    // IsPlayingLoginSad both use "login-sad". This intro has a check but no shorthand to play it.
    bool IsPlayingLoginCsIntro() { return GetWhetherPlayingGivenAnimation(u"login-csintro"); }
    bool IsPlayingLoginSad() { return GetWhetherPlayingGivenAnimation(u"login-sad"); }
    bool IsPlayingLoginPickMe() { return GetWhetherPlayingGivenAnimation(u"login-pickme"); }
    bool IsPlayingCreateCheckout() { return GetWhetherPlayingGivenAnimation(u"create-checkout"); }
    bool GetWhetherPlayingGivenAnimation(const std::u16string& animationID);
    bool GetWhetherPlayingDefaultAnimation();
    bool AnimationHasEnded();
    bool GetWhetherPlayingRotationAnimation();
    // The turntable animations of the selection figures.
    static const std::array<const char16_t*, 16>& RotationAnimations();

    // Piece selection (creation preview).
    int32_t GetSelectedPiece() const { return mSelectedPiece; }
    void SelectHead() { SelectPiece(kHead); }
    void SelectTorso() { SelectPiece(kTorso); }
    void SelectLegs() { SelectPiece(kLegs); }
    void SelectHair() { SelectPiece(kHair); }
    bool ChangeSelectedPiece(int32_t piece);
    void PlaySelectAnimation();
    void PlayDeselectAnimation();
    void DeselectPiece(bool animate);
    // The new piece comes first. Both are plain integers, so a swap would go unnoticed by the
    // compiler.
    void ApplySelectionGrayscale(int32_t newPiece, int32_t oldPiece);
    void AttachGrayscaleEffect(NiNode* node, bool on);
    void ShowAvatar();
    void ShowPieces();
    bool IsAvatarShown() const { return mAvatarShown; }
    // The piece's dummy in the scene and its node; nulls for another piece or a game-object-only preview.
    std::pair<NiNode*, NiNode*> GetPieceAndDummy(KVUIScaleformScene* scene, int32_t piece) const;
    // The scene is handed in, as it is to Update and GetPieceAndDummy, because no field remembers
    // it.
    void SnapPiecesToDummies(KVUIScaleformScene* scene);
    bool ArePieceAnimationsPlaying() const;
    // Returns a stored flag without looking at an actor, so it is only as fresh as the last call
    // that changed the flag.
    bool ArePieceAnimationsPending() const { return mPieceAnimationsPending; }
    // Records the wish, or withdraws it with false. Nothing changes its look until other code
    // reads the flag and acts on it.
    void RequestRandomize(bool requested) { mRandomizeRequested = requested; }
    bool IsRandomizeRequested() const { return mRandomizeRequested; }
    void ClearPendingPieceAnimations();
    void PollPendingPieceAnimations();
    void ResetPieceActors();
    void Randomize();

private:
    // Both public hair getters pass their number straight on, so a check against the range 0 to 10
    // belongs in here, not in them.
    NiNode* HairNode(int32_t style) const;
    NiActorManager* HairActor(int32_t style) const;
    // Use Table() and Colours() rather than the raw pointers, since the constructor accepts null
    // for both to mean the process's tables.
    KYNInterfaceTable& Table() const;
    const KYNMannikColors& Colours() const;
    void LoadPieceActors();
    void LoadPieceTextures();
    void ForgetStreams();
    void DeleteAvatarObject();
    void SendSetHead();
    void SendSetTorso(int32_t torso, int32_t colour);
    int32_t DecalAt(int32_t table, int32_t index) const;
    void ApplyFaceDecals(float time, bool remove);
    void InvokeOn(FxPlayStream* stream, const char* function, const std::string& text) const;
    void InvokeNumberOn(FxPlayStream* stream, const char* function, int32_t value) const;
    void InvokeBaldState(bool bald);
    uint32_t FirstGroupTorsoColour() const;
    // The arguments are pointers so that a part can be left out: a plain move needs a translation
    // but no rotation or scale.
    void SetPieceTransforms(const NiPoint3* translation, const NiMatrix3* rotation, const float* scale);
    void SelectPiece(int32_t piece);
    void SetPieceGrayscale(int32_t piece, bool on);
    void SetAllGrayscale(bool on);
    void PlayPieceSequence(NiActorManager* actor, const std::string& name);
    void PlayOnPieces(const std::string& name);
    void PlayIdleOnPieces();
    // Being const, it can pick a choice but not store it; applying the pick is a separate step.
    int32_t PickRandomChoice(int32_t kind, int32_t group) const;
    void ApplyRandomLooks();
    // The message is taken by non-const reference, so an answer can come back in the same object,
    // apart from the bool result. The template has no body here, so it can be used only where its
    // definition is visible.
    template <typename Message> bool SendToAvatar(Message& message);

    // The fields as the preview keeps them, in their order.
    KYNOBJID mObjectID = 0;
    // Has no default value, so the constructor must set it before anything reads it.
    bool mGameObjectOnly;
    NiNodePtr mHeadNode;
    NiNodePtr mTorsoNode;
    NiNodePtr mLegsNode;
    // Indexed by style number, in step with mHairActors: the node and the actor of style 4 are
    // both at index 4.
    std::array<NiNodePtr, kHairStyles> mHairNodes;
    NiActorManagerPtr mHeadActor;
    NiActorManagerPtr mTorsoActor;
    NiActorManagerPtr mLegsActor;
    std::array<NiActorManagerPtr, kHairStyles> mHairActors;
    // Head, torso and legs each keep a texturing property; there is none for hair.
    NiTexturingPropertyPtr mHeadTexture;
    NiTexturingPropertyPtr mTorsoTexture;
    NiTexturingPropertyPtr mLegsTexture;
    bool mGlass = true;
    bool mAvatarShown = true;
    int32_t mSelectedPiece = kNoPiece;
    // The indexes start at 0, which is also a valid choice, so a 0 does not tell whether a look
    // was ever set.
    int32_t mHeadIndex = 0;
    int32_t mTorsoIndex = 0;
    int32_t mHairColorIndex = 0;
    int32_t mHairStyle = 0;
    int32_t mTorsoColorIndex = 0;
    int32_t mLegsColorIndex = 0;
    int32_t mHeadColor = 0;
    int32_t mEyebrowsIndex = 0;
    int32_t mEyesIndex = 0;
    int32_t mMouthIndex = 0;
    std::vector<Equipment> mEquipment;
    int32_t mLegsColorID = 0;
    int32_t mHairColorID = 0;
    int32_t mTorsoColorID = 0;
    NiQuaternion mBaseRotation;
    NiQuaternion mCurrentRotation;
    // Zero until a frame time is stored, so a movement scaled by it before then comes to nothing.
    float mFrameTime = 0.0f;
    std::u16string mCharacterName;
    std::u16string mRejectedName;
    bool mNameRejected = false;
    // Borrowed from the avatar object's render component: cleared whenever the object goes.
    FxPlayStream* mFaceStream = nullptr;
    FxPlayStream* mTorsoStream = nullptr;
    bool mPieceAnimationsPending = false;
    bool mRandomizeRequested = false;
    int32_t mSpinHelpState = 0;
    int32_t mClickBubbleState = 0;

    // Members are initialised in the order of declaration, so these two come last. An earlier
    // member's initialiser that called Table() or Colours() would read a pointer not yet set.
    KYNInterfaceTable* mTable;
    const KYNMannikColors* mColours;
};
