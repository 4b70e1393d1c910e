#pragma once

#include "kynruzadezoreru/QVHandle.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/QVBrickList.h"
#include "bricklib/QVClickStick.h"
#include "bricklib/QVDBS.h"
#include "bricklib/QVHingeManipulator.h"
#include "bricklib/QVScene.h"
#include "bricklib/Vector3.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <functional>
#include <set>

class B3BrickObject;
class KYNInterfaceTable;
class ResMgrRequestResourceMsg;

// The bridge between build mode and the brick library: it owns the library's database over the brick archive
// and, while build mode is active, the library's scene, click stick, hinge manipulator and a scratch brick
// list, all under the build root node, whose world transform maps the world into the library's space.
// The manager holds it as a member: adding and releasing references to it does nothing.
class B3BRIKConnectivity : public BRIK::QVSceneListener
{
public:
    // Opens the brick library's database over the archive's bytes (the library's own entry by default).
    using DatabaseOpener =
        std::function<BRIK::QVDBS*(const void* data, int32_t size, const char16_t* applicationName,
                                   int32_t versionMajor, int32_t versionMinor)>;
    static constexpr const char* kBrickArchiveName = "/brickdb.zip";
    // Rays farther out than this from the library's origin are of no use to it.
    static constexpr float kMaxRayLength = 1.0e7f;
    // The build-mode camera's slot.
    static constexpr int32_t kBuildCamera = 3;

    // Asks the resource manager for the brick archive at once.
    explicit B3BRIKConnectivity(KYNInterfaceTable& table);
    ~B3BRIKConnectivity() override;
    B3BRIKConnectivity(const B3BRIKConnectivity&) = delete;
    B3BRIKConnectivity& operator=(const B3BRIKConnectivity&) = delete;

    int32_t AddRef() const override { return 1; }
    int32_t Release() const override { return 1; }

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
    void refreshBudgetMeter() {}

    // The world ray through the screen point of the build camera, in the library's space with a unit
    // direction; false without the camera or for a ray beyond the library's range.
    bool convertToQVRay(int32_t x, int32_t y, BRIK::Vector3& origin, BRIK::Vector3& direction);

    BRIK::QVDBS* GetDatabase() const { return mDatabase.get(); }
    BRIK::QVScene* GetScene() const { return mScene.get(); }
    BRIK::QVClickStick* GetClickStick() const { return mClickStick.get(); }
    BRIK::QVHingeManipulator* GetHingeManipulator() const { return mHingeManipulator.get(); }
    BRIK::QVBrickList* getScratchBrickList() const { return mScratchBrickList.get(); }
    NiNode* GetRootNode() const { return mRootNode; }
    bool IsInitialized() const { return mInitialized; }
    bool IsWithinBudget() const { return mWithinBudget; }
    void SetDatabaseOpener(DatabaseOpener opener) { mOpenDatabase = std::move(opener); }

private:
    // The root's world transform turns a world point into the library's space.
    BRIK::Vector3 ToLibraryPoint(const NiPoint3& world) const;
    BRIK::Vector3 ToLibraryDirection(const NiPoint3& world) const;

    KYNInterfaceTable& mTable;
    DatabaseOpener mOpenDatabase;
    QVHandle<BRIK::QVDBS> mDatabase;
    QVHandle<BRIK::QVScene> mScene;
    QVHandle<BRIK::QVHingeManipulator> mHingeManipulator;
    QVHandle<BRIK::QVBrickList> mScratchBrickList;
    QVHandle<BRIK::QVClickStick> mClickStick;
    std::set<B3BrickObject*> mHeldBricks;
    bool mCanInsert = false;
    bool mPickedUp = false;
    bool mInitialized = false;
    bool mHingeMode = false;
    BRIK::Vector3 mHingeReference;
    BRIK::QVBrick* mHingeBrick = nullptr;
    int32_t mHingePart = 0;
    std::set<B3BrickObject*> mGroups;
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
