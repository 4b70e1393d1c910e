/*
 * Fakes the brick library for tests with objects that share one script. A case fills the script
 * and builds a Database on it, which creates the scene, click stick and hinge manipulator and
 * passes the script on to whatever it makes later. Library operations pass through Script::Call,
 * which notes the name, may throw, and tells the method whether to refuse. The objects follow the
 * library's reference counting and raise or lower the script's live count as they come and go, so
 * a leaked reference shows as a count that stays too high.
 */
#pragma once

// A brick library whose every operation notes itself ("Scene.Load", "BrickList.GetBrick", ...) in one log and
// answers as a case scripts it: an operation may raise an error or refuse (answer none or false), the scene
// holds the bricks its last load gave it, and the scene's debug geometry is the case's. Every object counts
// itself alive, so a case can fail when its subject keeps a reference. Header only; its user links the brick
// library's public layer for the interfaces.
#include "bricklib/BoundingBox.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/QVBrick.h"
#include "bricklib/QVBrickList.h"
#include "bricklib/QVClickStick.h"
#include "bricklib/QVDBS.h"
#include "bricklib/QVHingeManipulator.h"
#include "bricklib/QVPartList.h"
#include "bricklib/QVScene.h"
#include "bricklib/QVSceneDebugInfo.h"
#include "bricklib/Vector3.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace RecordingBrickLibrary
{

// What a case scripts and reads back.
struct Script
{
    // Every operation called, in order.
    std::vector<std::string> calls;
    // Operations that raise an error, and those that answer none or false.
    std::set<std::string> raises;
    // Names must match the noted text exactly, including a number where the operation adds one, as
    // in "DBS.CreateBrick 10". Refusing has an effect only where the method uses the result of
    // Call; elsewhere the call is just noted.
    std::set<std::string> refuses;
    // The bricks a scene load places, of this design with this many parts each.
    uint32_t bricksPerLoad = 3;
    // Bricks read this when asked and not when made, so changing it in the middle of a case
    // changes the bricks that already exist.
    uint32_t designID = 10;
    uint32_t partsPerBrick = 1;
    // What the click stick carries and the scene bricks it would join (not counted: the case holds them).
    std::vector<BRIK::QVBrick*> carried;
    // Plain pointers without a reference: the bricks must stay alive while they are listed here. A
    // list built from them takes references of its own.
    std::vector<BRIK::QVBrick*> connecting;
    // The box around the scene's bricks, and the click stick's placing height.
    BRIK::BoundingBox sceneBounds;
    // Written by the click stick's SetGridHeight and read by its getter, so a case can preset it
    // or check what its subject set.
    float gridHeight = 0.0f;
    // The scene's debug geometry.
    std::vector<BRIK::PhysicsSceneDebugInfo::Point> points;
    std::vector<BRIK::PhysicsSceneDebugInfo::Line> lines;
    std::vector<BRIK::PhysicsSceneDebugInfo::Triangle> triangles;
    // Objects alive now, of every kind.
    int live = 0;

    // Notes the call; raises the scripted error; false when the operation is to refuse.
    bool Call(const std::string& operation)
    {
        // Noted before the throw, so an operation that raises still appears in the log. A name in
        // both sets raises, since that is tested first.
        calls.push_back(operation);
        if (raises.count(operation) != 0)
        {
            throw std::runtime_error(operation + " raised");
        }
        return refuses.count(operation) == 0;
    }
    // The calls noted since the mark, for a case that reads one step.
    std::vector<std::string> Since(size_t mark) const
    {
        // The mark is the size of calls taken earlier and must not exceed the present size. With
        // five calls noted and a mark of 3, the last two come back; a mark equal to the size gives
        // an empty list.
        return std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(mark), calls.end());
    }
};
using ScriptPtr = std::shared_ptr<Script>;

// One reference count per object, starting at the caller's one (none for a debug view, as the library
// hands those out); the last release deletes the object.
template <class Interface> class Counted : public Interface
{
public:
    // An object made with the default count belongs to whoever made it, and one Release without
    // any AddRef deletes it.
    explicit Counted(ScriptPtr script, int32_t count = 1) : mScript(std::move(script)), mCount(count)
    {
        ++mScript->live;
    }
    // The script pointer is a member, destroyed only after this body has run, so the script is
    // still there for the decrement even if this object was its last holder.
    ~Counted() override { --mScript->live; }
    // A copied object would lower live on destruction without having raised it, and would start
    // with another object's reference count.
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int32_t AddRef() const override { return ++mCount; }
    int32_t Release() const override
    {
        // The result is kept in a local because the member is gone once the object has deleted
        // itself. The test includes values below zero because a debug view starts at 0, and a bare
        // Release takes it to -1.
        const int32_t left = --mCount;
        if (left <= 0)
        {
            delete this;
        }
        return left;
    }

protected:
    bool Call(const std::string& operation) const { return mScript->Call(operation); }
    const ScriptPtr& GetScript() const { return mScript; }

private:
    ScriptPtr mScript;
    // Mutable because the interface declares AddRef and Release const. It is a plain integer, so
    // an object's references must be taken and dropped on one thread.
    mutable int32_t mCount;
};

// Bricks of one script all give the same scripted or fixed answers, whatever part, bone or surface
// is asked for. Only their address and user pointer tell them apart, and the material and
// decoration setters store nothing.
class Brick : public Counted<BRIK::QVBrick>
{
public:
    explicit Brick(ScriptPtr script) : Counted(std::move(script)) {}

    uint32_t GetNumberOfParts() override
    {
        // A refused count reads as zero, so a subject that loops over parts sees an empty brick.
        return Call("Brick.GetNumberOfParts") ? GetScript()->partsPerBrick : 0;
    }
    uint32_t GetNumberOfBones(uint32_t) override { return Call("Brick.GetNumberOfBones") ? 1 : 0; }
    uint32_t GetNumberOfSurfaces(uint32_t) override { return Call("Brick.GetNumberOfSurfaces") ? 1 : 0; }
    uint32_t GetDesignID() override { return Call("Brick.GetDesignID") ? GetScript()->designID : 0; }
    uint32_t GetPartDesignID(uint32_t) override
    {
        return Call("Brick.GetPartDesignID") ? GetScript()->designID : 0;
    }
    uint32_t GetMaterial(uint32_t, uint32_t) override { return Call("Brick.GetMaterial") ? 21 : 0; }
    // The answer is zero either way; the call is there to be noted and to raise when scripted.
    uint32_t GetDecoration(uint32_t, uint32_t) override { return Call("Brick.GetDecoration") ? 0 : 0; }
    void GetTransformation(uint32_t, uint32_t, BRIK::Matrix3D& out) override
    {
        Call("Brick.GetTransformation");
        // The default matrix is written even when the operation is refused; only a scripted error
        // leaves the output untouched.
        out = BRIK::Matrix3D();
    }
    void GetBoundingBox(uint32_t, uint32_t, BRIK::BoundingBox&) override { Call("Brick.GetBoundingBox"); }
    const char16_t* GetAnnotation(const char16_t*) override
    {
        return Call("Brick.GetAnnotation") ? u"" : nullptr;
    }
    int32_t SetMaterial(uint32_t, uint32_t, uint32_t) override
    {
        Call("Brick.SetMaterial");
        return 0;
    }
    void SetDecoration(uint32_t, uint32_t, uint32_t) override { Call("Brick.SetDecoration"); }
    void CopyMaterialsAndDecorations(BRIK::QVBrick*) override { Call("Brick.CopyMaterialsAndDecorations"); }
    BRIK::QVBrickGroup* GetPartGroup(uint32_t) override
    {
        Call("Brick.GetPartGroup");
        return nullptr;
    }
    void SetPartGroup(uint32_t, BRIK::QVBrickGroup*) override { Call("Brick.SetPartGroup"); }
    // The clone is a new object whose single reference belongs to the caller. It shares the script
    // but starts without the user pointer.
    BRIK::QVBrick* Clone() override { return Call("Brick.Clone") ? new Brick(GetScript()) : nullptr; }
    void* GetUser() override
    {
        Call("Brick.GetUser");
        return mUser;
    }
    void SetUser(void* user) override
    {
        Call("Brick.SetUser");
        mUser = user;
    }

private:
    // Stored and handed back as it is; the brick neither owns nor frees it.
    void* mUser = nullptr;
};

// Holds its bricks' references.
class BrickList : public Counted<BRIK::QVBrickList>
{
public:
    explicit BrickList(ScriptPtr script) : Counted(std::move(script)) {}
    // Drops the list's references, so bricks that nobody else holds are deleted with the list.
    ~BrickList() override { Clear(); }

    void AddBrick(BRIK::QVBrick* brick) override
    {
        Call("BrickList.AddBrick");
        Add(brick);
    }
    void RemoveBrick(BRIK::QVBrick* brick) override
    {
        Call("BrickList.RemoveBrick");
        // A brick that is not in the list changes nothing, though the call has been noted.
        const auto found = std::find(mBricks.begin(), mBricks.end(), brick);
        if (found != mBricks.end())
        {
            (*found)->Release();
            mBricks.erase(found);
        }
    }
    void RemoveAllBricks() override
    {
        Call("BrickList.RemoveAllBricks");
        Clear();
    }
    uint32_t GetNumberOfBricks() override
    {
        Call("BrickList.GetNumberOfBricks");
        return static_cast<uint32_t>(mBricks.size());
    }
    // An index past the bricks raises, as the library's does.
    BRIK::QVBrick* GetBrick(uint32_t index) override
    {
        // The result is ignored, so refusing this has no effect. A scripted error arrives as a
        // runtime_error and a bad index as an out_of_range, which lets a case tell the two apart.
        Call("BrickList.GetBrick");
        if (index >= mBricks.size())
        {
            throw std::out_of_range("BrickList.GetBrick past the end");
        }
        return BRIK::AddRefFor(mBricks[index]);
    }
    // Defined below PartList, because the body needs that class to be complete.
    BRIK::QVPartList* AsPartList() override;
    BRIK::QVBrickList* Clone() override
    {
        if (!Call("BrickList.Clone"))
        {
            return nullptr;
        }
        // The copy holds the same brick objects, not clones of them. Filling it through Add keeps
        // "BrickList.AddBrick" out of the log.
        auto* copy = new BrickList(GetScript());
        for (BRIK::QVBrick* brick : mBricks)
        {
            copy->Add(brick);
        }
        return copy;
    }
    void CloneBricks(BRIK::QVBrickList*) override { Call("BrickList.CloneBricks"); }

    // For the scene and a case: changes the list without noting a call.
    void Add(BRIK::QVBrick* brick)
    {
        // Null and repeated bricks are ignored, so a brick added twice has one entry and one
        // reference, matching the single Release on removal.
        if (brick != nullptr && std::find(mBricks.begin(), mBricks.end(), brick) == mBricks.end())
        {
            brick->AddRef();
            mBricks.push_back(brick);
        }
    }
    void Clear()
    {
        for (BRIK::QVBrick* brick : mBricks)
        {
            brick->Release();
        }
        mBricks.clear();
    }
    // The pointers come without references and are good only while the list, or someone else,
    // holds the bricks.
    const std::vector<BRIK::QVBrick*>& Bricks() const { return mBricks; }

private:
    std::vector<BRIK::QVBrick*> mBricks;
};

// Keeps brick and part pairs in the order they were added. Unlike the brick list it accepts
// repeats, so one brick can appear with several parts or with the same part twice.
class PartList : public Counted<BRIK::QVPartList>
{
public:
    explicit PartList(ScriptPtr script) : Counted(std::move(script)) {}
    ~PartList() override { Clear(); }

    void AddBrick(BRIK::QVBrick* brick) override
    {
        Call("PartList.AddBrick");
        // A whole brick becomes one entry for part 0, however many parts the script gives each
        // brick.
        Add(brick, 0);
    }
    void AddPart(BRIK::QVBrick* brick, uint32_t part) override
    {
        Call("PartList.AddPart");
        Add(brick, part);
    }
    void RemovePart(BRIK::QVBrick*, uint32_t) override { Call("PartList.RemovePart"); }
    void RemoveAllParts() override
    {
        Call("PartList.RemoveAllParts");
        Clear();
    }
    void RemoveBrick(BRIK::QVBrick*) override { Call("PartList.RemoveBrick"); }
    uint32_t GetNumberOfParts() override
    {
        Call("PartList.GetNumberOfParts");
        return static_cast<uint32_t>(mEntries.size());
    }
    BRIK::QVBrick* GetPart(uint32_t index, uint32_t& part) override
    {
        Call("PartList.GetPart");
        // Checked before the part number is written, so a bad index leaves the caller's variable
        // as it was.
        if (index >= mEntries.size())
        {
            throw std::out_of_range("PartList.GetPart past the end");
        }
        part = mEntries[index].part;
        return BRIK::AddRefFor(mEntries[index].brick.Get());
    }
    const BRIK::QVPickedPart* GetPickedPart(uint32_t index) override
    {
        Call("PartList.GetPickedPart");
        if (index >= mEntries.size())
        {
            throw std::out_of_range("PartList.GetPickedPart past the end");
        }
        // Points into the list's own storage: adding an entry, clearing the list or releasing it
        // can make the pointer invalid.
        return &mEntries[index];
    }
    BRIK::QVBrickList* AsBrickList() override
    {
        if (!Call("PartList.AsBrickList"))
        {
            return nullptr;
        }
        auto* list = new BrickList(GetScript());
        for (const BRIK::QVPickedPart& entry : mEntries)
        {
            // The brick list drops repeats, so entries (A, 0), (A, 1) and (B, 0) become the two
            // bricks A and B.
            list->Add(entry.brick.Get());
        }
        return list;
    }
    BRIK::QVPartList* Clone() override
    {
        if (!Call("PartList.Clone"))
        {
            return nullptr;
        }
        auto* copy = new PartList(GetScript());
        copy->mEntries = mEntries;
        return copy;
    }

    void Add(BRIK::QVBrick* brick, uint32_t part)
    {
        if (brick != nullptr)
        {
            BRIK::QVPickedPart entry;
            entry.brick = brick;
            entry.part = part;
            mEntries.push_back(entry);
        }
    }
    void Clear() { mEntries.clear(); }

private:
    std::vector<BRIK::QVPickedPart> mEntries;
};

// Gives one entry for part 0 per brick, so converting a part list to bricks and back loses the
// original part numbers.
inline BRIK::QVPartList* BrickList::AsPartList()
{
    if (!Call("BrickList.AsPartList"))
    {
        return nullptr;
    }
    auto* parts = new PartList(GetScript());
    for (BRIK::QVBrick* brick : mBricks)
    {
        parts->Add(brick, 0);
    }
    return parts;
}

// The scene's debug geometry as the case gives it; handed out without a reference, as the library does.
class DebugInfo : public Counted<BRIK::QVSceneDebugInfo>
{
public:
    // Starting at zero means that an AddRef and Release pair, or a Release alone, deletes the
    // view. Until then it counts as alive.
    explicit DebugInfo(ScriptPtr script) : Counted(std::move(script), 0) {}

    // The view's getters are not noted in the log and cannot be refused. They read the script at
    // the time of the call, so later changes to the geometry show through an existing view.
    int32_t GetNumberOfPoints() override { return static_cast<int32_t>(GetScript()->points.size()); }
    // Points into the script's vector, so it is good only until the case changes that vector. The
    // pointer may be null when there are no points, so it is to be read together with the count.
    const BRIK::PhysicsSceneDebugInfo::Point* GetPoints() override { return GetScript()->points.data(); }
    int32_t GetNumberOfLines() override { return static_cast<int32_t>(GetScript()->lines.size()); }
    const BRIK::PhysicsSceneDebugInfo::Line* GetLines() override { return GetScript()->lines.data(); }
    int32_t GetNumberOfTriangles() override { return static_cast<int32_t>(GetScript()->triangles.size()); }
    const BRIK::PhysicsSceneDebugInfo::Triangle* GetTriangles() override
    {
        return GetScript()->triangles.data();
    }
};

// The one scene: a load places the scripted bricks.
class Scene : public Counted<BRIK::QVScene>
{
public:
    // The script is copied and not moved into the base, because the list's initializer still needs
    // it afterwards.
    explicit Scene(ScriptPtr script) : Counted(script), mBricks(new BrickList(script)) {}
    // Gives up only the scene's reference; a caller that obtained the list from GetBricks can keep
    // it beyond the scene.
    ~Scene() override { mBricks->Release(); }

    BRIK::QVBrickList* GetBricks() override
    {
        // This is the scene's own list and not a copy, so a later load or clear changes what the
        // caller sees in it.
        return Call("Scene.GetBricks") ? BRIK::AddRefFor(static_cast<BRIK::QVBrickList*>(mBricks)) : nullptr;
    }
    uint32_t GetNumberOfBricks() override
    {
        Call("Scene.GetNumberOfBricks");
        // Read through Bricks(), so that only the scene's operation is noted and not the list's as
        // well.
        return static_cast<uint32_t>(mBricks->Bricks().size());
    }
    bool LoadEx(const uint8_t*, uint32_t, const BRIK::Matrix3D*, uint64_t, BRIK::QVBrickList*,
                BRIK::QVBrickList*) override
    {
        // Notes the call, and raises if scripted, but the answer is false in every case.
        return Call("Scene.LoadEx") && false;
    }
    bool Load(const uint8_t* bytes, uint32_t size, BRIK::QVBrickList*, BRIK::QVBrickList*) override
    {
        // Call comes first, so a load with null or empty bytes is noted too. A load that fails
        // here leaves the earlier bricks in place.
        if (!Call("Scene.Load") || bytes == nullptr || size == 0)
        {
            return false;
        }
        // A load replaces the earlier bricks: two loads of 3 leave 3 in the scene, not 6. The
        // bytes themselves are not read.
        mBricks->Clear();
        for (uint32_t i = 0; i < GetScript()->bricksPerLoad; ++i)
        {
            auto* brick = new Brick(GetScript());
            mBricks->Add(brick);
            // The new brick starts at 1 and the list raises it to 2; this drops the maker's
            // reference, so the list is the only owner.
            brick->Release();
        }
        return true;
    }
    bool SaveModels(BRIK::ModelSaveResult*&, uint32_t&, bool) override
    {
        return Call("Scene.SaveModels") && false;
    }
    bool Save(const uint8_t*& bytes, uint32_t& size, bool) override
    {
        // Static storage keeps the bytes valid after the call, so FreeSaveResults has nothing to
        // free. A refused save leaves both outputs untouched.
        static const uint8_t saved[] = {'<', '/', '>'};
        if (!Call("Scene.Save"))
        {
            return false;
        }
        bytes = saved;
        size = sizeof(saved);
        return true;
    }
    void FreeSaveResults() override { Call("Scene.FreeSaveResults"); }
    // Noted only: the scene keeps its bricks, and RemoveAllBricks or a new load is what empties
    // the list.
    void Remove(BRIK::QVBrickList*) override { Call("Scene.Remove"); }
    void RemoveBrick(BRIK::QVBrick*) override { Call("Scene.RemoveBrick"); }
    void RemoveAllBricks() override
    {
        Call("Scene.RemoveAllBricks");
        mBricks->Clear();
    }
    void RayPick(const BRIK::Vector3&, const BRIK::Vector3&, BRIK::QVPartList*) override
    {
        // The caller's part list is left as it was, so a pick finds nothing new.
        Call("Scene.RayPick");
    }
    void FrustumPick(const BRIK::Vector3&, const BRIK::Vector3&, const BRIK::Vector3&, const BRIK::Vector3&,
                     const BRIK::Vector3&, BRIK::QVPartList*) override
    {
        Call("Scene.FrustumPick");
    }
    void PickupBricks(BRIK::QVBrickList*, BRIK::QVBrick*, uint32_t, uint32_t, const BRIK::Vector3&) override
    {
        Call("Scene.PickupBricks");
    }
    void CreateSnapShot(BRIK::QVSnapShot*, BRIK::QVSnapShot*& out) override
    {
        Call("Scene.CreateSnapShot");
        // There are no snapshots to give, so the caller gets null whether or not the call is
        // refused.
        out = nullptr;
    }
    void RestoreSnapShot(BRIK::QVSnapShot*) override { Call("Scene.RestoreSnapShot"); }
    bool UndoRemove(BRIK::QVBrickList*) override { return Call("Scene.UndoRemove"); }
    bool UndoRemoveBrick(BRIK::QVBrick*) override { return Call("Scene.UndoRemoveBrick"); }
    void GetConnectedBricks(BRIK::QVBrick*, BRIK::QVBrickList*) override { Call("Scene.GetConnectedBricks"); }
    void GetBoundingBox(BRIK::BoundingBox& out) override
    {
        Call("Scene.GetBoundingBox");
        out = GetScript()->sceneBounds;
    }
    void* GetPhysicsWorld() override
    {
        Call("Scene.GetPhysicsWorld");
        return nullptr;
    }
    BRIK::QVSceneDebugInfo* GetDebugInfo() override
    {
        // Each call makes a new view with no reference on it, so two requests give two objects
        // that each count as alive until released.
        return Call("Scene.GetDebugInfo") ? new DebugInfo(GetScript()) : nullptr;
    }
    BRIK::QVBrickGroup* CreateBrickGroup(BRIK::QVBrickGroup*, BRIK::QVPartList*) override
    {
        Call("Scene.CreateBrickGroup");
        return nullptr;
    }
    void RemoveBrickGroup(BRIK::QVBrickGroup*) override { Call("Scene.RemoveBrickGroup"); }
    void SetBrickGroup(BRIK::QVBrickGroup*, BRIK::QVBrickGroup*, BRIK::QVPartList*,
                       BRIK::QVBrickGroupList*) override
    {
        Call("Scene.SetBrickGroup");
    }
    void GetBrickGroups(BRIK::QVBrickGroupList*) override { Call("Scene.GetBrickGroups"); }
    uint32_t GetNumberOfBehaviors() override
    {
        Call("Scene.GetNumberOfBehaviors");
        return 0;
    }
    BRIK::QVBehavior* GetBehavior(uint32_t) override
    {
        Call("Scene.GetBehavior");
        return nullptr;
    }
    void SetListener(BRIK::QVSceneListener*) override { Call("Scene.SetListener"); }
    void SetEnvironmentSystem(void*) override { Call("Scene.SetEnvironmentSystem"); }
    void* GetEnvironmentSystem() override
    {
        Call("Scene.GetEnvironmentSystem");
        return nullptr;
    }
    void SetAttachedSystem(void*) override { Call("Scene.SetAttachedSystem"); }
    void* GetAttachedSystem() override
    {
        Call("Scene.GetAttachedSystem");
        return nullptr;
    }

private:
    // Holds the one reference the list was made with, given up in the destructor.
    BrickList* mBricks;
};

class ClickStick : public Counted<BRIK::QVClickStick>
{
public:
    explicit ClickStick(ScriptPtr script) : Counted(std::move(script)) {}

    bool SetContent(BRIK::QVModule*, bool, BRIK::QVBrickList*, BRIK::QVBrickList*) override
    {
        // The three overloads are noted under different names, so a case can tell them apart and
        // refuse one without the others. None of them changes the script's carried bricks.
        return Call("ClickStick.SetContent(module)");
    }
    bool SetContent(BRIK::QVBrick*, bool) override { return Call("ClickStick.SetContent(brick)"); }
    bool SetContent(BRIK::QVBrickList*, bool, BRIK::QVBrickList*) override
    {
        return Call("ClickStick.SetContent(list)");
    }
    BRIK::QVBrickList* GetContent() override
    {
        return Call("ClickStick.GetContent") ? Listing(GetScript()->carried) : nullptr;
    }
    uint32_t GetNumberOfBricks() override
    {
        Call("ClickStick.GetNumberOfBricks");
        return 0;
    }
    bool CanInsert(const BRIK::Vector3*, const BRIK::Vector3*) override
    {
        return Call("ClickStick.CanInsert");
    }
    void GetTransformation(BRIK::Matrix3D*) override { Call("ClickStick.GetTransformation"); }
    BRIK::QVBrickList* GetConnectedBricks() override
    {
        return Call("ClickStick.GetConnectedBricks") ? Listing(GetScript()->connecting) : nullptr;
    }
    bool Insert(BRIK::QVSnapShot** out) override
    {
        // Cleared before the call is noted, so the caller has null even when the insert raises.
        if (out != nullptr)
        {
            *out = nullptr;
        }
        return Call("ClickStick.Insert");
    }
    void Clear() override { Call("ClickStick.Clear"); }
    bool IsActive() override { return Call("ClickStick.IsActive"); }
    void GetBoundingBox(BRIK::BoundingBox*) override { Call("ClickStick.GetBoundingBox"); }
    void SetGridHeight(float height) override
    {
        Call("ClickStick.SetGridHeight");
        GetScript()->gridHeight = height;
    }
    float GetGridHeight() override
    {
        Call("ClickStick.GetGridHeight");
        return GetScript()->gridHeight;
    }
    void SetSizeConstraint(const BRIK::Vector3* size) override
    {
        Call("ClickStick.SetSizeConstraint");
        // Null leaves the earlier constraint in force instead of resetting it.
        if (size != nullptr)
        {
            mSize = *size;
        }
    }
    const BRIK::Vector3* GetSizeConstraint() override
    {
        Call("ClickStick.GetSizeConstraint");
        // Points to the stick's own member, so it shows later changes and is good only while the
        // stick is alive.
        return &mSize;
    }
    void SetRepeat(bool repeat) override
    {
        Call("ClickStick.SetRepeat");
        mRepeat = repeat;
    }
    bool GetRepeat() override
    {
        Call("ClickStick.GetRepeat");
        return mRepeat;
    }
    // The step becomes part of the operation's name: a step of 2 is noted as "ClickStick.Rotate
    // 2", and that whole text is what a case must script to make it raise.
    void Rotate(uint32_t step) override { Call("ClickStick.Rotate " + std::to_string(step)); }
    void Translate(uint32_t code) override { Call("ClickStick.Translate " + std::to_string(code)); }
    void* GetPhysicsWorld() override
    {
        Call("ClickStick.GetPhysicsWorld");
        return nullptr;
    }
    void SetPlacementMode(int32_t) override { Call("ClickStick.SetPlacementMode"); }
    int32_t GetPlacementMode() override
    {
        Call("ClickStick.GetPlacementMode");
        return 0;
    }

private:
    // Each request gives a new list whose single reference is the caller's. Null and repeated
    // bricks are dropped by Add, and the others are held until the list goes.
    BrickList* Listing(const std::vector<BRIK::QVBrick*>& bricks) const
    {
        auto* list = new BrickList(GetScript());
        for (BRIK::QVBrick* brick : bricks)
        {
            list->Add(brick);
        }
        return list;
    }

    BRIK::Vector3 mSize{0.0f, 0.0f, 0.0f};
    bool mRepeat = false;
};

// Answers success to each query that is not refused. Next is true on each call, so a subject that
// loops until it turns false needs the case to refuse it or make it raise.
class HingeManipulator : public Counted<BRIK::QVHingeManipulator>
{
public:
    explicit HingeManipulator(ScriptPtr script) : Counted(std::move(script)) {}

    bool SetActivePart(BRIK::QVBrick*, uint32_t, uint32_t) override { return Call("HM.SetActivePart"); }
    bool Next() override { return Call("HM.Next"); }
    int32_t GetHingeType() override { return Call("HM.GetHingeType") ? kHinge : kNoHinge; }
    bool GetHingeLocation(BRIK::Vector3*, BRIK::Vector3*, BRIK::Vector3*) override
    {
        return Call("HM.GetHingeLocation");
    }
    bool ChangeRotation(float, const BRIK::Vector3*) override { return Call("HM.ChangeRotation"); }
    void StoreTransforms() override { Call("HM.StoreTransforms"); }
    void CreateSnapShot(BRIK::QVSnapShot** out) override
    {
        Call("HM.CreateSnapShot");
        // Null is accepted for the output pointer. Here the output is cleared after the call is
        // noted, so a scripted error leaves it untouched, unlike the click stick's Insert.
        if (out != nullptr)
        {
            *out = nullptr;
        }
    }
};

// The database: one scene, click stick and hinge manipulator (a refused getter answers none), new lists, a
// brick for any design, and a model file read as the scripted number of bricks.
class Database : public Counted<BRIK::QVDBS>
{
public:
    // Building one raises live by 5: the database, the scene, the scene's brick list, the click
    // stick and the manipulator. A scene load of 3 bricks takes it to 8.
    explicit Database(ScriptPtr script)
        : Counted(script), mScene(new Scene(script)), mClickStick(new ClickStick(script)),
          mHingeManipulator(new HingeManipulator(script))
    {
    }
    ~Database() override
    {
        // Gives up the database's own references. An object that a subject still holds survives
        // this and keeps live above zero, which is how a case notices it.
        mHingeManipulator->Release();
        mClickStick->Release();
        mScene->Release();
    }

    BRIK::QVBrickList* CreateBrickList() override
    {
        return Call("DBS.CreateBrickList") ? new BrickList(GetScript()) : nullptr;
    }
    BRIK::QVConstBrickList* CreateConstBrickList() override
    {
        Call("DBS.CreateConstBrickList");
        return nullptr;
    }
    BRIK::QVPartList* CreatePartList() override
    {
        return Call("DBS.CreatePartList") ? new PartList(GetScript()) : nullptr;
    }
    BRIK::QVBrickGroupList* CreateBrickGroupList() override
    {
        Call("DBS.CreateBrickGroupList");
        return nullptr;
    }
    BRIK::QVBrick* CreateBrick(uint32_t designID) override
    {
        // With the design in the name, refusing "DBS.CreateBrick 99" affects that design alone.
        // The brick reports the script's design and not the one asked for: made for 99 under the
        // default script, it answers 10.
        return Call("DBS.CreateBrick " + std::to_string(designID)) ? new Brick(GetScript()) : nullptr;
    }
    BRIK::QVBrickList* LoadBrickList(const char* bytes, uint32_t size, BRIK::QVBrickList*) override
    {
        // Null or empty input gives no list, though the call is noted. Other bytes are accepted
        // without being read.
        if (!Call("DBS.LoadBrickList") || bytes == nullptr || size == 0)
        {
            return nullptr;
        }
        // The bricks go into a list of the caller's own and the scene is left alone.
        auto* list = new BrickList(GetScript());
        for (uint32_t i = 0; i < GetScript()->bricksPerLoad; ++i)
        {
            auto* brick = new Brick(GetScript());
            list->Add(brick);
            // Drops the maker's reference, so that releasing the list also deletes its bricks
            // unless someone else holds them.
            brick->Release();
        }
        return list;
    }
    BRIK::QVModule* LoadModule(const char*, uint32_t) override
    {
        Call("DBS.LoadModule");
        return nullptr;
    }
    BRIK::QVBrickList* LoadBrickListFromPAXML(const char*, uint32_t, BRIK::QVBrickList*) override
    {
        Call("DBS.LoadBrickListFromPAXML");
        return nullptr;
    }
    BRIK::QVClickStick* GetClickStick() override
    {
        // Hands out the same click stick each time, so its size constraint and repeat setting last
        // from one request to the next.
        return Call("DBS.GetClickStick") ? BRIK::AddRefFor(static_cast<BRIK::QVClickStick*>(mClickStick))
                                         : nullptr;
    }
    BRIK::QVScene* GetScene() override
    {
        return Call("DBS.GetScene") ? BRIK::AddRefFor(static_cast<BRIK::QVScene*>(mScene)) : nullptr;
    }
    BRIK::QVHingeManipulator* GetHingeManipulator() override
    {
        return Call("DBS.GetHingeManipulator")
                   ? BRIK::AddRefFor(static_cast<BRIK::QVHingeManipulator*>(mHingeManipulator))
                   : nullptr;
    }
    BRIK::QVHingeAlignManipulator* GetHingeAlignManipulator() override
    {
        Call("DBS.GetHingeAlignManipulator");
        return nullptr;
    }
    void SetSubstitutionCandidates(BRIK::QVBrickList*) override { Call("DBS.SetSubstitutionCandidates"); }
    void AddSubstitutionCandidate(BRIK::QVBrick*) override { Call("DBS.AddSubstitutionCandidate"); }
    BRIK::QVMultiSubstitutions* CreateMultiSubstitutions() override
    {
        Call("DBS.CreateMultiSubstitutions");
        return nullptr;
    }
    bool FindMultiSubstitutions(BRIK::QVScene*, BRIK::QVMultiSubstitutions*) override
    {
        // The answer is false whether or not the call is refused, so the caller sees no
        // substitutions found.
        return Call("DBS.FindMultiSubstitutions") && false;
    }
    bool FindSubstitutions(BRIK::QVBrick*, BRIK::QVConstBrickList*) override
    {
        return Call("DBS.FindSubstitutions") && false;
    }
    BRIK::QVBehavior* CreateBehavior(const char16_t*) override
    {
        Call("DBS.CreateBehavior");
        return nullptr;
    }

private:
    // The database holds one reference to each of these three from construction to destruction, so
    // the getters can hand them out without a null check.
    Scene* mScene;
    ClickStick* mClickStick;
    HingeManipulator* mHingeManipulator;
};

} // namespace RecordingBrickLibrary
