#pragma once

// The brick library's database and read-only model views as a test scripts them: the database answers a
// model file's bytes with the bricks a case gives for them, hands out one scene, click stick and hinge
// manipulator that note what they are told, and new empty brick lists; every other operation answers
// nothing. Every object counts itself alive, so a case can fail when its subject keeps a reference. Header
// only; its user links the brick library's public layer for the interfaces.
#include "bricklib/Matrix3D.h"
#include "bricklib/QVBrick.h"
#include "bricklib/QVBrickList.h"
#include "bricklib/QVClickStick.h"
#include "bricklib/QVDBS.h"
#include "bricklib/QVHingeManipulator.h"
#include "bricklib/QVModule.h"
#include "bricklib/QVScene.h"
#include "bricklib/Vector3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace FakeBrickLibrary
{

// What a case gives for one model file.
struct Annotation
{
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
};
struct Part
{
    std::vector<BRIK::Matrix3D> bones;
    std::vector<uint32_t> materials;
    std::vector<Annotation> annotations;
};
struct Brick
{
    uint32_t designID = 0;
    std::vector<Part> parts;
};
using Model = std::vector<Brick>;

// The counts a case asserts on; shared, so a view released after its database still finds them.
struct Counts
{
    int modulesLoaded = 0;
    int modulesReleased = 0;
    int databasesReleased = 0;
    // What the scene, click stick and hinge manipulator were told, in order ("Scene.SetListener", ...).
    std::vector<std::string> calls;
    BRIK::QVSceneListener* listener = nullptr;
    void* attachedSystem = nullptr;
    float gridHeight = -1.0f;
    bool repeat = true;
};

// The fake objects alive now, of every kind; a case that starts and ends with the same number left no
// reference held.
inline int& LiveObjects()
{
    static int live = 0;
    return live;
}

// One reference count per object, starting at the caller's one; the last release deletes the object.
template <class Interface> class Counted : public Interface
{
public:
    Counted() { ++LiveObjects(); }
    ~Counted() override { --LiveObjects(); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int32_t References() const { return mCount; }
    int32_t AddRef() const override { return ++mCount; }
    int32_t Release() const override
    {
        const int32_t left = --mCount;
        if (left <= 0)
        {
            delete this;
        }
        return left;
    }

private:
    mutable int32_t mCount = 1;
};

// The behaviour slots of a view with no stored behaviours.
template <class Interface> class NoBehaviors : public Counted<Interface>
{
public:
    uint32_t GetNumberOfBehaviors() override { return 0; }
    const char16_t* GetBehaviorName(uint32_t) override { return nullptr; }
    uint32_t GetNumberOfBehaviorAttributes(uint32_t) override { return 0; }
    const char16_t* GetBehaviorAttributeName(uint32_t, uint32_t) override { return nullptr; }
    const char16_t* GetBehaviorAttributeValue(uint32_t, uint32_t) override { return nullptr; }
};

// A view's children, one reference each, released with the view.
template <class Child> class Children
{
public:
    Children() = default;
    template <class Given> explicit Children(const std::vector<Given>& given)
    {
        for (const Given& one : given)
        {
            mChildren.push_back(new Child(one));
        }
    }
    ~Children()
    {
        for (Child* child : mChildren)
        {
            child->Release();
        }
    }
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;

    uint32_t Count() const { return static_cast<uint32_t>(mChildren.size()); }
    Child* At(uint32_t index) const { return index < mChildren.size() ? mChildren[index] : nullptr; }

private:
    std::vector<Child*> mChildren;
};

// The views lend their children as the library's do: the module owns them all.
class ModuleBone : public NoBehaviors<BRIK::QVModuleBone>
{
public:
    explicit ModuleBone(const BRIK::Matrix3D& transformation) : mTransformation(transformation) {}
    const BRIK::Matrix3D* GetTransformation() override { return &mTransformation; }

private:
    BRIK::Matrix3D mTransformation;
};

class ModulePart : public Counted<BRIK::QVModulePart>
{
public:
    explicit ModulePart(const Part& part) : mPart(part), mBones(part.bones) {}

    // The annotations are the part's stored behaviours.
    uint32_t GetNumberOfBehaviors() override { return static_cast<uint32_t>(mPart.annotations.size()); }
    const char16_t* GetBehaviorName(uint32_t behavior) override
    {
        return behavior < mPart.annotations.size() ? mPart.annotations[behavior].name.c_str() : nullptr;
    }
    uint32_t GetNumberOfBehaviorAttributes(uint32_t behavior) override
    {
        return behavior < mPart.annotations.size()
                   ? static_cast<uint32_t>(mPart.annotations[behavior].attributes.size())
                   : 0;
    }
    const char16_t* GetBehaviorAttributeName(uint32_t behavior, uint32_t pair) override
    {
        const auto* attribute = Attribute(behavior, pair);
        return attribute != nullptr ? attribute->first.c_str() : nullptr;
    }
    const char16_t* GetBehaviorAttributeValue(uint32_t behavior, uint32_t pair) override
    {
        const auto* attribute = Attribute(behavior, pair);
        return attribute != nullptr ? attribute->second.c_str() : nullptr;
    }
    uint32_t GetDesignID() override { return 0; }
    uint32_t GetNumberOfMaterials() override { return static_cast<uint32_t>(mPart.materials.size()); }
    uint32_t GetMaterial(uint32_t index) override
    {
        return index < mPart.materials.size() ? mPart.materials[index] : 0;
    }
    uint32_t GetNumberOfDecorations() override { return 0; }
    uint32_t GetDecoration(uint32_t) override { return 0; }
    uint32_t GetNumberOfBones() override { return mBones.Count(); }
    BRIK::QVModuleBone* GetBone(uint32_t index) override { return mBones.At(index); }

private:
    const std::pair<std::u16string, std::u16string>* Attribute(uint32_t behavior, uint32_t pair) const
    {
        if (behavior >= mPart.annotations.size() || pair >= mPart.annotations[behavior].attributes.size())
        {
            return nullptr;
        }
        return &mPart.annotations[behavior].attributes[pair];
    }

    Part mPart;
    Children<ModuleBone> mBones;
};

class ModuleBrick : public NoBehaviors<BRIK::QVModuleBrick>
{
public:
    explicit ModuleBrick(const Brick& brick) : mDesignID(brick.designID), mParts(brick.parts) {}

    uint32_t GetDesignID() override { return mDesignID; }
    uint32_t GetNumberOfParts() override { return mParts.Count(); }
    BRIK::QVModulePart* GetPart(uint32_t index) override { return mParts.At(index); }

private:
    uint32_t mDesignID;
    Children<ModulePart> mParts;
};

class Module : public NoBehaviors<BRIK::QVModule>
{
public:
    Module(const Model& model, std::shared_ptr<Counts> counts) : mCounts(std::move(counts)), mBricks(model) {}
    ~Module() override { ++mCounts->modulesReleased; }

    const char16_t* GetName() override { return u""; }
    uint32_t GetNumberOfBricks() override { return mBricks.Count(); }
    BRIK::QVModuleBrick* GetBrick(uint32_t index) override { return mBricks.At(index); }
    uint32_t GetNumberOfGroups() override { return 0; }
    BRIK::QVModuleGroup* GetGroup(uint32_t) override { return nullptr; }
    bool HasCamera() override { return false; }
    float GetCameraDistance() override { return 0.0f; }
    const BRIK::Matrix3D* GetCameraTransformation() override { return nullptr; }
    float GetCameraFieldOfView() override { return 0.0f; }
    bool IsCameraOrthographic() override { return false; }

private:
    std::shared_ptr<Counts> mCounts;
    Children<ModuleBrick> mBricks;
};

// A brick list holding its bricks' references.
class BrickList : public Counted<BRIK::QVBrickList>
{
public:
    ~BrickList() override { RemoveAllBricks(); }
    void AddBrick(BRIK::QVBrick* brick) override
    {
        if (brick != nullptr)
        {
            brick->AddRef();
            mBricks.push_back(brick);
        }
    }
    void RemoveBrick(BRIK::QVBrick*) override {}
    void RemoveAllBricks() override
    {
        for (BRIK::QVBrick* brick : mBricks)
        {
            brick->Release();
        }
        mBricks.clear();
    }
    uint32_t GetNumberOfBricks() override { return static_cast<uint32_t>(mBricks.size()); }
    BRIK::QVBrick* GetBrick(uint32_t index) override
    {
        return index < mBricks.size() ? BRIK::AddRefFor(mBricks[index]) : nullptr;
    }
    BRIK::QVPartList* AsPartList() override { return nullptr; }
    BRIK::QVBrickList* Clone() override { return nullptr; }
    void CloneBricks(BRIK::QVBrickList*) override {}

private:
    std::vector<BRIK::QVBrick*> mBricks;
};

// The database's one scene: notes its listener and attached system.
class Scene : public Counted<BRIK::QVScene>
{
public:
    explicit Scene(std::shared_ptr<Counts> counts) : mCounts(std::move(counts)) {}

    BRIK::QVBrickList* GetBricks() override { return new BrickList(); }
    uint32_t GetNumberOfBricks() override { return 0; }
    bool LoadEx(const uint8_t*, uint32_t, const BRIK::Matrix3D*, uint64_t, BRIK::QVBrickList*,
                BRIK::QVBrickList*) override
    {
        return false;
    }
    bool Load(const uint8_t*, uint32_t, BRIK::QVBrickList*, BRIK::QVBrickList*) override { return false; }
    bool SaveModels(BRIK::ModelSaveResult*&, uint32_t&, bool) override { return false; }
    bool Save(const uint8_t*&, uint32_t&, bool) override { return false; }
    void FreeSaveResults() override {}
    void Remove(BRIK::QVBrickList*) override {}
    void RemoveBrick(BRIK::QVBrick*) override {}
    void RemoveAllBricks() override {}
    void RayPick(const BRIK::Vector3&, const BRIK::Vector3&, BRIK::QVPartList*) override {}
    void FrustumPick(const BRIK::Vector3&, const BRIK::Vector3&, const BRIK::Vector3&, const BRIK::Vector3&,
                     const BRIK::Vector3&, BRIK::QVPartList*) override
    {
    }
    void PickupBricks(BRIK::QVBrickList*, BRIK::QVBrick*, uint32_t, uint32_t, const BRIK::Vector3&) override {}
    void CreateSnapShot(BRIK::QVSnapShot*, BRIK::QVSnapShot*& out) override { out = nullptr; }
    void RestoreSnapShot(BRIK::QVSnapShot*) override {}
    bool UndoRemove(BRIK::QVBrickList*) override { return false; }
    bool UndoRemoveBrick(BRIK::QVBrick*) override { return false; }
    void GetConnectedBricks(BRIK::QVBrick*, BRIK::QVBrickList*) override {}
    void GetBoundingBox(BRIK::BoundingBox&) override {}
    void* GetPhysicsWorld() override { return nullptr; }
    BRIK::QVSceneDebugInfo* GetDebugInfo() override { return nullptr; }
    BRIK::QVBrickGroup* CreateBrickGroup(BRIK::QVBrickGroup*, BRIK::QVPartList*) override { return nullptr; }
    void RemoveBrickGroup(BRIK::QVBrickGroup*) override {}
    void SetBrickGroup(BRIK::QVBrickGroup*, BRIK::QVBrickGroup*, BRIK::QVPartList*,
                       BRIK::QVBrickGroupList*) override
    {
    }
    void GetBrickGroups(BRIK::QVBrickGroupList*) override {}
    uint32_t GetNumberOfBehaviors() override { return 0; }
    BRIK::QVBehavior* GetBehavior(uint32_t) override { return nullptr; }
    void SetListener(BRIK::QVSceneListener* listener) override
    {
        mCounts->calls.push_back("Scene.SetListener");
        mCounts->listener = listener;
    }
    void SetEnvironmentSystem(void*) override {}
    void* GetEnvironmentSystem() override { return nullptr; }
    void SetAttachedSystem(void* system) override
    {
        mCounts->calls.push_back(system != nullptr ? "Scene.SetAttachedSystem" : "Scene.SetAttachedSystem(null)");
        mCounts->attachedSystem = system;
    }
    void* GetAttachedSystem() override { return mCounts->attachedSystem; }

private:
    std::shared_ptr<Counts> mCounts;
};

// The database's one click stick: notes its grid height and repeat.
class ClickStick : public Counted<BRIK::QVClickStick>
{
public:
    explicit ClickStick(std::shared_ptr<Counts> counts) : mCounts(std::move(counts)) {}

    bool SetContent(BRIK::QVModule*, bool, BRIK::QVBrickList*, BRIK::QVBrickList*) override { return false; }
    bool SetContent(BRIK::QVBrick*, bool) override { return false; }
    bool SetContent(BRIK::QVBrickList*, bool, BRIK::QVBrickList*) override { return false; }
    BRIK::QVBrickList* GetContent() override { return new BrickList(); }
    uint32_t GetNumberOfBricks() override { return 0; }
    bool CanInsert(const BRIK::Vector3*, const BRIK::Vector3*) override { return false; }
    void GetTransformation(BRIK::Matrix3D*) override {}
    BRIK::QVBrickList* GetConnectedBricks() override { return nullptr; }
    bool Insert(BRIK::QVSnapShot** out) override
    {
        if (out != nullptr)
        {
            *out = nullptr;
        }
        return false;
    }
    void Clear() override {}
    bool IsActive() override { return false; }
    void GetBoundingBox(BRIK::BoundingBox*) override {}
    void SetGridHeight(float height) override
    {
        mCounts->calls.push_back("ClickStick.SetGridHeight");
        mCounts->gridHeight = height;
    }
    float GetGridHeight() override { return mCounts->gridHeight; }
    void SetSizeConstraint(const BRIK::Vector3*) override {}
    const BRIK::Vector3* GetSizeConstraint() override { return nullptr; }
    void SetRepeat(bool repeat) override
    {
        mCounts->calls.push_back("ClickStick.SetRepeat");
        mCounts->repeat = repeat;
    }
    bool GetRepeat() override { return mCounts->repeat; }
    void Rotate(uint32_t) override {}
    void Translate(uint32_t) override {}
    void* GetPhysicsWorld() override { return nullptr; }
    void SetPlacementMode(int32_t) override {}
    int32_t GetPlacementMode() override { return 0; }

private:
    std::shared_ptr<Counts> mCounts;
};

// The database's one hinge manipulator, with no joint to hold.
class HingeManipulator : public Counted<BRIK::QVHingeManipulator>
{
public:
    bool SetActivePart(BRIK::QVBrick*, uint32_t, uint32_t) override { return false; }
    bool Next() override { return false; }
    int32_t GetHingeType() override { return kNoHinge; }
    bool GetHingeLocation(BRIK::Vector3*, BRIK::Vector3*, BRIK::Vector3*) override { return false; }
    bool ChangeRotation(float, const BRIK::Vector3*) override { return false; }
    void StoreTransforms() override {}
    void CreateSnapShot(BRIK::QVSnapShot** out) override
    {
        if (out != nullptr)
        {
            *out = nullptr;
        }
    }
};

// The database: LoadModule answers the model given for the exact bytes, null for any other bytes.
class Database : public Counted<BRIK::QVDBS>
{
public:
    Database(std::map<std::string, Model> models, std::shared_ptr<Counts> counts)
        : mModels(std::move(models)), mCounts(std::move(counts)), mScene(new Scene(mCounts)),
          mClickStick(new ClickStick(mCounts)), mHingeManipulator(new HingeManipulator())
    {
    }
    ~Database() override
    {
        mHingeManipulator->Release();
        mClickStick->Release();
        mScene->Release();
        ++mCounts->databasesReleased;
    }

    BRIK::QVModule* LoadModule(const char* bytes, uint32_t size) override
    {
        const auto found = mModels.find(std::string(bytes, size));
        if (found == mModels.end())
        {
            return nullptr;
        }
        ++mCounts->modulesLoaded;
        return new Module(found->second, mCounts);
    }

    BRIK::QVBrickList* CreateBrickList() override { return new BrickList(); }
    BRIK::QVConstBrickList* CreateConstBrickList() override { return nullptr; }
    BRIK::QVPartList* CreatePartList() override { return nullptr; }
    BRIK::QVBrickGroupList* CreateBrickGroupList() override { return nullptr; }
    BRIK::QVBrick* CreateBrick(uint32_t) override { return nullptr; }
    BRIK::QVBrickList* LoadBrickList(const char*, uint32_t, BRIK::QVBrickList*) override { return nullptr; }
    BRIK::QVBrickList* LoadBrickListFromPAXML(const char*, uint32_t, BRIK::QVBrickList*) override
    {
        return nullptr;
    }
    BRIK::QVClickStick* GetClickStick() override { return BRIK::AddRefFor(mClickStick); }
    BRIK::QVScene* GetScene() override { return BRIK::AddRefFor(mScene); }
    BRIK::QVHingeManipulator* GetHingeManipulator() override { return BRIK::AddRefFor(mHingeManipulator); }
    BRIK::QVHingeAlignManipulator* GetHingeAlignManipulator() override { return nullptr; }
    void SetSubstitutionCandidates(BRIK::QVBrickList*) override {}
    void AddSubstitutionCandidate(BRIK::QVBrick*) override {}
    BRIK::QVMultiSubstitutions* CreateMultiSubstitutions() override { return nullptr; }
    bool FindMultiSubstitutions(BRIK::QVScene*, BRIK::QVMultiSubstitutions*) override { return false; }
    bool FindSubstitutions(BRIK::QVBrick*, BRIK::QVConstBrickList*) override { return false; }
    BRIK::QVBehavior* CreateBehavior(const char16_t*) override { return nullptr; }

    // The database's own objects, for a case to read their reference counts.
    const Scene& GetOwnScene() const { return *mScene; }
    const ClickStick& GetOwnClickStick() const { return *mClickStick; }
    const HingeManipulator& GetOwnHingeManipulator() const { return *mHingeManipulator; }

private:
    std::map<std::string, Model> mModels;
    std::shared_ptr<Counts> mCounts;
    Scene* mScene;
    ClickStick* mClickStick;
    HingeManipulator* mHingeManipulator;
};

} // namespace FakeBrickLibrary
