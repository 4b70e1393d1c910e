#pragma once

#include "kynUIGfx/FxPlayStream.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/components/rendering/ChatBubbleInfo.h"
#include "kyngame/components/rendering/NpcIconRecord.h"

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameIds.h"
#include "platform/engine/NiColor.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiLODNode.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint2.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class AttachRenderEffect;
class BaseMessage;
class GFxValue;
class KYNInterfaceTable;
class RenderNodeEffectMsg;

// The render component of a game object: owns the object's model in the scene graph, hands it to the render
// interface and takes it back, keeps it placed, coloured, faded and pickable, and carries the state of the
// name billboard, the icons and the chat bubble above the object. Base of the skinned render component.
class KYNBaseRenderComponent : public KYNComponent
{
public:
    // Effects go to every node of the node list, not to the main node.
    static constexpr int32_t kNodeListShaderValue = 9999;
    // The plain brick shader; brick colours go into its vertex colours.
    static constexpr int32_t kBrickShaderValue = 5;
    // A shader that takes brick colours by vertex colour too.
    static constexpr int32_t kBrickColourShaderValue = 49;
    static constexpr float kEffectPriority = 0.65f;
    static constexpr float kPipePriority = 1.0f;
    static constexpr float kEditorLevelPriority = 0.2f;
    // Every array of the model's geometry is kept after it has been uploaded.
    static constexpr uint32_t kKeepAllArrays = 63;

    // One icon object above the object, per icon key.
    struct IconRecord
    {
        int32_t iconState = 0;
        KYNOBJID objectID = 0;
        float scale = 1.0f;
        int32_t iconKey = 0;
    };

    // What an icon above the object is asked for with: the fields of SetIconAboveHead without the Flash
    // file and the answer; the defaults are those of the component's own requests.
    struct IconRequest
    {
        int32_t iconMode = 0;
        int32_t iconState = 0;
        bool iconOff = false;
        ZIM overrideTemplate = -1;
        bool overrideIsClickable = true;
        bool overrideRotatesToFace = true;
        bool overrideAlwaysRotates = false;
        bool overrideForceAlwaysClickable = false;
        float overrideVerticalOffset = 5.0f;
        float overrideScale = 1.0f;
    };
    // The icon shown grows to its scale over 0.2 seconds; the one it replaces shrinks to 0.0001 over 0.1
    // seconds, and a finished scaling below 0.015 means an icon shrank away.
    static constexpr float kIconGrowTime = 0.2f;
    static constexpr float kIconShrinkTime = 0.1f;
    static constexpr float kIconShrunkScale = 0.0001f;
    static constexpr float kIconVisibleScale = 0.015f;

    // The values of the object's creation request, in the order the object loader hands them on.
    KYNBaseRenderComponent(bool editorPaletteObject, int32_t componentID, int32_t editorObjectType,
                           bool updatable, bool uiObject, int32_t glomID, int32_t brickColorID,
                           KYNInterfaceTable* table = nullptr);
    // A component outside any creation request (no row, editor object type 1). Null table: the process's.
    explicit KYNBaseRenderComponent(KYNInterfaceTable* table = nullptr);
    ~KYNBaseRenderComponent() override;

    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    // Shown again; a character created on the server moments ago beams in (energize) when it fades in.
    void OnEnterScope() override;
    // Hidden at once and out of the editor's level.
    void OnLeaveScope() override;
    // Runs twice: when the object starts (no model yet) and again once the model has arrived.
    void Startup(KYNGameObject* owner) override;

    // One game message the component answers itself; every other id goes to the handler map.
    struct MessageCase
    {
        int32_t messageID;
        bool (KYNBaseRenderComponent::*handle)(GameMessageBase& message);
        // Needs the model: without it the case does nothing and still counts as answered.
        bool withModel;
    };
    // The cases in id order; iSendMessage dispatches by them.
    static std::span<const MessageCase> MessageCases();
    bool iSendMessage(GameMessageBase& message) override;
    // Each frame: the model follows the owner's position and rotation when it is updatable, and every 0.333
    // seconds the visibility and the glint are decided again.
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    // An object in the inventory does not count.
    bool GetBaseFlag() override;

    // The operations a subclass replaces; every call of them here goes through the table.
    virtual void OnGfxLoaded(NiNode* node);
    virtual void SplitMultiShaderPieces();
    virtual void WrapMultiShaderPieces(NiNode* node, const std::string& fileName);
    virtual void AddObjectToRenderPipe(bool resubmit);
    // The model is in the pipe: hidden at once (the next visibility tick fades it in), the effects that
    // waited for it posted, its shadow added.
    virtual void HandleBeingAddedToRenderPipe();
    virtual void RemoveObjectFromRenderPipe();
    virtual void FadeIn(float duration, float delay);
    virtual void FadeOut(float duration);
    virtual void AddObjectToQMLevel();
    virtual void RemoveObjectFromQMLevel();
    virtual void SetUpImposter();
    virtual bool QMAttributesPush(GameMessageBase& message);
    virtual bool QMAttributesPull(GameMessageBase& message);
    virtual bool QMControlsPull(GameMessageBase& message);
    // The "Base Render" rows of the debugger's report.
    virtual bool msgGetObjectReportInfo(GameMessageBase& message);

    // The member handlers: the icons' growing and shrinking (an icon object's model is ready, a timed
    // scaling finished), the model asked for again, the property budget, the icon map once in the world.
    bool msgChildRenderComponentReady(GameMessageBase& message);
    bool msgTimedScaleFinished(GameMessageBase& message);
    bool OnRefreshRenderAsset(GameMessageBase& message);
    bool msgGetPropertyBudgetInfo(GameMessageBase& message);
    bool msgAddedtoWorld(GameMessageBase& message);
    void NotifyAppearanceChanged();

    // The name billboard: a movie drawn into a texture on a camera-facing quad above the model's bound,
    // showing the name in the colour of the object's relation to the local character and its bars.
    static constexpr int32_t kNameBillboard = 1;
    // Shown only while the local character is near.
    static constexpr int32_t kProximityBillboard = 2;
    static const NiColor kDefaultNameColor;
    // The name text and its colour; the colour is changed only by the first rule that applies.
    std::u16string _generateName(KYNGameObject& object, NiColor& colour);
    // The colour as the movie takes it, 0xRRGGBB, each channel truncated.
    static uint32_t NameColorValue(const NiColor& colour);
    // Whether the object gets a billboard now; sets the billboard mode.
    bool ShouldCreateBillboard();
    // Fills the movie's name and bars and draws it into its texture; an object whose billboard shows what
    // another's shows shares that one's movie and texture.
    void UpdateBillboardContent();
    // False when the rules allow none or no movie is at hand.
    bool CreateBillboard();
    // The quad of a movie of that size in pixels, in world units.
    static NiPoint2 BillboardQuadSize(int32_t movieWidth, int32_t movieHeight);
    void AddBillboard();
    // Out of the pipe; the node goes with it.
    void RemoveBillboard();
    void ReleaseBillboardNode();
    void UpdateBillboardPosition(uint32_t timeMs);
    // The billboard's picture is drawn again into its texture.
    void ReleaseDisplayElements() override;
    int32_t GetBillboardMode() const { return mBillboardMode; }
    NiNode* GetBillboardNode() const { return mBillboardNode; }
    bool IsBillboardInPipe() const { return mBillboardInPipe; }
    FxPlayStream* GetBillboardMovie() const { return mBillboardMovie; }

    // The chat bubble over the object: timed each frame, placed on each Update2DPosit.
    void UpdateChatBubbleTime(uint32_t timeMs);
    const ChatBubbleInfo& GetChatBubble() const { return mChatBubble; }

    // The icons above the object: one icon object per icon key, chosen from the template's "mapIcon" rows,
    // the "NpcIcons" table or the request itself.
    static constexpr int32_t kStateMapIcon = 65;
    static constexpr int32_t kStateDefaultIcon = 69;
    static constexpr int32_t kStateOverride = 400;
    static constexpr ZIM kDefaultIconTemplate = 7058;
    static constexpr float kIconCheckInterval = 3.0f;
    void LoadIconMap();
    NpcIconRecord LoadIconFromIconID(int32_t iconID) const;
    static NpcIconRecord MakeIconInfo(ZIM iconTemplate, bool isClickable, bool rotateToFace,
                                      bool alwaysRotates, float offset, float scale);
    // The new icon object's id, 0 when none was made.
    KYNOBJID ProcessLoadIcon(const IconRequest& request);
    void UpdateIconState(float frameTime);
    const std::map<int32_t, int32_t>& GetIconMap() const { return mIconMap; }
    float GetIconCheckTimer() const { return mIconCheckTimer; }
    int32_t GetCurrentIconKey() const { return mCurrentIconKey; }
    bool IsUpdatableForIconOnly() const { return mUpdatableForIconOnly; }

    // The shader type of the shader id's mapShaders row: 5 without a gameValue, -1 without a row.
    void MapShaderIDToMsgID();
    // The model arrived: taken, scaled at once, and the object and its parent told.
    bool msgNIFLoaded(GameMessageBase& message);
    // Scales the model at once (never below 0.0001); a timed scaling is not this class's.
    bool SetScale(float scale, float time);
    void RecursiveKeepFlags(NiNode* node, uint32_t keepFlags);
    static bool HasAnimatedParts(const NiNode* node);
    static bool HasAnimatedNodes(const NiNode* node);
    // The shader tag a multishader piece's geometry carries in its name, 0 when it has none.
    static int32_t MultishaderTag(const std::string& name);
    // The shader type of one multishader piece from its geometry's name.
    int32_t MultishaderPieceShaderType(const std::string& name) const;
    void SetShaderAttr(int32_t brickColorID);
    // A brick model in one colour: the children's own alpha and material go, every vertex takes the colour,
    // and the node blends unless the colour is fully opaque. Colour 0 is the default brick colour.
    static void BrickNIFFixup(NiNode* node, int32_t brickColorID, KYNInterfaceTable* table = nullptr);
    void SetBrickColor(int32_t brickColorID);
    void LoadFlashTextures();
    NiColor GetMannikColor(int32_t colorID) const;

    bool msgAttachRenderEffect(GameMessageBase& message);
    bool msgDetachRenderEffect(GameMessageBase& message);
    bool msgSetVisible(GameMessageBase& message);
    bool msgRequestPickTypeUpdate(GameMessageBase& message);
    bool msgChangeObjectWorldState(GameMessageBase& message);

    void DoAttachEffect(const AttachRenderEffect& request);
    void DoDetachEffect(int32_t effectType, bool affectIcons, bool affectEquipment);
    // The glint of an enemy smashable the local character comes near.
    void AttachProximityEffect();
    // The glint on while the local character is nearer than the glint distance, off otherwise.
    void UpdateEffects();
    void SetGlintWanted(bool wanted) { mGlintWanted = wanted; }
    bool IsGlintWanted() const { return mGlintWanted; }
    bool IsGlintAttached() const { return mGlintAttached; }
    static constexpr float kGlintDistance = 40.0f;

    void SetMainNode(NiNode* node) { mMainNode = node; }
    NiNode* GetMainNode() const { return mMainNode; }
    NiLODNode* GetLODNode() const { return mLODNode; }
    std::vector<NiNodePtr>& GetNodeList() { return mNodeList; }
    void SetMappedShaderValue(int32_t value) { mMappedShaderValue = value; }
    int32_t GetMappedShaderValue() const { return mMappedShaderValue; }
    int32_t GetShaderID() const { return mShaderID; }
    void SetOverheadIconID(KYNOBJID iconID) { mOverheadIconID = iconID; }
    void SetInRenderPipe(bool inPipe) { mInRenderPipe = inPipe; }
    bool IsInRenderPipe() const { return mInRenderPipe; }
    void SetPiecesSubmitted(int32_t pieces) { mPiecesSubmitted = pieces; }
    int32_t GetPiecesSubmitted() const { return mPiecesSubmitted; }
    bool IsShaderApplied() const { return mShaderApplied; }
    bool IsInEditorLevel() const { return mInEditorLevel; }
    void SetRenderOnStart(bool render) { mRenderOnStart = render; }
    bool IsLoadMessageReceived() const { return mLoadMessageReceived; }
    bool IsWaitingForCreationEffect() const { return mWaitingForCreationEffect; }
    // The shadow the model casts once it is in the pipe: a cheap drop shadow reaching the distance, or a
    // projected one.
    void SetShadow(bool casts, bool cheap, float distance, bool terrainOnly);
    bool CastsShadow() const { return mCastsShadow; }
    float GetShadowDistance() const { return mShadowDistance; }
    float GetUpdateAccumulator() const { return mUpdateAccumulator; }
    float GetFadeInTime() const { return mFadeInTime; }
    bool PrefersFade() const { return mPrefersFade; }
    bool IgnoresCameraCollision() const { return mIgnoresCameraCollision; }
    const std::u16string& GetFootstepType() const { return mFootstepType; }
    bool IsUpdatable() const { return mUpdatable; }
    int32_t GetEditorObjectType() const { return mEditorObjectType; }
    int32_t GetGlomID() const { return mGlomID; }
    int32_t GetBrickColorID() const { return mBrickColorID; }
    bool FollowsPhysics() const { return mFollowsPhysics; }
    bool IsAttached() const { return mAttached; }
    bool IsRenderOnStart() const { return mRenderOnStart; }
    KYNOBJID GetCurrentIconObject() const { return mOverheadIconID; }
    std::map<int32_t, IconRecord>& GetIconRecords() { return mIconRecords; }
    bool HasFlashTextures() const { return mHasFlashTextures; }

    // The render interface's confirmation of a submission; a multishader model waits for every piece.
    bool msgShaderRenderMsgApplied(GameMessageBase& message);
    // Fades the model in (from nothing to its alpha) or out when IsRenderVisible changed since the last
    // decision, over the fade-in time or once over the time SetVisible gave, and tells the object.
    void UpdateVisibility();
    bool WasLastVisible() const { return mLastVisible; }
    // A fade of the node between two opacities; an instant fade to nothing switches the model off as well.
    void FadeNode(NiNode* node, float duration, float from, float to, float delay);
    size_t GetPendingEffectCount() const { return mPendingEffects.size(); }
    float GetRememberedAlpha() const { return mRememberedAlpha; }

    // Shown unless hidden by SetVisible, out of network scope, hidden by its culling group's distance or in
    // the inventory (object world state 2).
    bool IsRenderVisible() const;
    void SetCullingHidden(bool hidden) { mCullingHidden = hidden; }
    void SetUpdatable(bool updatable) { mUpdatable = updatable; }
    void SetAttached(bool attached) { mAttached = attached; }

    // The pick list the object belongs in, decided afresh: the editor's generic list, the UI scenes' list,
    // none for the local player, else what the object's components claim (build mode's list below priority
    // 0.45, an override for none and for enemies), and the reporting-only or the Flash list when nobody
    // claims it.
    int32_t GetObjectPickListType();
    bool IsPickable() const { return mPickable; }
    int32_t GetPickType() const { return mPickType; }
    void SetUIObject(bool uiObject) { mUIObject = uiObject; }
    void SetHasInteractiveFlashTexture(bool interactive) { mHasInteractiveFlashTexture = interactive; }

    // Makes the model transparent as the camera comes close, so that it does not fill the view; fade is the
    // caller's current value, replaced (and a transparency effect attached) when it changes.
    void DoCameraProximityFade(float* fade);
    // A fade in ends on the transparency the model had as it began, over whatever the proximity fade attached
    // meanwhile (the camera settling behind a player who has just come in): once the fade in is over, fade
    // is made stale, so that the next proximity fade attaches the transparency of the camera's distance then.
    void AdvanceFadeIn(float frameTime, float* fade);

protected:
    void PostToRender(float priority, std::unique_ptr<BaseMessage> message);
    // RenderComponentReady to the owner and ChildRenderComponentReady to its parent, once the model is there.
    void TellModelReady();
    // What shutting down takes back: the editor's level and the pipe (with a model), the minimap entry, the
    // icon objects and the effects that were never posted.
    void ShutdownRenderSteps();
    KYNInterfaceTable& Table() const;

    // What a frame's run reads of every object, side by side and first, so that the run reads only the
    // component's first two lines, the ones the game object's run asks for ahead.
    NiNodePtr mMainNode;
    bool mManuallyHidden = false;
    bool mCullingHidden = false;
    bool mGhostHidden = false;
    bool mInInventory = false;
    bool mShaderApplied = false;
    bool mUpdatable = false;
    bool mUIObject = false;
    bool mBillboardDirty = false;
    bool mFollowsPhysics = false;
    bool mAttached = false;
    bool mOffscreen = false;
    bool mAppCulled = false;
    // Whether mChatBubble is active, kept after each of its changes: the bubble itself lies lines away.
    bool mChatBubbleShown = false;
    float mUpdateAccumulator = 0.333f;
    int32_t mMappedShaderValue = -1;
    int32_t mCurrentIconKey = -1;
    // What the visibility tick (a few times a second) reads beside them.
    bool mLastVisible = false;
    bool mGlintWanted = false;
    bool mGlintAttached = false;
    float mFadeInTime = 0.1f;
    float mOneShotFadeTime = -1.0f;
    uint32_t mCullingGroup = 0;
    // The object's other data, in the order the subclass and the companions know it.
    std::u16string mFootstepType;
    int32_t mShaderID = 0;
    std::vector<NiNodePtr> mNodeList;
    NiLODNodePtr mLODNode;
    bool mScopeEntered = false;
    bool mEnergizePending = false;
    bool mRenderOnStart = true;
    bool mInRenderPipe = false;
    int32_t mPiecesSubmitted = 0;
    int32_t mPiecesConfirmed = 0;
    bool mInEditorLevel = false;
    bool mUpdatableForIconOnly = false;
    bool mPickable = true;
    bool mPrefersFade = true;
    bool mPrefersFadeFromConfig = false;
    bool mGradualSnap = false;
    bool mGradualSnapFromConfig = false;
    bool mIgnoresCameraCollision = false;
    bool mIgnoresCameraCollisionFromConfig = false;
    bool mFadeInTimeFromConfig = false;
    int32_t mBrickColorID = 0;
    int32_t mShaderOverride = -1;
    float mRememberedAlpha = 1.0f;
    // The time until the last fade in is over (its delay, its length and a margin for the render's frame).
    float mFadeInLeft = 0.0f;
    bool mLoadMessageReceived = false;
    // The scale the model was asked for with, for the error marker of a model that never came.
    float mLoadedScale = 1.0f;
    bool mCastsShadow = true;
    bool mCheapShadow = true;
    bool mShadowOnTerrainOnly = false;
    float mShadowDistance = 0.0f;
    bool mHasFlashTextures = false;
    bool mHasInteractiveFlashTexture = false;
    bool mImposterWanted = false;
    bool mSubclassFlag = false;
    bool mLODDisabled = false;
    int32_t mPickType = -1;
    std::map<int32_t, IconRecord> mIconRecords;
    KYNOBJID mOverheadIconID = 0;
    std::map<int32_t, int32_t> mIconMap;
    float mIconCheckTimer = 0.0f;
    bool mInScope = false;
    int32_t mRenderEnvironment = 1;
    bool mRecentreModel = false;
    bool mRecentreVertically = false;
    bool mMinimapRegistration = false;
    int32_t mMinimapObjectType = 0;
    FxPlayStreamPtr mBillboardMovie;
    // The picture mBillboardMovie shows, under which it is listed for other objects to share (empty: not
    // listed).
    std::u16string mBillboardContent;
    NiNodePtr mBillboardNode;
    bool mBillboardInPipe = false;
    bool mHealthBarAllowed = true;
    int32_t mBillboardMode = 0;
    bool mInLocalCharProximity = false;
    bool mWaitingForCreationEffect = false;
    std::vector<std::unique_ptr<RenderNodeEffectMsg>> mPendingEffects;
    NiAVObjectPtr mLockedSubNode;
    NiMatrix3 mLockedRotation;
    bool mNamesSwitchedOff = false;
    bool mIconsSwitchedOff = false;
    bool mChatBubblesSwitchedOff = false;
    bool mShowInteractIcon = false;
    ChatBubbleInfo mChatBubble;
    int32_t mEditorObjectType = 1;
    int32_t mGlomID = 0;

private:
    // Tells the level that the object's model file is missing, where the object stands.
    void ReportMissingModel();
    // The cases of iSendMessage.
    bool msgSetPosition(GameMessageBase& message);
    bool msgSetRotation(GameMessageBase& message);
    bool msgSetObjectScale(GameMessageBase& message);
    bool msgGetObjectScale(GameMessageBase& message);
    bool msgDie(GameMessageBase& message);
    bool msgEnableHighlight(GameMessageBase& message);
    bool msgDisableHighlight(GameMessageBase& message);
    bool msgGetVisible(GameMessageBase& message);
    bool msgSetObjectRender(GameMessageBase& message);
    bool msgGetNode(GameMessageBase& message);
    bool msgAreGfxLoaded(GameMessageBase& message);
    bool msgRemoveExtraGfxFromPipe(GameMessageBase& message);
    bool msgGetOffscreen(GameMessageBase& message);
    bool msgFlushCachedGraphics(GameMessageBase& message);
    bool msgSetUpdatable(GameMessageBase& message);
    bool msgSetTransparency(GameMessageBase& message);
    bool msgGetTransparency(GameMessageBase& message);
    bool msgGetPrefersFade(GameMessageBase& message);
    bool msgPhysicsComponentReady(GameMessageBase& message);
    bool msgGetNiBound(GameMessageBase& message);
    bool msgSmashableStateChanged(GameMessageBase& message);
    bool msgRotateSubNode(GameMessageBase& message);
    bool msgGetSubNodePosition(GameMessageBase& message);
    bool msgGetSubNode(GameMessageBase& message);
    bool msgSetColor(GameMessageBase& message);
    bool msgGetColor(GameMessageBase& message);
    bool msgSetIconAboveHead(GameMessageBase& message);
    bool msgGetShaderID(GameMessageBase& message);
    bool msgGetRenderEnvironment(GameMessageBase& message);
    bool msgSetFaction(GameMessageBase& message);
    bool msgDisplayChatBubble(GameMessageBase& message);
    bool msgUpdate2DPosit(GameMessageBase& message);
    bool msgPCreateEffectFinished(GameMessageBase& message);
    bool msgReRenderNameBillboard(GameMessageBase& message);
    bool msgSetName(GameMessageBase& message);
    bool msgIsInLocalCharProximty(GameMessageBase& message);
    bool msgGetIconAboveHeadState(GameMessageBase& message);
    bool msgGetIconAboveHead(GameMessageBase& message);
    bool msgPlayEmbeddedEffectOnAllClientsNearObject(GameMessageBase& message);
    bool msgNotifyAppearanceChangedMsg(GameMessageBase& message);
    bool msgSetPhysicsMotionState(GameMessageBase& message);
    bool msgAttachGrayscaleEffect(GameMessageBase& message);
    bool msgAttachFadeEffect(GameMessageBase& message);
    bool msgAttachObject(GameMessageBase& message);
    bool msgDetachObject(GameMessageBase& message);
    bool msgGetPickType(GameMessageBase& message);
    bool msgSetPickType(GameMessageBase& message);
    bool msgSetRegistrationForUIUpdate(GameMessageBase& message);
    bool msgLockNodeRotation(GameMessageBase& message);
    bool msgSetAttached(GameMessageBase& message);
    bool msgShowHealthBar(GameMessageBase& message);
    bool msgSetNameBillboardState(GameMessageBase& message);
    bool msgGetObjectIsInRenderPipe(GameMessageBase& message);
    bool msgShowBillboardInteractIcon(GameMessageBase& message);

    // The object's RenderComponent row, or null.
    const TMapTableColumns* FindRenderRow() const;
    // Whether the owner glints as the local character's enemy; a destructible keeps what it had.
    bool IsEnemyOfLocalCharacter(int32_t sourceFaction, bool withSourceFaction);
    // The record of the highest icon key (2, 1, 0) that has an object.
    const IconRecord* TopIconRecord() const;
    bool IsIconObject(KYNOBJID objectID) const;
    void ScaleIcon(KYNOBJID iconID, float scale, float time);
    void ShowIcon(const IconRecord& record);
    void PlaceBillboard();
    // The name and bars the billboard is to show, as the movie takes them.
    void ComposeBillboardContent(KYNGameObject& owner, GFxValue& tree);
    // Shows the tree: in a movie that shows it already, in this object's own movie drawn anew or, when
    // others share that one, in a movie loaded for it.
    void ShowBillboardContent(const GFxValue& tree);
    void LeaveSharedBillboard();
    // The health bar's movie drawing into a texture of its size; null when none loads.
    FxPlayStreamPtr LoadBillboardMovie();
    // Shrinks an icon object away; the end of the shrinking deletes it.
    void ShrinkIcon(KYNOBJID iconID);
    void SendMinimapIcon(int32_t iconState, ZIM iconTemplate);
    void ReportBrickColor(GFxValue& report) const;
    // Not drawn in the last frame (no piece of a multishader model), and switched off in the engine.
    void DecideOffscreen(bool& offscreen, bool& appCulled) const;
    // The camera's distance into the render records, and the culling group's verdict on it.
    void UpdateCameraDistance();

    void Deliver(const RenderNodeEffectMsg& effect, NiNode* node);
    // The pieces of a multishader model, else the model node.
    std::vector<NiNode*> PipeNodes() const;
    // Sends the same template to the object's own nodes, its icon and its equipped items as asked.
    void DeliverToNodes(const RenderNodeEffectMsg& effect, bool affectIcons, bool affectEquipment);
    NiNodePtr AskNode(KYNOBJID objectID) const;
    void StartupWithoutModel();
    void StartupWithModel();
    void AttachRenderRecord(NiNode* node);
    NiColorA AskBrickColor(int32_t brickColorID) const;
    void RecentreGeometry();

    KYNInterfaceTable* mTable = nullptr;
    bool mEditorPaletteObject = false;
};
