#pragma once

// The brick library's database and read-only model views as a test scripts them: the database answers a
// model file's bytes with the bricks a case gives for them, every other operation with nothing. Header
// only; its user links the brick library's public layer for the interfaces.
#include "bricklib/Matrix3D.h"
#include "bricklib/QVDBS.h"
#include "bricklib/QVModule.h"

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
};

// One reference count per object, starting at the caller's one; the last release deletes the object.
template <class Interface> class Counted : public Interface
{
public:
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

// The database: LoadModule answers the model given for the exact bytes, null for any other bytes.
class Database : public Counted<BRIK::QVDBS>
{
public:
    Database(std::map<std::string, Model> models, std::shared_ptr<Counts> counts)
        : mModels(std::move(models)), mCounts(std::move(counts))
    {
    }
    ~Database() override { ++mCounts->databasesReleased; }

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

    BRIK::QVBrickList* CreateBrickList() override { return nullptr; }
    BRIK::QVConstBrickList* CreateConstBrickList() override { return nullptr; }
    BRIK::QVPartList* CreatePartList() override { return nullptr; }
    BRIK::QVBrickGroupList* CreateBrickGroupList() override { return nullptr; }
    BRIK::QVBrick* CreateBrick(uint32_t) override { return nullptr; }
    BRIK::QVBrickList* LoadBrickList(const char*, uint32_t, BRIK::QVBrickList*) override { return nullptr; }
    BRIK::QVBrickList* LoadBrickListFromPAXML(const char*, uint32_t, BRIK::QVBrickList*) override
    {
        return nullptr;
    }
    BRIK::QVClickStick* GetClickStick() override { return nullptr; }
    BRIK::QVScene* GetScene() override { return nullptr; }
    BRIK::QVHingeManipulator* GetHingeManipulator() override { return nullptr; }
    BRIK::QVHingeAlignManipulator* GetHingeAlignManipulator() override { return nullptr; }
    void SetSubstitutionCandidates(BRIK::QVBrickList*) override {}
    void AddSubstitutionCandidate(BRIK::QVBrick*) override {}
    BRIK::QVMultiSubstitutions* CreateMultiSubstitutions() override { return nullptr; }
    bool FindMultiSubstitutions(BRIK::QVScene*, BRIK::QVMultiSubstitutions*) override { return false; }
    bool FindSubstitutions(BRIK::QVBrick*, BRIK::QVConstBrickList*) override { return false; }
    BRIK::QVBehavior* CreateBehavior(const char16_t*) override { return nullptr; }

private:
    std::map<std::string, Model> mModels;
    std::shared_ptr<Counts> mCounts;
};

} // namespace FakeBrickLibrary
