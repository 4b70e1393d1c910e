/*
 * Gives the kinds of load problem their own classes, each fixing its ErrorCode in the constructor
 * and carrying what its description needs. A reader creates one with new and passes it to
 * ModelLoader::ReportError, which takes it over and adds the code to errorMask. Callers later go
 * through the base class: the virtual AppendDescription adds the detail name or the versions,
 * while JointError and ParserError keep the base text.
 */
#pragma once

#include "bricklib/ModelLoader.h"
#include "bricklib/StorageScene2.h"
#include "bricklib/Version.h"

namespace BRIK
{

// The error classes of the model loaders, one per code.

class ModelLoader::ContentError : public ModelLoader::Error
{
public:
    // Each value is the index of its name in the table that AppendDescription reads, so 1 prints
    // "missingQBXMLTag". A new value here or in the Detail enums below needs its name at the same
    // position in that table.
    enum Detail : int32_t
    {
        kEmpty = 0,
        kMissingQBXMLTag = 1,
    };
    explicit ContentError(int32_t detail_) : Error(kContentError), detail(detail_) {}
    void AppendDescription(String& text) const override;
    int32_t detail;
};

class ModelLoader::VersionError : public ModelLoader::Error
{
public:
    VersionError(const Version& expected_, const Version& actual_)
        : Error(kVersionError), expected(expected_), actual(actual_)
    {
    }
    void AppendDescription(String& text) const override;
    // Both versions are held by value, so the error can still be described after the load that
    // reported it.
    Version expected;
    Version actual;
};

class ModelLoader::JointError : public ModelLoader::Error
{
public:
    // The joint is only named for a debugger; it is neither owned nor printed.
    explicit JointError(const void* joint_ = nullptr) : Error(kJointError), joint(joint_) {}
    // Keeps nothing alive: the joint may be gone while the error is still listed, so the pointer
    // must not be dereferenced.
    const void* joint;
};

class ModelLoader::CameraError : public ModelLoader::Error
{
public:
    enum Detail : int32_t
    {
        kNonExistingCamera = 0,
        kMissingRefID = 1,
        kReusedRefID = 2,
    };
    explicit CameraError(int32_t detail_) : Error(kCameraError), detail(detail_) {}
    void AppendDescription(String& text) const override;
    int32_t detail;
};

class ModelLoader::BrickError : public ModelLoader::Error
{
public:
    enum Detail : int32_t
    {
        kMissingRefID = 0,
        kReusedRefID = 1,
        kMissingDesignID = 2,
    };
    explicit BrickError(int32_t detail_) : Error(kBrickError), detail(detail_) {}
    void AppendDescription(String& text) const override;
    int32_t detail;
};

class ModelLoader::PartError : public ModelLoader::Error
{
public:
    // Unsigned, unlike the other Detail enums, so the value reaches AppendDetail without a cast.
    enum Detail : uint32_t
    {
        kMissingRefID = 0,
        kReusedRefID = 1,
        kMissingDesignID = 2,
        kMissingMaterial = 3,
        kWrongMaterial = 4,
        kWrongDecoration = 5,
        kNotOneMaterial = 6,
        kAssembly = 7,
        kFlex = 8,
        kMisc = 9,
    };
    PartError(StorageScene2::Part* part_, uint32_t detail_) : Error(kPartError), part(part_), detail(detail_)
    {
    }
    void AppendDescription(String& text) const override;
    // A counted reference, so the design id can still be printed after the model let go of the
    // part. It may be null, and the description then ends after the detail name.
    RefPointer<StorageScene2::Part> part;
    uint32_t detail;
};

// Has the same two detail values as RigidError, and both read one shared name table; a value added
// to only one of them would need a table of its own.
class ModelLoader::BoneError : public ModelLoader::Error
{
public:
    enum Detail : int32_t
    {
        kMissingRefID = 0,
        kReusedRefID = 1,
    };
    explicit BoneError(int32_t detail_) : Error(kBoneError), detail(detail_) {}
    void AppendDescription(String& text) const override;
    int32_t detail;
};

class ModelLoader::RigidError : public ModelLoader::Error
{
public:
    enum Detail : int32_t
    {
        kMissingRefID = 0,
        kReusedRefID = 1,
    };
    explicit RigidError(int32_t detail_) : Error(kRigidError), detail(detail_) {}
    void AppendDescription(String& text) const override;
    int32_t detail;
};

class ModelLoader::BIError : public ModelLoader::Error
{
public:
    enum Detail : int32_t
    {
        kNonExistingCamera = 0,
        kNonExistingPart = 1,
    };
    explicit BIError(int32_t detail_) : Error(kBIError), detail(detail_) {}
    void AppendDescription(String& text) const override;
    int32_t detail;
};

class ModelLoader::ParserError : public ModelLoader::Error
{
public:
    ParserError() : Error(kParserError) {}
};

} // namespace BRIK
