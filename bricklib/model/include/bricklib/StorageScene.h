#pragma once

#include "bricklib/StorageScene2.h"

namespace BRIK
{

// The version-4 form of a model: rigid groups of placed parts, assemblies and flexible elements expressed
// through identifiers shared by parts. It lives for one load and is converted into a StorageScene2.
class StorageScene : public Object
{
public:
    class Part;

    // Plain pointers to the parts that belong to it; the rigids own the parts.
    class Assembly : public Object
    {
    public:
        explicit Assembly(uint32_t assemblyID_) : assemblyID(assemblyID_) {}
        uint32_t assemblyID;
        BasicArray<Part*> parts;
    };

    // Indexed by control point; entries not yet filled are null.
    class Flex : public Object
    {
    public:
        explicit Flex(uint32_t designID_) : designID(designID_) {}
        uint32_t designID;
        BasicArray<Part*> controlPoints;
    };

    struct Decoration
    {
        uint32_t surfaceID = 0;
        uint32_t decorationID = 0;
    };

    class Part : public Object
    {
    public:
        String name;
        uint32_t designID = 0;
        String itemNos;
        BasicArray<Decoration> decorations;
        BasicArray<uint32_t> materials;
        // Placement relative to its rigid.
        Matrix3D transformation;
        RefPointer<Assembly> assembly;
        RefPointer<Flex> flex;
    };

    class Rigid : public Object
    {
    public:
        String name;
        Matrix3D transformation;
        BasicArray<RefPointer<Part>> parts;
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
        int32_t type = StorageScene2::kBall;
    };

    struct Model
    {
        String name;
        BasicArray<RefPointer<Rigid>> rigids;
        BasicArray<Joint> joints;
    };

    struct BIPart
    {
        RefPointer<Part> part;
        int32_t exploded = 0;
        Matrix3D transformation;
    };

    class BIStep : public Object
    {
    public:
        String name;
        BasicArray<BIPart> parts;
        RefPointer<StorageScene2::Camera> camera;
        BasicArray<RefPointer<BIStep>> steps;
        int32_t exploded = 0;
        Vector3 a{0.0f, 0.0f, 0.0f};
    };

    struct BI
    {
        String name;
        RefPointer<StorageScene2::Camera> camera;
        BasicArray<RefPointer<BIStep>> steps;
    };

    String name;
    BasicArray<RefPointer<StorageScene2::Camera>> cameras;
    BasicArray<Model> models;
    BasicArray<BI> buildingInstructions;
    BasicArray<StorageScene2::Meta> meta;
    RefPointer<StorageScene2::Camera> camera;
};

} // namespace BRIK
