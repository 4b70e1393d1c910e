#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"
#include "bricklib/Vector3.h"
#include "bricklib/Version.h"

#include <cstdint>

namespace BRIK
{

// The intermediate model between model files and the scene: a plain record tree close to the version-5 file.
class StorageScene2 : public Object
{
public:
    struct Attribute
    {
        String key;
        String value;
        bool operator==(const Attribute&) const = default;
    };

    struct Behavior
    {
        String name;
        BasicArray<Attribute> attributes;
        bool operator==(const Behavior&) const = default;
    };

    class Camera : public Object
    {
    public:
        String name;
        float distance = 0.0f;
        Matrix3D transformation;
        float fieldOfView = 80.0f;
        bool orthographic = false;
    };

    class Part;

    class Bone : public Object
    {
    public:
        Matrix3D transformation;
        // Back-pointer: the part holds this bone.
        Part* part = nullptr;
        BasicArray<Behavior> behaviors;
    };

    class Brick;

    class Part : public Object
    {
    public:
        explicit Part(uint32_t designID_) : designID(designID_) {}
        uint32_t designID;
        // Entry 0 is the main material, entry i that of surface i.
        BasicArray<uint32_t> materials;
        // Entry i is the decoration of surface i, 0 for none.
        BasicArray<uint32_t> decoration;
        // Back-pointer: the brick holds this part.
        Brick* brick = nullptr;
        // One per control point; a single one for an ordinary part.
        BasicArray<RefPointer<Bone>> bones;
        BasicArray<Behavior> behaviors;
    };

    class Brick : public Object
    {
    public:
        explicit Brick(uint32_t designID_) : designID(designID_) {}
        uint32_t designID;
        String itemNos;
        BasicArray<RefPointer<Part>> parts;
        BasicArray<Behavior> behaviors;
    };

    class Rigid : public Object
    {
    public:
        Matrix3D transformation;
        BasicArray<RefPointer<Bone>> bones;
    };

    enum JointType : int32_t
    {
        kHinge = 0,
        kBall = 1,
    };

    struct Joint
    {
        String name;
        RefPointer<Rigid> rigid1;
        RefPointer<Rigid> rigid2;
        Vector3 a1{0.0f, 1.0f, 0.0f};
        Vector3 z1{0.0f, 0.0f, 1.0f};
        Vector3 t1{0.0f, 0.0f, 0.0f};
        Vector3 a2{0.0f, 1.0f, 0.0f};
        Vector3 z2{0.0f, 0.0f, 1.0f};
        Vector3 t2{0.0f, 0.0f, 0.0f};
        int32_t type = kBall;
    };

    struct RigidSystem
    {
        BasicArray<RefPointer<Rigid>> rigids;
        BasicArray<Joint> joints;
    };

    class Group : public Object
    {
    public:
        String name;
        Matrix3D transformation;
        Vector3 pivot{0.0f, 0.0f, 0.0f};
        BasicArray<RefPointer<Part>> parts;
        BasicArray<Behavior> behaviors;
        BasicArray<RefPointer<Group>> groups;
    };

    struct GroupSystem
    {
        BasicArray<RefPointer<Group>> groups;
    };

    enum EventKind : int32_t
    {
        kStepEvent = 0,
        kCameraEvent = 1,
    };

    class BIEvent : public Object
    {
    public:
        explicit BIEvent(int32_t kind_) : kind(kind_) {}
        const int32_t kind;
    };

    struct BIPart
    {
        RefPointer<Part> part;
        int32_t exploded = 0;
        Matrix3D transformation;
    };

    class BIStep : public BIEvent
    {
    public:
        BIStep() : BIEvent(kStepEvent) {}
        String name;
        BasicArray<BIPart> parts;
        BasicArray<RefPointer<BIEvent>> events;
        int32_t exploded = 0;
        Vector3 a{0.0f, 0.0f, 0.0f};
    };

    class BICamera : public BIEvent
    {
    public:
        explicit BICamera(Camera* camera_ = nullptr) : BIEvent(kCameraEvent), camera(camera_) {}
        RefPointer<Camera> camera;
    };

    struct BI
    {
        String name;
        BasicArray<RefPointer<BIEvent>> events;
    };

    struct Meta
    {
        struct Attribute
        {
            String name;
            String value;
            bool operator==(const Attribute&) const = default;
        };

        Meta() = default;
        explicit Meta(const String& name_) : name(name_) {}
        Meta(const String& name_, const String& key, const String& value) : name(name_)
        {
            AddAttribute(key, value);
        }
        Meta(const String& name_, const String& key, const Version& version) : name(name_)
        {
            AddAttribute(key, version);
        }

        void AddAttribute(const String& key, const String& value)
        {
            attributes.push_back(Attribute{key, value});
        }
        // The decimal text of the number.
        void AddAttribute(const String& key, int32_t value);
        // The version's dotted text, trailing zero parts left out.
        void AddAttribute(const String& key, const Version& version) { AddAttribute(key, version.ToText()); }

        BasicArray<Attribute> attributes;
        String name;
        String text;
        bool operator==(const Meta&) const = default;
    };

    // Erases the first meta record of the name (compared case for case); none when there is none.
    void RemoveMeta(const String& metaName);

    // Empties every list and the name, releases the scene camera; the scene behaviours go too, so a model
    // that a failed read filled starts clean for the next reader.
    void Clear();

    String name;
    BasicArray<RefPointer<Camera>> cameras;
    BasicArray<RefPointer<Brick>> bricks;
    BasicArray<RigidSystem> rigidSystems;
    BasicArray<GroupSystem> groupSystems;
    BasicArray<BI> buildingInstructions;
    BasicArray<Meta> meta;
    RefPointer<Camera> camera;
    BasicArray<Behavior> behaviors;
};

} // namespace BRIK
