#pragma once

#include "kynruzadezoreru/B3Behavior.h"
#include "kynruzadezoreru/B3Brick.h"
#include "kynruzadezoreru/B3BrickGroup.h"
#include "kynruzadezoreru/B3BrickObject.h"
#include "kynruzadezoreru/B3Part.h"
#include "kynruzadezoreru/QVHandle.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/QVBrickList.h"
#include "bricklib/QVClickStick.h"
#include "bricklib/QVDBS.h"
#include "bricklib/QVHingeManipulator.h"
#include "bricklib/QVScene.h"
#include "bricklib/Vector3.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class KYNInterfaceTable;
class ResMgrRequestResourceMsg;
namespace BRIK
{
class QVSnapShot;
}

// The bridge between build mode and the brick library: it owns the library's database over the brick archive
// and, while build mode is active, the library's scene, click stick, hinge manipulator and a scratch brick
// list, all under the build root node, whose world transform maps the world into the library's space. It
// keeps the render twins of the bricks on the click stick and of the groups it made, and the build budget.
// The manager holds it as a member: adding and releasing references to it does nothing.
class B3BRIKConnectivity : public BRIK::QVSceneListener
{
public:
    // Opens the brick library's database over the archive's bytes (the library's own entry by default).
    using DatabaseOpener =
        std::function<BRIK::QVDBS*(const void* data, int32_t size, const char16_t* applicationName,
                                   int32_t versionMajor, int32_t versionMinor)>;
    using PartSet = std::set<B3PartPtr>;
    static constexpr const char* kBrickArchiveName = "/brickdb.zip";
    // Rays farther out than this from the library's origin are of no use to it.
    static constexpr float kMaxRayLength = 1.0e7f;
    // The build-mode camera's slot, and the active camera's.
    static constexpr int32_t kBuildCamera = 3;
    static constexpr int32_t kActiveCamera = -1;
    // The budget: triangles of the first detail level, transparent parts twice, and a whole 1.0 for every
    // 500 bricks; a model is within it up to 1.0. Staff from this level on may build beyond it.
    static constexpr float kBudgetTriangles = 150000.0f;
    static constexpr uint32_t kBudgetBricks = 500;
    static constexpr uint8_t kOverBudgetStaffLevel = 6;
    // A hinge that turns by this step neither way is blocked.
    static constexpr float kHingeTestStep = 0.05f;

    // Asks the resource manager for the brick archive at once.
    explicit B3BRIKConnectivity(KYNInterfaceTable& table);
    ~B3BRIKConnectivity() override;
    B3BRIKConnectivity(const B3BRIKConnectivity&) = delete;
    B3BRIKConnectivity& operator=(const B3BRIKConnectivity&) = delete;

    int32_t AddRef() const override { return 1; }
    int32_t Release() const override { return 1; }
    // The groups the library removed lose their objects.
    void OnGroupsChanged(BRIK::QVBrickGroupList* added, BRIK::QVBrickGroupList* contentsChanged,
                         BRIK::QVBrickGroupList* parentChanged, BRIK::QVBrickGroupList* removed) override;
    // Parts the library moved follow their first bone.
    void OnBonesChanged(const BRIK::QVSceneChangedBone* bones, uint32_t count) override;

    void requestQVAPIBrickDB();
    // The archive's completion: opens the database when the request brought bytes.
    static void brickDBLoaded(ResMgrRequestResourceMsg* request);
    // Fetches the scene, click stick, scratch list and hinge manipulator for one activation under the node;
    // nothing when already initialised or without a database.
    void initialize(NiNode* root);
    // Keeps the root and gives the scene a copy of the zone's terrain moved into the root's space.
    void setRootTransformNode(NiNode* root);
    // Ends an activation: lets go of the hinge manipulator, the click stick and the scene.
    void releaseLibraryObjects();
    void Frame(float) {}
    // Drops the root node when build mode lets go of it.
    void detach(NiNode* root);

    // Model data. Into the scene, the loaded bricks' objects go into the first set; onto the click stick, the
    // content is released into the two sets first (as releaseClickStickContent).
    bool loadModel(const uint8_t* bytes, uint32_t size, B3Brick::Set& first, B3Brick::Set& second,
                   bool intoScene);
    // The scene as model-file bytes; empty without a scene or when the library cannot save it.
    std::vector<uint8_t> saveModel(bool flag);
    void clearAll();
    void removeBricks(const B3Brick::Set& bricks);
    // Puts removed bricks back, all or none; false (and nothing changed) when the library refuses.
    bool reinsertBricks(const B3Brick::Set& bricks);
    // The snapshot is the caller's.
    void takeSnapshot(BRIK::QVSnapShot* base, BRIK::QVSnapShot*& snapshot);
    void restoreSnapshot(BRIK::QVSnapShot* snapshot);
    B3BehaviorPtr createBehavior(const char16_t* name);

    // Click stick. Set A receives picked-up bricks handed back to the scene's care, set B new or cloned
    // bricks that were never placed (for the caller to dispose of).
    void createBrickOnClickStick(int32_t designId, int32_t colourId, B3Brick::Set& setA, B3Brick::Set& setB);
    // Picks the selection up out of the scene, held at the grab point (world space) on the grabbed part.
    void pickUpBricks(const B3Brick::Set& selection, B3Brick::Set& setA, B3Brick::Set& setB, B3Part* grabbed,
                      const NiPoint3& grabPoint);
    void cloneBricksOnClickStick(const B3Brick::Set& selection, B3Brick::Set& setA, B3Brick::Set& setB);
    void placeScratchListOnClickStick(B3Brick::Set& setA, B3Brick::Set& setB);
    void fillScratchBrickList(const B3Brick::Set& bricks);
    BRIK::QVBrickList* getScratchBrickList() const { return mScratchBrickList.get(); }
    bool rotateClickStick(uint32_t kind);
    bool getClickStickRepeat();
    int32_t getHeldBrickCount();
    // The insert test at the cursor.
    bool updateClickStick();
    // Puts the held content into the scene where it was last tested, within the budget: the held objects go
    // into the set and the undo snapshot of a pick-up to the caller. False, with nothing changed, when the
    // test failed, the budget is spent or the library refuses.
    bool insertClickStick(B3Brick::Set& inserted, BRIK::QVSnapShot*& snapshot);
    void releaseClickStickContent(B3Brick::Set& setA, B3Brick::Set& setB);
    // Objects for the click stick's content, added to the set.
    bool refreshClickStickContent(B3Brick::Set& content);
    const B3Brick::Set& GetHeldBricks() const { return mHeldBricks; }
    bool IsPickedUp() const { return mPickedUp; }

    // Picking. The world ray through the screen point of the build camera, in the library's space with a
    // unit direction; false without the camera or for a ray beyond the library's range.
    bool convertToQVRay(int32_t x, int32_t y, BRIK::Vector3& origin, BRIK::Vector3& direction);
    // The parts inside the screen rectangle between the two corners, seen through the active camera.
    void getMarqueeContents(PartSet& parts, float firstX, float firstY, float secondX, float secondY);
    B3Brick::Set getConnectedBricks(B3Brick* brick);
    B3Brick::Set getConnectedBricksOfSet(const B3Brick::Set& bricks);

    // Budget: the triangles of the list's bricks with models (transparent parts twice) added to the total.
    void getBrickListBudgetInfo(BRIK::QVBrickList* bricks, uint32_t& triangles);
    // Posts the meter; without a scene or click stick nothing happens.
    void updateBudgetMeter();
    bool canPlaceByBudget();
    bool IsWithinBudget() const { return mWithinBudget; }

    // Groups.
    B3BrickGroupPtr createGroup(const B3BrickObject::Set& members);
    void removeGroup(B3BrickGroup* group);
    void restoreGroup(const B3BrickGroupPtr& group);
    const std::set<B3BrickGroupPtr>& GetGroups() const { return mGroups; }

    // Hinges: every operation acts only in hinge mode.
    void setHingeMode(bool on) { mHingeMode = on; }
    bool GetHingeMode() const { return mHingeMode; }
    // The brick and part index whose hinge is active (not counted).
    BRIK::QVBrick* GetHingeBrick() const { return mHingeBrick; }
    int32_t GetHingePart() const { return mHingePart; }
    bool setHingePart(BRIK::QVBrick* brick, int32_t part);
    bool nextHinge();
    int32_t getHingeType();
    // The hinge's place and frame: its third output, its second, and their cross product, made orthonormal.
    bool getHingeLocation(NiPoint3& point, NiMatrix3& frame);
    bool rotateHinge(float amount);
    bool isHingeBlocked();
    bool snapshotHinge(BRIK::QVSnapShot*& snapshot);

    BRIK::QVDBS* GetDatabase() const { return mDatabase.get(); }
    BRIK::QVScene* GetScene() const { return mScene.get(); }
    BRIK::QVClickStick* GetClickStick() const { return mClickStick.get(); }
    BRIK::QVHingeManipulator* GetHingeManipulator() const { return mHingeManipulator.get(); }
    NiNode* GetRootNode() const { return mRootNode; }
    bool IsInitialized() const { return mInitialized; }
    void SetDatabaseOpener(DatabaseOpener opener) { mOpenDatabase = std::move(opener); }

private:
    // The root's world transform turns a world point into the library's space.
    BRIK::Vector3 ToLibraryPoint(const NiPoint3& world) const;
    BRIK::Vector3 ToLibraryDirection(const NiPoint3& world) const;
    // A new list of the set's library bricks, in set order.
    QVHandle<BRIK::QVBrickList> makeBrickList(const B3Brick::Set& bricks);
    void createBrickObjects(BRIK::QVBrickList* bricks, B3Brick::Set& objects);
    // Holds the list on the click stick, centred on the cursor, with objects for what it holds.
    void holdCopies(BRIK::QVBrickList* bricks, B3Brick::Set& setA, B3Brick::Set& setB);
    void showOverBudget();

    KYNInterfaceTable& mTable;
    DatabaseOpener mOpenDatabase;
    QVHandle<BRIK::QVDBS> mDatabase;
    QVHandle<BRIK::QVScene> mScene;
    QVHandle<BRIK::QVHingeManipulator> mHingeManipulator;
    QVHandle<BRIK::QVBrickList> mScratchBrickList;
    QVHandle<BRIK::QVClickStick> mClickStick;
    B3Brick::Set mHeldBricks;
    bool mCanInsert = false;
    bool mPickedUp = false;
    bool mInitialized = false;
    bool mHingeMode = false;
    BRIK::Vector3 mHingeReference{0.0f, 0.0f, 0.0f};
    BRIK::QVBrick* mHingeBrick = nullptr;
    int32_t mHingePart = 0;
    std::set<B3BrickGroupPtr> mGroups;
    NiNodePtr mRootNode;
    bool mWithinBudget = true;

public:
    // What the placement feedback and the ground follow-up ask of the library.
    // The box around every scene brick; false without a database or scene.
    bool getModelBounds(BRIK::BoundingBox& bounds);
    // The click stick's placing height, when there is a click stick.
    void setClickStickGridHeight(float height);
    // Whether the held content can go in where the build camera's ray through the screen point meets it;
    // updateCanInsert keeps the answer.
    bool canInsertAt(int32_t x, int32_t y);
    bool updateCanInsert(int32_t x, int32_t y);
    bool CanInsert() const { return mCanInsert; }
    // A new list of the scene bricks the held content would join where the last test put it; null unless
    // that test succeeded.
    BRIK::QVBrickList* getConnectingBricks();
};
