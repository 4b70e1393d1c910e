#pragma once

#include "platform/physics/hkpShapeType.h"

#include <cstdint>

// The numbers of the physics file container (FORMAT.md beside the headers), shared by its reader and writer.
namespace PackfileFormat
{
inline constexpr uint8_t kMagic[8] = {'K', 'Y', 'N', 'H', 'K', 'X', '\r', '\n'};
inline constexpr uint16_t kMajorVersion = 1;
// 1.1: triangle meshes carry their welding data; 1.2: systems carry their phantoms; 1.3: the shape table
// holds sampled height fields; 1.4: systems carry their constraints.
inline constexpr uint16_t kMinorVersion = 4;
inline constexpr uint16_t kFirstWeldingMinor = 1;
inline constexpr uint16_t kFirstPhantomMinor = 2;
inline constexpr uint16_t kFirstHeightFieldMinor = 3;
inline constexpr uint16_t kFirstConstraintMinor = 4;
inline constexpr uint32_t kHeaderSize = 16;
inline constexpr uint32_t kChunkHeaderSize = 8;
inline constexpr uint32_t kNoShape = 0xFFFFFFFFu;

constexpr uint32_t Tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

inline constexpr uint32_t kTagClass = Tag("CLAS");
inline constexpr uint32_t kTagRoot = Tag("ROOT");
inline constexpr uint32_t kTagVariant = Tag("VARI");
inline constexpr uint32_t kTagName = Tag("NAME");
inline constexpr uint32_t kTagObject = Tag("OBJT");
inline constexpr uint32_t kTagShapes = Tag("SHPS");
inline constexpr uint32_t kTagShape = Tag("SHAP");
inline constexpr uint32_t kTagSystem = Tag("SYST");
inline constexpr uint32_t kTagBody = Tag("BODY");
inline constexpr uint32_t kTagBodyData = Tag("BDAT");
inline constexpr uint32_t kTagProperties = Tag("PROP");
inline constexpr uint32_t kTagPhantom = Tag("PHAN");
inline constexpr uint32_t kTagPhantomData = Tag("PDAT");
inline constexpr uint32_t kTagHeightField = Tag("HFLD");
inline constexpr uint32_t kTagConstraint = Tag("CNST");
// A constraint's second body when it is held to the world's fixed frame.
inline constexpr uint32_t kWorldBody = 0xFFFFFFFFu;

// Constraint kinds as the file numbers them (the kit's constraint types).
enum ConstraintKind : uint32_t
{
    kBallAndSocket = 0,
    kHinge = 1,
    kLimitedHinge = 2,
    kPrismatic = 6,
    kRagdoll = 7,
    kMalleable = 17,
};

// Motor kinds as the file numbers them.
enum MotorKind : uint32_t
{
    kNoMotor = 0,
    kPositionMotor = 1,
    kVelocityMotor = 2,
};

// Phantom kinds as the file numbers them.
enum PhantomKind : uint32_t
{
    kAabbPhantom = 0,
    kSimpleShapePhantom = 1,
    kCachingShapePhantom = 2,
};

// Shape kinds as the file numbers them; fixed for good, whatever the stand-in's enumeration does later.
enum ShapeKind : uint32_t
{
    kSphere = 0,
    kCylinder = 1,
    kCapsule = 2,
    kBox = 3,
    kConvexVertices = 4,
    kList = 5,
    kConvexList = 6,
    kTransform = 7,
    kConvexTransform = 8,
    kConvexTranslate = 9,
    kTriangleMesh = 10,
    kMopp = 11,
};
static_assert(uint32_t(hkpShapeType::MOPP) == kMopp && uint32_t(hkpShapeType::SPHERE) == kSphere &&
                  uint32_t(hkpShapeType::TRIANGLE_MESH) == kTriangleMesh,
              "file kinds are the shape types' numbers");

// What a reader accepts; each count is also checked against the bytes left.
inline constexpr uint32_t kMaxNameLength = 1024;
inline constexpr uint32_t kMaxShapes = 1u << 20;
inline constexpr uint32_t kMaxSystems = 1u << 16;
inline constexpr uint32_t kMaxBodiesPerSystem = 1u << 20;
inline constexpr uint32_t kMaxPhantomsPerSystem = 1u << 16;
inline constexpr uint32_t kMaxConstraintsPerSystem = 1u << 16;
// Bullet's tree over a list grows quadratically with children of one size; real lists are far smaller.
inline constexpr uint32_t kMaxChildren = 1u << 12;
inline constexpr uint32_t kMaxConvexVertices = 1u << 16;
inline constexpr uint32_t kMaxMeshVertices = 1u << 22;
inline constexpr uint32_t kMaxProperties = 1u << 16;
// A terrain height field of 4096 x 4096 samples at most.
inline constexpr uint64_t kMaxHeightFieldSamples = uint64_t(1) << 24;
inline constexpr float kMaxMagnitude = 1.0e7f;
inline constexpr float kRotationTolerance = 0.01f;
inline constexpr uint32_t kBodyDataSize = 120;
} // namespace PackfileFormat
