/*
 * Implements the brick library's interfaces over plain data that a test supplies. A test fills
 * Brick and Part structs and gives them to Database, which copies them into read-only module views
 * or into SceneBricks that can be changed. Database makes and owns one Scene, one ClickStick and
 * one HingeManipulator; bricks go from the scene to the click stick through PickupBricks and back
 * through Insert. These objects write to one shared Counts, which also carries switches that
 * script their answers. Several arguments are cast down to the fake classes, so objects from
 * another implementation of the interfaces must not be passed in.
 */
#pragma once

// The brick library's database and read-only model views as a test scripts them: the database answers a
// model file's bytes with the bricks a case gives for them and design numbers with the bricks a case gives
// for them (parts, bones, bone boxes, materials), hands out one scene (its bricks, groups, picks, removals
// and put-backs), click stick (content, scripted insert test and insert) and hinge manipulator (a joint
// turning between two angles) that note what they are told, and lists and behaviours; every other operation
// answers nothing. Every object counts itself alive, so a case can fail when its subject keeps a reference.
// Header only; its user links the brick library's public layer for the interfaces.
#include "bricklib/BoundingBox.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/QVBehavior.h"
#include "bricklib/QVBrick.h"
#include "bricklib/QVBrickGroup.h"
#include "bricklib/QVBrickList.h"
#include "bricklib/QVClickStick.h"
#include "bricklib/QVDBS.h"
#include "bricklib/QVHingeManipulator.h"
#include "bricklib/QVModule.h"
#include "bricklib/QVPartList.h"
#include "bricklib/QVScene.h"
#include "bricklib/QVSnapShot.h"
#include "bricklib/Vector3.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
// The vectors are independent and may differ in length: a lookup past the end of one gives a
// default or null, not an error. A part with two bones and one box answers a default-constructed
// BoundingBox for bone 1.
struct Part
{
    std::vector<BRIK::Matrix3D> bones;
    // One per surface; a brick made of the part starts with them.
    std::vector<uint32_t> materials;
    std::vector<Annotation> annotations;
    // One per bone, in the bone's own space.
    std::vector<BRIK::BoundingBox> boxes;
    // Answered by SceneBrick::GetPartDesignID; ModulePart answers 0 for its design whatever is set
    // here.
    uint32_t designID = 0;
};
// Copied by value into the views and scene bricks made from it, so changing a Brick after handing
// it over does not reach them.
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
    // A plain pointer without a reference. Scene::GroupsRemoved reads it from here to make its
    // call, and a case can still compare it after the scene is gone.
    BRIK::QVSceneListener* listener = nullptr;
    void* attachedSystem = nullptr;
    // Read back by ClickStick::GetGridHeight, so a caller that asks before SetGridHeight gets -1.
    float gridHeight = -1.0f;
    // Both a record and a switch: SetRepeat writes it and Insert reads it to decide whether copies
    // stay in the click stick. It starts on, so a case that never calls SetRepeat gets copies.
    bool repeat = true;
    // The click stick's insert test for a ray; none refuses every ray.
    std::function<bool(const BRIK::Vector3& origin, const BRIK::Vector3& direction)> canInsert;
    // What Insert and UndoRemove answer (on success they change the scene).
    bool insertSucceeds = true;
    bool undoRemoveSucceeds = true;
    // The rays CanInsert was asked, and the apex and four corners of each FrustumPick.
    std::vector<std::pair<BRIK::Vector3, BRIK::Vector3>> insertRays;
    std::vector<std::vector<BRIK::Vector3>> frustums;
    // The scene's box of every brick.
    BRIK::BoundingBox sceneBox;
    // With undoStates, inserting picked-up content, a hinge's snapshot and the scene's snapshot each answer a
    // new undo state, as the library does (else none), and the scene notes each state it is given back by its
    // number.
    bool undoStates = false;
    // Raised before use, so the first state is number 1 and 0 means none was made. Objects that
    // share a Counts draw from this one number: a hinge snapshot followed by a scene snapshot
    // gives 1 and 2.
    int lastUndoState = 0;
    std::vector<int> restoredStates;
};

// The fake objects alive now, of every kind; a case that starts and ends with the same number left no
// reference held.
inline int& LiveObjects()
{
    // A static inside an inline function is one object for the whole program, so tests built from
    // several source files add to the same count. A newly made Database already counts as six:
    // itself, its scene, its click stick, its hinge manipulator and the two brick lists that the
    // scene and the click stick hold.
    static int live = 0;
    return live;
}

// One reference count per object, starting at the caller's one; the last release deletes the object.
template <class Interface> class Counted : public Interface
{
public:
    Counted() { ++LiveObjects(); }
    ~Counted() override { --LiveObjects(); }
    // A copy would start with the original's reference count although nobody holds it yet, so
    // copying is ruled out. Code that needs a copy makes a new object, as the Clone methods do.
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int32_t References() const { return mCount; }
    int32_t AddRef() const override { return ++mCount; }
    int32_t Release() const override
    {
        // The new count is kept in a local because mCount is gone once the object has been
        // deleted; reading the member at the return would touch freed memory.
        const int32_t left = --mCount;
        if (left <= 0)
        {
            // The destructor is virtual, so this reaches the derived one first. That one releases
            // what it holds, and then ~Counted takes the object off LiveObjects.
            delete this;
        }
        return left;
    }

private:
    // Mutable because AddRef and Release are const in the interface. Code that puts a new object
    // into a list must still drop its own reference: one from new, two after AddBrick, one after
    // Release. The count is a plain integer, so an object must not be shared between threads
    // without a lock.
    mutable int32_t mCount = 1;
};

// An undo state of the scene or the hinge manipulator, numbered in the order they were made.
class SnapShot : public Counted<BRIK::QVSnapShot>
{
public:
    explicit SnapShot(int number) : number(number) {}
    const int number;
};

// The caller receives the state's first reference and has to release it. With undoStates off no
// object is made and the number does not move, so callers must accept null.
inline BRIK::QVSnapShot* NewUndoState(Counts& counts)
{
    return counts.undoStates ? new SnapShot(++counts.lastUndoState) : nullptr;
}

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
    // Builds one Child from each given entry, in order, and keeps the reference that comes with
    // new. Nested data becomes a whole tree this way: a module of one brick with two parts of one
    // bone each makes six objects, 1 + 1 + 2 + 2.
    template <class Given> explicit Children(const std::vector<Given>& given)
    {
        for (const Given& one : given)
        {
            mChildren.push_back(new Child(one));
        }
    }
    // Releases rather than deletes, so a child to which a caller added a reference outlives the
    // view.
    ~Children()
    {
        for (Child* child : mChildren)
        {
            child->Release();
        }
    }
    // The pointers stand for one reference each; a copied holder would release them a second time.
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;

    uint32_t Count() const { return static_cast<uint32_t>(mChildren.size()); }
    // The pointer is lent: no reference is added, so the caller must not release it, nor use it
    // after the view is gone unless it took a reference itself. An index past the end gives null.
    Child* At(uint32_t index) const { return index < mChildren.size() ? mChildren[index] : nullptr; }

private:
    std::vector<Child*> mChildren;
};

// The views lend their children as the library's do: the module owns them all.
class ModuleBone : public NoBehaviors<BRIK::QVModuleBone>
{
public:
    explicit ModuleBone(const BRIK::Matrix3D& transformation) : mTransformation(transformation) {}
    // Points into this object, so the matrix can be read as long as the bone is alive.
    const BRIK::Matrix3D* GetTransformation() override { return &mTransformation; }

private:
    BRIK::Matrix3D mTransformation;
};

// Keeps its own copy of the Part, which is why the names and values handed out as bare character
// pointers stay valid while this object lives. The bones are wrapped as objects of their own,
// since callers receive them through an interface.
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
    // Tests the behaviour index first, and the short-circuit keeps the second test from indexing
    // past the annotations: with two annotations, behavior 2 stops at the first test. A null
    // result lets both getters answer null whichever index is out of range.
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
    // Counts the module when it is destroyed, not at each Release. With modules made by
    // LoadModule, modulesLoaded equal to modulesReleased therefore means that none is still held.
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

// ---- Bricks, lists, groups, behaviours and the scene tools (build mode's bridge and brick objects) ----

class Group;
// The classes below refer to one another: Scene and ClickStick hold pointers to each other, and
// SceneBrick and Group use each other's members. Methods that need the other class's full
// definition are declared in their class and defined further down.
class Scene;
class ClickStick;

// A brick list holding its bricks' references, each brick once.
class BrickList : public Counted<BRIK::QVBrickList>
{
public:
    ~BrickList() override { RemoveAllBricks(); }
    // Null and a brick already in the list are ignored without taking a reference, so an entry
    // stands for exactly one. A brick added twice is gone after one RemoveBrick.
    void AddBrick(BRIK::QVBrick* brick) override
    {
        if (brick != nullptr && !Contains(brick))
        {
            brick->AddRef();
            mBricks.push_back(brick);
        }
    }
    void RemoveBrick(BRIK::QVBrick* brick) override
    {
        const auto found = std::find(mBricks.begin(), mBricks.end(), brick);
        if (found != mBricks.end())
        {
            // The entry goes before the release. If this was the last reference the brick is
            // destroyed there, and the list must not hold its pointer any more.
            mBricks.erase(found);
            brick->Release();
        }
    }
    void RemoveAllBricks() override
    {
        // The list is emptied into a local first. The releases can run the destructors of bricks
        // and their groups, and by then the list already reads as empty and has no pointer to a
        // brick that has gone. A second call finds nothing to release.
        std::vector<BRIK::QVBrick*> bricks;
        bricks.swap(mBricks);
        for (BRIK::QVBrick* brick : bricks)
        {
            brick->Release();
        }
    }
    uint32_t GetNumberOfBricks() override { return static_cast<uint32_t>(mBricks.size()); }
    // The caller gets a reference of its own and must release it, unlike with the lending getters
    // of the module views.
    BRIK::QVBrick* GetBrick(uint32_t index) override
    {
        return index < mBricks.size() ? BRIK::AddRefFor(mBricks[index]) : nullptr;
    }
    inline BRIK::QVPartList* AsPartList() override;
    // Copies the list, not the bricks: both lists hold references to the same objects. CloneBricks
    // is the one that makes new bricks.
    BRIK::QVBrickList* Clone() override
    {
        auto* copy = new BrickList();
        for (BRIK::QVBrick* brick : mBricks)
        {
            copy->AddBrick(brick);
        }
        return copy;
    }
    // Appends a new brick for each entry and leaves target as its holder: the copy has one
    // reference from Clone, two after AddBrick and one after Release. target must be a different
    // list, because adding to the list being walked would invalidate the loop.
    void CloneBricks(BRIK::QVBrickList* target) override
    {
        for (BRIK::QVBrick* brick : mBricks)
        {
            BRIK::QVBrick* copy = brick->Clone();
            target->AddBrick(copy);
            copy->Release();
        }
    }

    bool Contains(const BRIK::QVBrick* brick) const
    {
        return std::find(mBricks.begin(), mBricks.end(), brick) != mBricks.end();
    }
    const std::vector<BRIK::QVBrick*>& Bricks() const { return mBricks; }

private:
    std::vector<BRIK::QVBrick*> mBricks;
};

// (brick, part) entries in order, each once, holding their bricks' references.
class PartList : public Counted<BRIK::QVPartList>
{
public:
    ~PartList() override { RemoveAllParts(); }
    // A brick enters as one entry per part, and each new entry takes a reference: a brick with
    // three parts, none listed yet, gains three. The null test sits in the loop condition, so a
    // null brick adds nothing.
    void AddBrick(BRIK::QVBrick* brick) override
    {
        for (uint32_t part = 0; brick != nullptr && part < brick->GetNumberOfParts(); ++part)
        {
            AddPart(brick, part);
        }
    }
    void AddPart(BRIK::QVBrick* brick, uint32_t part) override
    {
        if (brick != nullptr && Find(brick, part) == mParts.end())
        {
            brick->AddRef();
            mParts.emplace_back(brick, part);
        }
    }
    void RemovePart(BRIK::QVBrick* brick, uint32_t part) override
    {
        const auto found = Find(brick, part);
        if (found != mParts.end())
        {
            found->first->Release();
            mParts.erase(found);
        }
    }
    void RemoveAllParts() override
    {
        std::vector<std::pair<BRIK::QVBrick*, uint32_t>> parts;
        parts.swap(mParts);
        for (const auto& entry : parts)
        {
            entry.first->Release();
        }
    }
    // The caller must hold a reference of its own. The loop asks the brick for its part count
    // again after each removal, and without that reference the last release would already have
    // destroyed the brick.
    void RemoveBrick(BRIK::QVBrick* brick) override
    {
        for (uint32_t part = 0; brick != nullptr && part < brick->GetNumberOfParts(); ++part)
        {
            RemovePart(brick, part);
        }
    }
    uint32_t GetNumberOfParts() override { return static_cast<uint32_t>(mParts.size()); }
    // On success part receives the part number and the returned brick carries a reference for the
    // caller. An index past the end gives null and leaves part unchanged.
    BRIK::QVBrick* GetPart(uint32_t index, uint32_t& part) override
    {
        if (index >= mParts.size())
        {
            return nullptr;
        }
        part = mParts[index].second;
        return BRIK::AddRefFor(mParts[index].first);
    }
    const BRIK::QVPickedPart* GetPickedPart(uint32_t) override { return nullptr; }
    // Gives a brick once, at the place of its first entry, since BrickList ignores repeats: the
    // entries (a, 0), (b, 0), (a, 1) become a, b.
    BRIK::QVBrickList* AsBrickList() override
    {
        auto* bricks = new BrickList();
        for (const auto& entry : mParts)
        {
            bricks->AddBrick(entry.first);
        }
        return bricks;
    }
    BRIK::QVPartList* Clone() override
    {
        auto* copy = new PartList();
        for (const auto& entry : mParts)
        {
            copy->AddPart(entry.first, entry.second);
        }
        return copy;
    }

    // Direct access without added references, for code that walks the entries. The list must not
    // change during the walk.
    const std::vector<std::pair<BRIK::QVBrick*, uint32_t>>& Parts() const { return mParts; }

private:
    std::vector<std::pair<BRIK::QVBrick*, uint32_t>>::iterator Find(const BRIK::QVBrick* brick, uint32_t part)
    {
        return std::find_if(mParts.begin(), mParts.end(),
                            [&](const auto& entry) { return entry.first == brick && entry.second == part; });
    }

    std::vector<std::pair<BRIK::QVBrick*, uint32_t>> mParts;
};

// The caller owns the new list. Parts follow brick order: a with two parts and b with one give (a,
// 0), (a, 1), (b, 0). Later changes to the brick list do not show in it.
inline BRIK::QVPartList* BrickList::AsPartList()
{
    auto* parts = new PartList();
    for (BRIK::QVBrick* brick : mBricks)
    {
        parts->AddBrick(brick);
    }
    return parts;
}

// Group handles in order, each once, with their references.
class GroupList : public Counted<BRIK::QVBrickGroupList>
{
public:
    ~GroupList() override { RemoveAllGroups(); }
    void AddGroup(BRIK::QVBrickGroup* group) override
    {
        if (group != nullptr && std::find(mGroups.begin(), mGroups.end(), group) == mGroups.end())
        {
            group->AddRef();
            mGroups.push_back(group);
        }
    }
    void RemoveGroup(BRIK::QVBrickGroup* group) override
    {
        const auto found = std::find(mGroups.begin(), mGroups.end(), group);
        if (found != mGroups.end())
        {
            mGroups.erase(found);
            group->Release();
        }
    }
    void RemoveAllGroups() override
    {
        // Emptied before the releases, because releasing a group can destroy it and then, through
        // its parent reference, the groups above it.
        std::vector<BRIK::QVBrickGroup*> groups;
        groups.swap(mGroups);
        for (BRIK::QVBrickGroup* group : groups)
        {
            group->Release();
        }
    }
    uint32_t GetNumberOfGroups() override { return static_cast<uint32_t>(mGroups.size()); }
    BRIK::QVBrickGroup* GetGroup(uint32_t index) override
    {
        return index < mGroups.size() ? BRIK::AddRefFor(mGroups[index]) : nullptr;
    }
    BRIK::QVBrickGroupList* Clone() override
    {
        auto* copy = new GroupList();
        for (BRIK::QVBrickGroup* group : mGroups)
        {
            copy->AddGroup(group);
        }
        return copy;
    }

private:
    std::vector<BRIK::QVBrickGroup*> mGroups;
};

// A brick of a design a case gives: its parts' bones, bone boxes and materials, the group of each part (a
// reference each) and the user value. Materials set are counted.
class SceneBrick : public Counted<BRIK::QVBrick>
{
public:
    // mGroups is sized from mBrick and not from the parameter, which has been moved from; this
    // relies on mBrick being declared before mGroups. The size is fixed here: a part added later
    // through Data() is counted by GetNumberOfParts but has no group slot, so SetPartGroup ignores
    // it.
    explicit SceneBrick(Brick brick) : mBrick(std::move(brick)), mGroups(mBrick.parts.size(), nullptr) {}
    inline ~SceneBrick() override;

    uint32_t GetNumberOfParts() override { return static_cast<uint32_t>(mBrick.parts.size()); }
    uint32_t GetNumberOfBones(uint32_t part) override
    {
        return part < mBrick.parts.size() ? static_cast<uint32_t>(mBrick.parts[part].bones.size()) : 0;
    }
    // A part without materials still reports one surface, whose material is 0. Three materials
    // give three surfaces, and a part index past the end gives 0.
    uint32_t GetNumberOfSurfaces(uint32_t part) override
    {
        return part < mBrick.parts.size()
                   ? std::max<uint32_t>(1, static_cast<uint32_t>(mBrick.parts[part].materials.size()))
                   : 0;
    }
    uint32_t GetDesignID() override { return mBrick.designID; }
    uint32_t GetPartDesignID(uint32_t part) override
    {
        return part < mBrick.parts.size() ? mBrick.parts[part].designID : 0;
    }
    uint32_t GetMaterial(uint32_t part, uint32_t surface) override
    {
        if (part >= mBrick.parts.size())
        {
            return 0;
        }
        const std::vector<uint32_t>& materials = mBrick.parts[part].materials;
        return surface < materials.size() ? materials[surface] : 0;
    }
    uint32_t GetDecoration(uint32_t, uint32_t) override { return 0; }
    void GetTransformation(uint32_t part, uint32_t bone, BRIK::Matrix3D& out) override
    {
        // out is written on both paths, so the caller's old matrix does not survive an index out
        // of range; it becomes a default-constructed one. GetBoundingBox works the same way.
        out = part < mBrick.parts.size() && bone < mBrick.parts[part].bones.size()
                  ? mBrick.parts[part].bones[bone]
                  : BRIK::Matrix3D();
    }
    void GetBoundingBox(uint32_t part, uint32_t bone, BRIK::BoundingBox& out) override
    {
        out = part < mBrick.parts.size() && bone < mBrick.parts[part].boxes.size()
                  ? mBrick.parts[part].boxes[bone]
                  : BRIK::BoundingBox();
    }
    const char16_t* GetAnnotation(const char16_t*) override { return nullptr; }
    // Grows the part's materials when the surface lies past the end and fills the gap with 0:
    // setting surface 3 to 7 on a part whose one material is 5 gives 5, 0, 0, 7, and
    // GetNumberOfSurfaces then answers 4. A part index past the end changes nothing and is not
    // counted; the return is 0 either way.
    int32_t SetMaterial(uint32_t part, uint32_t surface, uint32_t material) override
    {
        if (part < mBrick.parts.size())
        {
            std::vector<uint32_t>& materials = mBrick.parts[part].materials;
            if (materials.size() <= surface)
            {
                materials.resize(surface + 1, 0);
            }
            materials[surface] = material;
            ++materialsSet;
        }
        return 0;
    }
    void SetDecoration(uint32_t, uint32_t, uint32_t) override {}
    void CopyMaterialsAndDecorations(BRIK::QVBrick*) override {}
    BRIK::QVBrickGroup* GetPartGroup(uint32_t part) override;
    inline void SetPartGroup(uint32_t part, BRIK::QVBrickGroup* group) override;
    // Copies the brick's data, including materials set so far, but not its groups, its user value
    // or its materialsSet count. The copy belongs to no group and carries one reference, which is
    // the caller's.
    BRIK::QVBrick* Clone() override { return new SceneBrick(mBrick); }
    void* GetUser() override { return mUser; }
    void SetUser(void* user) override { mUser = user; }

    // For a case: the brick's data, changed in place (a part's bones move, a design grows a part).
    Brick& Data() { return mBrick; }
    // Lends the pointer; GetPartGroup is the form that adds a reference.
    Group* PartGroup(uint32_t part) const { return part < mGroups.size() ? mGroups[part] : nullptr; }
    int materialsSet = 0;

private:
    friend class Group;
    Brick mBrick;
    // One slot per part, null while the part is in no group. A filled slot owns a reference to its
    // group and is matched by an entry in that group's mParts; SetPartGroup changes the two
    // together.
    std::vector<Group*> mGroups;
    void* mUser = nullptr;
};

// A group of parts of scene bricks: its parent (a reference), its child groups and parts (not counted: each
// leaves when it goes), the box a case gives and the user value.
class Group : public Counted<BRIK::QVBrickGroup>
{
public:
    explicit Group(Group* parent) { SetParent(parent); }
    // Its children and parts hold references to it, so none is left.
    ~Group() override { SetParent(nullptr); }

    BRIK::QVBrickGroup* GetParent() override { return BRIK::AddRefFor(mParent); }
    // Moves this group between parents and keeps two things in step: its reference to the parent
    // and the parent's uncounted entry for it. Passing the current parent or the group itself
    // changes nothing. The chain of parents must stay free of loops, because GetRoot and
    // IsDescendantOf follow it until it ends.
    void SetParent(BRIK::QVBrickGroup* parent) override
    {
        auto* given = static_cast<Group*>(parent);
        if (given == mParent || given == this)
        {
            return;
        }
        // The new parent is referenced before the old one is released. When a group moves from its
        // parent to its grandparent, releasing the parent first could destroy it and, with it, the
        // last reference to the grandparent that is about to be used.
        if (given != nullptr)
        {
            given->AddRef();
            given->mChildren.push_back(this);
        }
        if (mParent != nullptr)
        {
            std::erase(mParent->mChildren, this);
            mParent->Release();
        }
        mParent = given;
    }
    // A group without a parent is its own root. The result carries a reference for the caller.
    BRIK::QVBrickGroup* GetRoot() override
    {
        Group* top = this;
        while (top->mParent != nullptr)
        {
            top = top->mParent;
        }
        return BRIK::AddRefFor(top);
    }
    bool IsChildOf(BRIK::QVBrickGroup* group) override { return group != nullptr && mParent == group; }
    // Starts at the parent, so a group is not its own descendant, and null matches nothing because
    // the loop ends before it compares one. With c under b under a, c is a descendant of a but
    // IsChildOf(a) is false for it.
    bool IsDescendantOf(BRIK::QVBrickGroup* group) override
    {
        for (Group* above = mParent; above != nullptr; above = above->mParent)
        {
            if (above == group)
            {
                return true;
            }
        }
        return false;
    }
    // SetPartGroup does the work, so a part that sat in another group leaves it. The last two
    // arguments are not read, and CreateBrickGroup passes null for them.
    void AddParts(BRIK::QVPartList* parts, BRIK::QVPartList*, BRIK::QVBrickGroupList*) override
    {
        for (const auto& [brick, part] : static_cast<PartList*>(parts)->Parts())
        {
            brick->SetPartGroup(part, this);
        }
    }
    void RemoveParts(BRIK::QVPartList* parts, BRIK::QVPartList*, BRIK::QVBrickGroupList*) override
    {
        for (const auto& [brick, part] : static_cast<PartList*>(parts)->Parts())
        {
            brick->SetPartGroup(part, nullptr);
        }
    }
    // Lists the group's own parts; GetAllParts adds those of the groups below it.
    BRIK::QVPartList* GetParts() override
    {
        auto* parts = new PartList();
        for (const auto& [brick, part] : mParts)
        {
            parts->AddPart(brick, part);
        }
        return parts;
    }
    BRIK::QVBrickGroupList* GetChildGroups() override
    {
        auto* groups = new GroupList();
        for (Group* child : mChildren)
        {
            groups->AddGroup(child);
        }
        return groups;
    }
    void GetBoundingBox(BRIK::BoundingBox& out) override
    {
        ++boxesAsked;
        out = box;
    }
    // Looks at the group's own parts first. With recursive set it then asks the children, which
    // pass the flag on, so the search covers the whole subtree and stops at the first match.
    bool ContainsPart(BRIK::QVBrick* brick, uint32_t part, bool recursive) override
    {
        if (std::find(mParts.begin(), mParts.end(), std::make_pair(static_cast<SceneBrick*>(brick), part)) !=
            mParts.end())
        {
            return true;
        }
        return recursive && std::any_of(mChildren.begin(), mChildren.end(),
                                        [&](Group* child) { return child->ContainsPart(brick, part, true); });
    }
    BRIK::QVPartList* GetAllParts() override
    {
        auto* parts = new PartList();
        GetAllPartsInto(parts);
        return parts;
    }
    // Appends without clearing, which lets the recursion fill one list: the group's own parts come
    // first, then those of its children, depth first. GetAllParts starts it with an empty list.
    void GetAllPartsInto(BRIK::QVPartList* parts) override
    {
        for (const auto& [brick, part] : mParts)
        {
            parts->AddPart(brick, part);
        }
        for (Group* child : mChildren)
        {
            child->GetAllPartsInto(parts);
        }
    }
    void* GetUser() override { return mUser; }
    void SetUser(void* user) override { mUser = user; }

    // The box GetBoundingBox answers, and how often it was asked.
    BRIK::BoundingBox box;
    int boxesAsked = 0;

private:
    friend class SceneBrick;
    Group* mParent = nullptr;
    // Counting the entries here and in mParts would tie parent and child, or group and brick, into
    // a ring of references that no release could end. The plain pointers stay valid because ~Group
    // and ~SceneBrick take their object out of these lists.
    std::vector<Group*> mChildren;
    std::vector<std::pair<SceneBrick*, uint32_t>> mParts;
    void* mUser = nullptr;
};

// Takes the brick out of its groups, whose mParts would otherwise keep a pointer to a destroyed
// brick. A group held by nothing but this brick's parts is destroyed along the way.
inline SceneBrick::~SceneBrick()
{
    for (uint32_t part = 0; part < mGroups.size(); ++part)
    {
        SetPartGroup(part, nullptr);
    }
}

inline BRIK::QVBrickGroup* SceneBrick::GetPartGroup(uint32_t part)
{
    return BRIK::AddRefFor<BRIK::QVBrickGroup>(PartGroup(part));
}

// Moves one part between groups, with null meaning no group. The group's AddParts and RemoveParts
// come through here, so the part's slot, the reference and the group's entry change together. A
// part index without a slot, or the group the part is already in, changes nothing.
inline void SceneBrick::SetPartGroup(uint32_t part, BRIK::QVBrickGroup* group)
{
    if (part >= mGroups.size())
    {
        return;
    }
    auto* given = static_cast<Group*>(group);
    Group* old = mGroups[part];
    if (old == given)
    {
        return;
    }
    // The given group may be the parent of the old one and held by nothing else, so it has to be
    // referenced before the old group is released, as in Group::SetParent.
    if (given != nullptr)
    {
        given->AddRef();
        given->mParts.emplace_back(this, part);
    }
    // The slot changes before the old group's release, so it does not point to a group that may
    // just have been destroyed.
    mGroups[part] = given;
    if (old != nullptr)
    {
        std::erase(old->mParts, std::make_pair(this, part));
        old->Release();
    }
}

// A behaviour: its name, its attributes and the part it is attached to.
class Behavior : public Counted<BRIK::QVBehavior>
{
public:
    explicit Behavior(std::u16string name) : mName(std::move(name)) {}

    const char16_t* GetName() override { return mName.c_str(); }
    void AttachToBone(BRIK::QVBrick*, uint32_t, uint32_t) override {}
    void AttachToPart(BRIK::QVBrick* brick, uint32_t part) override
    {
        attachedBrick = brick;
        attachedPart = part;
        ++attachments;
    }
    void AttachToBrick(BRIK::QVBrick*) override {}
    void AttachToGroup(BRIK::QVBrickGroup*) override {}
    void AttachToScene(BRIK::QVScene*) override {}
    // attachedPart keeps its last value; a null attachedBrick is what marks the behaviour as
    // detached.
    void Detach() override
    {
        attachedBrick = nullptr;
        ++detaches;
    }
    // Depends on attachedBrick, which AttachToPart sets and Detach clears. Attaching to a bone,
    // brick, group or scene leaves this answer as it was.
    int32_t GetElementType() override { return attachedBrick != nullptr ? 4 : 0; }
    void GetBone(BRIK::QVBrick*& brick, uint32_t&, uint32_t&) override { brick = nullptr; }
    void GetPart(BRIK::QVBrick*& brick, uint32_t& part) override
    {
        brick = BRIK::AddRefFor(attachedBrick);
        part = attachedPart;
    }
    void GetBrick(BRIK::QVBrick*& brick) override { brick = nullptr; }
    void GetGroup(BRIK::QVBrickGroup*& group) override { group = nullptr; }
    void GetScene(BRIK::QVScene*& scene) override { scene = nullptr; }
    uint32_t GetNumberOfAttributes() override { return static_cast<uint32_t>(attributes.size()); }
    // The index counts in the map's key order, not in the order the attributes were set: after
    // setting "b" and then "a", index 0 is "a". Adding an attribute can therefore shift the index
    // of others.
    const char16_t* GetAttributeName(uint32_t index) override
    {
        if (index >= attributes.size())
        {
            return nullptr;
        }
        return std::next(attributes.begin(), index)->first.c_str();
    }
    bool HasAttribute(const char16_t* name) override { return name != nullptr && attributes.contains(name); }
    // An unknown or null name gives an empty string rather than null, so HasAttribute is needed to
    // tell a missing attribute from an empty one. The pointer leads into the map and must be read
    // before that attribute is set again.
    const char16_t* GetAttribute(const char16_t* name) override
    {
        const auto found = name != nullptr ? attributes.find(name) : attributes.end();
        return found != attributes.end() ? found->second.c_str() : u"";
    }
    void SetAttribute(const char16_t* name, const char16_t* value) override
    {
        if (name != nullptr)
        {
            // A null value is stored as empty text, so HasAttribute answers true for the name
            // afterwards.
            attributes[name] = value != nullptr ? value : u"";
        }
    }

    std::map<std::u16string, std::u16string> attributes;
    // Not counted: only compared.
    BRIK::QVBrick* attachedBrick = nullptr;
    uint32_t attachedPart = 0;
    int attachments = 0;
    int detaches = 0;

private:
    std::u16string mName;
};

// The database's one scene: its bricks (a live list), the groups it made (a reference each until removed),
// the parts FrustumPick answers, the bricks joined to each brick, and its listener told of removed groups.
class Scene : public Counted<BRIK::QVScene>
{
public:
    explicit Scene(std::shared_ptr<Counts> counts) : mCounts(std::move(counts)), mBricks(new BrickList()) {}
    // Drops the scene's own references. A group that still has parts lives on until its bricks go,
    // which may happen at the list's release just after; a brick or list that somebody else holds
    // survives the scene.
    ~Scene() override
    {
        for (Group* group : mGroups)
        {
            group->Release();
        }
        mBricks->Release();
    }

    BRIK::QVBrickList* GetBricks() override { return BRIK::AddRefFor<BRIK::QVBrickList>(mBricks); }
    uint32_t GetNumberOfBricks() override { return mBricks->GetNumberOfBricks(); }
    bool LoadEx(const uint8_t*, uint32_t, const BRIK::Matrix3D*, uint64_t, BRIK::QVBrickList*,
                BRIK::QVBrickList*) override
    {
        return false;
    }
    // Looks the exact bytes up among loadable instead of parsing them. The call is noted before
    // the lookup, so a failed load appears in calls too. The two lists are not read or filled.
    bool Load(const uint8_t* bytes, uint32_t size, BRIK::QVBrickList*, BRIK::QVBrickList*) override
    {
        mCounts->calls.push_back("Scene.Load");
        const auto found = loadable.find(std::string(reinterpret_cast<const char*>(bytes), size));
        if (found == loadable.end())
        {
            return false;
        }
        // Reached only for known bytes, so a failed load leaves the scene as it was. The call goes
        // to the list and not to Scene::RemoveAllBricks, so calls gains no second entry. The
        // groups in mGroups stay.
        mBricks->RemoveAllBricks();
        for (const Brick& brick : found->second)
        {
            AddBrick(brick);
        }
        return true;
    }
    bool SaveModels(BRIK::ModelSaveResult*&, uint32_t&, bool) override { return false; }
    // Answers the scripted bytes, whatever bricks the scene holds. The pointer leads into saved
    // and is good until a case changes it, so FreeSaveResults has nothing to free.
    bool Save(const uint8_t*& bytes, uint32_t& size, bool) override
    {
        mCounts->calls.push_back("Scene.Save");
        if (!saved.has_value())
        {
            return false;
        }
        bytes = reinterpret_cast<const uint8_t*>(saved->data());
        size = static_cast<uint32_t>(saved->size());
        return true;
    }
    void FreeSaveResults() override {}
    void Remove(BRIK::QVBrickList* bricks) override
    {
        mCounts->calls.push_back("Scene.Remove");
        // Walks a copy, since the caller may pass the list from GetBricks. That is mBricks itself,
        // and removing from it while walking it would invalidate the loop.
        for (BRIK::QVBrick* brick : std::vector(static_cast<BrickList*>(bricks)->Bricks()))
        {
            mBricks->RemoveBrick(brick);
        }
    }
    // Leaves no entry in calls, unlike Remove and RemoveAllBricks.
    void RemoveBrick(BRIK::QVBrick* brick) override { mBricks->RemoveBrick(brick); }
    void RemoveAllBricks() override
    {
        mCounts->calls.push_back("Scene.RemoveAllBricks");
        mBricks->RemoveAllBricks();
    }
    void RayPick(const BRIK::Vector3&, const BRIK::Vector3&, BRIK::QVPartList*) override {}
    // Does no geometry: it notes the five points and replaces the contents of result with picks,
    // whatever frustum was asked.
    void FrustumPick(const BRIK::Vector3& apex, const BRIK::Vector3& c1, const BRIK::Vector3& c2,
                     const BRIK::Vector3& c3, const BRIK::Vector3& c4, BRIK::QVPartList* result) override
    {
        mCounts->frustums.push_back({apex, c1, c2, c3, c4});
        result->RemoveAllParts();
        for (const auto& [brick, part] : picks)
        {
            result->AddPart(brick, part);
        }
    }
    inline void PickupBricks(BRIK::QVBrickList* bricks, BRIK::QVBrick* grabBrick, uint32_t partIndex,
                             uint32_t boneIndex, const BRIK::Vector3& grabPoint) override;
    // The first argument is not read. out becomes a new state that the caller must release, or
    // null with undoStates off.
    void CreateSnapShot(BRIK::QVSnapShot*, BRIK::QVSnapShot*& out) override
    {
        mCounts->calls.push_back("Scene.CreateSnapShot");
        out = NewUndoState(*mCounts);
    }
    // Notes the state's number and changes no brick or group in the scene. A null state still
    // shows in calls but adds nothing to restoredStates.
    void RestoreSnapShot(BRIK::QVSnapShot* state) override
    {
        mCounts->calls.push_back("Scene.RestoreSnapShot");
        if (state != nullptr)
        {
            mCounts->restoredStates.push_back(static_cast<SnapShot*>(state)->number);
        }
    }
    // Puts the same brick objects back, so their groups, materials and user values are still
    // there; Remove does not touch them. The caller's list has to have kept the bricks alive in
    // the meantime. On a refusal no brick is added.
    bool UndoRemove(BRIK::QVBrickList* bricks) override
    {
        mCounts->calls.push_back("Scene.UndoRemove");
        if (!mCounts->undoRemoveSucceeds)
        {
            return false;
        }
        for (BRIK::QVBrick* brick : static_cast<BrickList*>(bricks)->Bricks())
        {
            mBricks->AddBrick(brick);
        }
        return true;
    }
    bool UndoRemoveBrick(BRIK::QVBrick*) override { return false; }
    // Adds the brick itself first and then its entry in joined, without clearing result. Joins are
    // not followed further and hold in one direction: with joined[a] = {b} and joined[b] = {c},
    // asking for a gives a, b.
    void GetConnectedBricks(BRIK::QVBrick* brick, BRIK::QVBrickList* result) override
    {
        result->AddBrick(brick);
        const auto found = joined.find(brick);
        for (BRIK::QVBrick* other : found != joined.end() ? found->second : std::vector<BRIK::QVBrick*>{})
        {
            result->AddBrick(other);
        }
    }
    void GetBoundingBox(BRIK::BoundingBox& out) override { out = mCounts->sceneBox; }
    void* GetPhysicsWorld() override { return nullptr; }
    BRIK::QVSceneDebugInfo* GetDebugInfo() override { return nullptr; }
    // The reference from new stays with mGroups and the caller gets another, which it must
    // release. Parts given here leave their former groups and hold a reference each, so a new
    // group with three parts has a count of five: one for the scene, three for the parts, one for
    // the caller.
    BRIK::QVBrickGroup* CreateBrickGroup(BRIK::QVBrickGroup* parent, BRIK::QVPartList* parts) override
    {
        mCounts->calls.push_back("Scene.CreateBrickGroup");
        auto* group = new Group(static_cast<Group*>(parent));
        if (parts != nullptr)
        {
            group->AddParts(parts, nullptr, nullptr);
        }
        mGroups.push_back(group);
        return BRIK::AddRefFor<BRIK::QVBrickGroup>(group);
    }
    void RemoveBrickGroup(BRIK::QVBrickGroup* group) override
    {
        mCounts->calls.push_back("Scene.RemoveBrickGroup");
        const auto found = std::find(mGroups.begin(), mGroups.end(), group);
        if (found == mGroups.end())
        {
            return;
        }
        // The order matters to the listener: it sees the group already out of the scene's groups
        // but still alive, because the scene's reference is dropped after the call. The group's
        // parts and parent are left as they are.
        mGroups.erase(found);
        GroupsRemoved({group});
        group->Release();
    }
    // Takes a group back after RemoveBrickGroup and gives the scene a reference to it again. The
    // parent and the parts passed in are not read, since removal left the group's own in place. A
    // group the scene already has gains no second reference.
    void SetBrickGroup(BRIK::QVBrickGroup* group, BRIK::QVBrickGroup*, BRIK::QVPartList*,
                       BRIK::QVBrickGroupList*) override
    {
        mCounts->calls.push_back("Scene.SetBrickGroup");
        if (group != nullptr && std::find(mGroups.begin(), mGroups.end(), group) == mGroups.end())
        {
            group->AddRef();
            mGroups.push_back(static_cast<Group*>(group));
        }
    }
    // Answers the groups without a parent; those below are reached through GetChildGroups.
    // GetParent hands out a reference, which is why the branch for a nested group has to release
    // it.
    void GetBrickGroups(BRIK::QVBrickGroupList* result) override
    {
        result->RemoveAllGroups();
        for (Group* group : mGroups)
        {
            BRIK::QVBrickGroup* parent = group->GetParent();
            if (parent == nullptr)
            {
                result->AddGroup(group);
            }
            else
            {
                parent->Release();
            }
        }
    }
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
        mCounts->calls.push_back(system != nullptr ? "Scene.SetAttachedSystem"
                                                   : "Scene.SetAttachedSystem(null)");
        mCounts->attachedSystem = system;
    }
    void* GetAttachedSystem() override { return mCounts->attachedSystem; }

    // For a case: a new brick of the given data placed in the scene (the scene holds it).
    SceneBrick* AddBrick(const Brick& brick)
    {
        auto* placed = new SceneBrick(brick);
        mBricks->AddBrick(placed);
        // The list now holds the brick, so the returned pointer is lent: it is good while the
        // brick stays in the scene or somebody else has a reference.
        placed->Release();
        return placed;
    }
    void Place(BRIK::QVBrick* brick) { mBricks->AddBrick(brick); }
    bool Holds(const BRIK::QVBrick* brick) const { return mBricks->Contains(brick); }
    // Tells the listener that the groups went, as the library does when it removes them.
    void GroupsRemoved(const std::vector<BRIK::QVBrickGroup*>& groups)
    {
        if (mCounts->listener == nullptr)
        {
            return;
        }
        // The lists live for the length of the call. A listener that wants to keep a list or a
        // group has to add its own reference, because both lists are released right afterwards.
        auto* removed = new GroupList();
        auto* none = new GroupList();
        for (BRIK::QVBrickGroup* group : groups)
        {
            removed->AddGroup(group);
        }
        mCounts->listener->OnGroupsChanged(none, none, none, removed);
        none->Release();
        removed->Release();
    }
    void SetClickStick(ClickStick* clickStick) { mClickStick = clickStick; }
    size_t GroupCount() const { return mGroups.size(); }

    // The model files Load takes, the bytes Save answers (none: it fails), the parts FrustumPick answers
    // (the scene's own bricks) and the bricks joined to a brick.
    std::map<std::string, Model> loadable;
    std::optional<std::string> saved;
    // Plain pointers, as in joined: the case must keep these bricks alive, for instance by leaving
    // them in the scene, until the last query that answers them.
    std::vector<std::pair<BRIK::QVBrick*, uint32_t>> picks;
    std::map<BRIK::QVBrick*, std::vector<BRIK::QVBrick*>> joined;
    // What PickupBricks was handed last.
    BRIK::QVBrick* pickedUpBy = nullptr;
    uint32_t pickedUpPart = 0;
    BRIK::Vector3 pickedUpAt{0.0f, 0.0f, 0.0f};

private:
    std::shared_ptr<Counts> mCounts;
    BrickList* mBricks;
    std::vector<Group*> mGroups;
    ClickStick* mClickStick = nullptr;
};

// The database's one click stick: holds content (its own references), answers the insert test through the
// case's script, inserts into the scene (a copy stays with repeat on) and notes what it is told.
class ClickStick : public Counted<BRIK::QVClickStick>
{
public:
    explicit ClickStick(std::shared_ptr<Counts> counts)
        : mCounts(std::move(counts)), mContent(new BrickList())
    {
    }
    ~ClickStick() override { mContent->Release(); }

    // Rebuilds scene bricks from the module's views. Materials and bone matrices are copied; part
    // design numbers and bone boxes are not carried over, so GetPartDesignID answers 0 on these
    // bricks. A null or empty module leaves the click stick empty and gives false.
    bool SetContent(BRIK::QVModule* module, bool, BRIK::QVBrickList*, BRIK::QVBrickList*) override
    {
        mCounts->calls.push_back("ClickStick.SetContent(module)");
        Empty();
        for (uint32_t i = 0; module != nullptr && i < module->GetNumberOfBricks(); ++i)
        {
            // The module lends its bricks, parts and bones, so none of them is released here. The
            // SceneBrick made below is owned and does need its Release.
            BRIK::QVModuleBrick* stored = module->GetBrick(i);
            Brick brick{stored->GetDesignID(), {}};
            for (uint32_t p = 0; p < stored->GetNumberOfParts(); ++p)
            {
                BRIK::QVModulePart* part = stored->GetPart(p);
                Part made;
                for (uint32_t m = 0; m < part->GetNumberOfMaterials(); ++m)
                {
                    made.materials.push_back(part->GetMaterial(m));
                }
                for (uint32_t b = 0; b < part->GetNumberOfBones(); ++b)
                {
                    made.bones.push_back(*part->GetBone(b)->GetTransformation());
                }
                brick.parts.push_back(made);
            }
            auto* held = new SceneBrick(brick);
            mContent->AddBrick(held);
            held->Release();
        }
        return mContent->GetNumberOfBricks() > 0;
    }
    // A brick and a list are held as copies, as the library holds them.
    bool SetContent(BRIK::QVBrick* brick, bool) override
    {
        mCounts->calls.push_back("ClickStick.SetContent(brick)");
        Empty();
        if (brick != nullptr)
        {
            BRIK::QVBrick* copy = brick->Clone();
            mContent->AddBrick(copy);
            copy->Release();
        }
        return brick != nullptr;
    }
    bool SetContent(BRIK::QVBrickList* bricks, bool, BRIK::QVBrickList*) override
    {
        mCounts->calls.push_back("ClickStick.SetContent(list)");
        Empty();
        if (bricks != nullptr)
        {
            bricks->CloneBricks(mContent);
        }
        return mContent->GetNumberOfBricks() > 0;
    }
    // A new list with the same bricks, not copies of them, so a caller can empty it without
    // emptying the click stick. The caller has to release it.
    BRIK::QVBrickList* GetContent() override { return mContent->Clone(); }
    uint32_t GetNumberOfBricks() override { return mContent->GetNumberOfBricks(); }
    // Notes the ray before testing it, so refused rays are in insertRays too. The answer is kept
    // in mAccepted, and GetConnectedBricks gives null unless the latest test was accepted and the
    // content has not been emptied since.
    bool CanInsert(const BRIK::Vector3* origin, const BRIK::Vector3* direction) override
    {
        mCounts->insertRays.emplace_back(*origin, *direction);
        mAccepted = mCounts->canInsert && mCounts->canInsert(*origin, *direction);
        return mAccepted;
    }
    void GetTransformation(BRIK::Matrix3D*) override {}
    BRIK::QVBrickList* GetConnectedBricks() override
    {
        if (!mAccepted)
        {
            return nullptr;
        }
        auto* bricks = new BrickList();
        for (BRIK::QVBrick* brick : connecting)
        {
            bricks->AddBrick(brick);
        }
        return bricks;
    }
    // Puts the held bricks themselves into the scene and then replaces the content, with copies or
    // with nothing. A failed insert leaves the content as it was and sets out, when given, to
    // null.
    bool Insert(BRIK::QVSnapShot** out) override
    {
        mCounts->calls.push_back("ClickStick.Insert");
        if (out != nullptr)
        {
            *out = nullptr;
        }
        // Success depends on the script and on a linked scene, not on the answer of the last
        // CanInsert.
        if (!mCounts->insertSucceeds || mScene == nullptr)
        {
            return false;
        }
        // Read before mPickedUp is cleared below: a state is made for bricks taken up by Hold, not
        // for content given through SetContent.
        if (out != nullptr && mPickedUp)
        {
            *out = NewUndoState(*mCounts);
        }
        // Picked-up bricks that are still in the scene's list are not added twice; bricks that
        // came through SetContent enter the scene here.
        for (BRIK::QVBrick* brick : mContent->Bricks())
        {
            mScene->Place(brick);
        }
        auto* copies = new BrickList();
        // The copies are cloned from the old content, so they are made before it is released. The
        // placed bricks live on through the scene's references. With repeat off the new list stays
        // empty and IsActive answers false.
        if (mCounts->repeat)
        {
            mContent->CloneBricks(copies);
        }
        mContent->Release();
        mContent = copies;
        mPickedUp = false;
        return true;
    }
    void Clear() override
    {
        mCounts->calls.push_back("ClickStick.Clear");
        Empty();
    }
    bool IsActive() override { return mContent->GetNumberOfBricks() > 0; }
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
    void Rotate(uint32_t kind) override
    {
        mCounts->calls.push_back("ClickStick.Rotate(" + std::to_string(kind) + ")");
    }
    void Translate(uint32_t mode) override
    {
        mCounts->calls.push_back("ClickStick.Translate(" + std::to_string(mode) + ")");
    }
    void* GetPhysicsWorld() override { return nullptr; }
    void SetPlacementMode(int32_t) override {}
    int32_t GetPlacementMode() override { return 0; }

    // Picked-up bricks are held themselves: they stay the scene's.
    void Hold(BRIK::QVBrickList* bricks)
    {
        Empty();
        // Set after Empty, which clears it.
        mPickedUp = true;
        for (BRIK::QVBrick* brick : static_cast<BrickList*>(bricks)->Bricks())
        {
            mContent->AddBrick(brick);
        }
    }
    bool Holds(const BRIK::QVBrick* brick) const { return mContent->Contains(brick); }
    void SetScene(Scene* scene) { mScene = scene; }

    // The scene bricks GetConnectedBricks answers after an accepted test.
    std::vector<BRIK::QVBrick*> connecting;

private:
    // Drops the accepted test along with the content, so GetConnectedBricks cannot answer for
    // bricks that are no longer held.
    void Empty()
    {
        mContent->RemoveAllBricks();
        mAccepted = false;
        mPickedUp = false;
    }

    std::shared_ptr<Counts> mCounts;
    BrickList* mContent;
    // Not counted. It is null until Database links the two and again once the database is gone,
    // and Insert fails while it is.
    Scene* mScene = nullptr;
    bool mAccepted = false;
    bool mPickedUp = false;
};

// The bricks stay in the scene's list while the click stick holds them too, so the scene's brick
// count does not drop. The bone index is not noted. Defined here because it calls a method of
// ClickStick.
inline void Scene::PickupBricks(BRIK::QVBrickList* bricks, BRIK::QVBrick* grabBrick, uint32_t partIndex,
                                uint32_t, const BRIK::Vector3& grabPoint)
{
    mCounts->calls.push_back("Scene.PickupBricks");
    pickedUpBy = grabBrick;
    pickedUpPart = partIndex;
    pickedUpAt = grabPoint;
    if (mClickStick != nullptr)
    {
        mClickStick->Hold(bricks);
    }
}

// The database's one hinge manipulator: a joint of the case's kind at a place, turning between two angles;
// its reference direction turns with it in the x-z plane.
class HingeManipulator : public Counted<BRIK::QVHingeManipulator>
{
public:
    // The default argument gives a manipulator made without a Database a Counts of its own.
    explicit HingeManipulator(std::shared_ptr<Counts> counts = std::make_shared<Counts>())
        : mCounts(std::move(counts))
    {
    }

    // Notes the brick and part without searching them for a joint; the scripted type decides the
    // answer. No reference is taken on the brick.
    bool SetActivePart(BRIK::QVBrick* brick, uint32_t part, uint32_t) override
    {
        mCounts->calls.push_back("Hinge.SetActivePart");
        activeBrick = brick;
        activePart = part;
        return type != kNoHinge;
    }
    // Leaves the joint's fields alone, so a case that wants a different joint after this call has
    // to set them itself.
    bool Next() override
    {
        mCounts->calls.push_back("Hinge.Next");
        return hasNext;
    }
    int32_t GetHingeType() override { return type; }
    // Any output may be null and is then skipped. Without a joint it fails before writing to them.
    // The reference direction is computed from angle, in radians, and not from axis: angle 0 gives
    // (1, 0, 0).
    bool GetHingeLocation(BRIK::Vector3* position, BRIK::Vector3* axisOut, BRIK::Vector3* reference) override
    {
        if (type == kNoHinge)
        {
            return false;
        }
        if (position != nullptr)
        {
            *position = location;
        }
        if (axisOut != nullptr)
        {
            *axisOut = axis;
        }
        if (reference != nullptr)
        {
            *reference = BRIK::Vector3(std::cos(angle), 0.0f, std::sin(angle));
        }
        return true;
    }
    // A turn that would pass a limit is refused whole, not cut short. With limits 0 and 1.5 and
    // angle 1.0, a turn of 1.0 fails and leaves 1.0, while 0.5 reaches 1.5 and succeeds, since the
    // limits themselves are allowed. Refused amounts are in turns as well.
    bool ChangeRotation(float amount, const BRIK::Vector3*) override
    {
        turns.push_back(amount);
        if (type == kNoHinge || angle + amount < lowest || angle + amount > highest)
        {
            return false;
        }
        angle += amount;
        return true;
    }
    void StoreTransforms() override { mCounts->calls.push_back("Hinge.StoreTransforms"); }
    void CreateSnapShot(BRIK::QVSnapShot** out) override
    {
        mCounts->calls.push_back("Hinge.CreateSnapShot");
        if (out != nullptr)
        {
            *out = NewUndoState(*mCounts);
        }
    }

    // The case's joint: kind, place, axis, turn and its limits; what it was asked.
    int32_t type = kNoHinge;
    bool hasNext = false;
    BRIK::Vector3 location{0.0f, 0.0f, 0.0f};
    BRIK::Vector3 axis{0.0f, 1.0f, 0.0f};
    float angle = 0.0f;
    // Both limits start at 0, so with the starting angle any turn other than 0 is refused until a
    // case widens them.
    float lowest = 0.0f;
    float highest = 0.0f;
    std::vector<float> turns;
    BRIK::QVBrick* activeBrick = nullptr;
    uint32_t activePart = 0;

private:
    std::shared_ptr<Counts> mCounts;
};

// The database: LoadModule answers the model given for the exact bytes, null for any other bytes;
// CreateBrick answers a new brick of a design the case added.
class Database : public Counted<BRIK::QVDBS>
{
public:
    Database(std::map<std::string, Model> models, std::shared_ptr<Counts> counts)
        : mModels(std::move(models)), mCounts(std::move(counts)), mScene(new Scene(mCounts)),
          mClickStick(new ClickStick(mCounts)), mHingeManipulator(new HingeManipulator(mCounts))
    {
        // The scene and the click stick need each other for PickupBricks and Insert, so they are
        // linked once both exist. The links are plain pointers; counted ones would keep the pair
        // alive for good.
        mScene->SetClickStick(mClickStick);
        mClickStick->SetScene(mScene);
    }
    ~Database() override
    {
        mHingeManipulator->Release();
        // The links are cut before the releases. A caller may still hold the click stick or the
        // scene after the database has gone, and it must not reach the destroyed partner through
        // an old pointer.
        mClickStick->SetScene(nullptr);
        mScene->SetClickStick(nullptr);
        mClickStick->Release();
        mScene->Release();
        ++mCounts->databasesReleased;
    }

    // A model LoadModule answers from now on for the bytes.
    void AddModule(const std::string& bytes, Model model) { mModels[bytes] = std::move(model); }
    // The key is built with the size, so zero bytes inside the data count as part of it. Unknown
    // bytes give null and are not counted as loaded. The module copies what it needs, so a later
    // AddModule for the same bytes does not change one already handed out.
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
    BRIK::QVPartList* CreatePartList() override { return new PartList(); }
    BRIK::QVBrickGroupList* CreateBrickGroupList() override { return new GroupList(); }
    // The brick gets its own copy of the design, so setting its materials does not alter the next
    // one made. It is not in the scene until something places it, and the caller holds its one
    // reference. A design that was not added gives null.
    BRIK::QVBrick* CreateBrick(uint32_t design) override
    {
        const auto found = mDesigns.find(design);
        return found != mDesigns.end() ? new SceneBrick(found->second) : nullptr;
    }
    BRIK::QVBrickList* LoadBrickList(const char*, uint32_t, BRIK::QVBrickList*) override { return nullptr; }
    BRIK::QVBrickList* LoadBrickListFromPAXML(const char*, uint32_t, BRIK::QVBrickList*) override
    {
        return nullptr;
    }
    // The same object on each call, with a reference the caller must release; GetScene and
    // GetHingeManipulator work alike.
    BRIK::QVClickStick* GetClickStick() override { return BRIK::AddRefFor(mClickStick); }
    BRIK::QVScene* GetScene() override { return BRIK::AddRefFor(mScene); }
    BRIK::QVHingeManipulator* GetHingeManipulator() override { return BRIK::AddRefFor(mHingeManipulator); }
    BRIK::QVHingeAlignManipulator* GetHingeAlignManipulator() override { return nullptr; }
    void SetSubstitutionCandidates(BRIK::QVBrickList*) override {}
    void AddSubstitutionCandidate(BRIK::QVBrick*) override {}
    BRIK::QVMultiSubstitutions* CreateMultiSubstitutions() override { return nullptr; }
    bool FindMultiSubstitutions(BRIK::QVScene*, BRIK::QVMultiSubstitutions*) override { return false; }
    bool FindSubstitutions(BRIK::QVBrick*, BRIK::QVConstBrickList*) override { return false; }
    BRIK::QVBehavior* CreateBehavior(const char16_t* name) override
    {
        return new Behavior(name != nullptr ? name : u"");
    }

    // The bricks CreateBrick makes of a design.
    void AddDesign(const Brick& brick) { mDesigns[brick.designID] = brick; }

    // The database's own objects, for a case to script and to read their reference counts.
    const Scene& GetOwnScene() const { return *mScene; }
    const ClickStick& GetOwnClickStick() const { return *mClickStick; }
    const HingeManipulator& GetOwnHingeManipulator() const { return *mHingeManipulator; }
    // Adds no reference, so References() on the scene reads 1 when nobody but the database holds
    // it. The same goes for the other two accessors below.
    Scene& OwnScene() { return *mScene; }
    ClickStick& OwnClickStick() { return *mClickStick; }
    HingeManipulator& OwnHingeManipulator() { return *mHingeManipulator; }

private:
    std::map<std::string, Model> mModels;
    std::map<uint32_t, Brick> mDesigns;
    // Must stay declared before the three pointers below: the constructor moves its parameter into
    // this member and then passes the member on to the objects it makes.
    std::shared_ptr<Counts> mCounts;
    Scene* mScene;
    ClickStick* mClickStick;
    HingeManipulator* mHingeManipulator;
};

// ---- end of the bridge's block ----

} // namespace FakeBrickLibrary
