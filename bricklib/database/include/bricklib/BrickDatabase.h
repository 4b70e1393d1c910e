#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/BasicSet.h"
#include "bricklib/Directory.h"
#include "bricklib/MaterialManual.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Object.h"
#include "bricklib/Primitive.h"
#include "bricklib/RefPointer.h"
#include "bricklib/StorageScene2.h"
#include "bricklib/String.h"
#include "bricklib/Version.h"

#include <cstdint>

namespace BRIK
{

class OperationManager;
class TraceHook;

// The library's catalogue of brick kinds, read once from the brick archive: primitives by design id, the
// bricks made of them, decoration images and the material table.
class BrickDatabase : public virtual Object
{
public:
    class LoadXMLOperation;

    struct Part
    {
        uint32_t designID = 0;
        BasicArray<Matrix3D> transformations;
    };

    struct Brick
    {
        uint32_t designID = 0;
        BasicArray<Part> parts;
        Matrix3D defaultOrientation;
        float defaultCameraLat = 0.0f;
        float defaultCameraLon = 0.0f;
        BasicMap<String, String> annotations;
    };

    // trace and manager default to the process-wide ones.
    explicit BrickDatabase(Directory* directory, TraceHook* trace = nullptr,
                           OperationManager* manager = nullptr);
    ~BrickDatabase() override;

    virtual bool AlignAssembly(StorageScene2::Brick& brick);

    bool Load(bool releaseDirectories, bool loadAssemblies);
    Primitive* GetPrimitive(uint32_t designID) const;
    const Brick* GetBrick(uint32_t designID) const;
    bool MatchBrick(StorageScene2::Brick& brick);
    bool GetMaterial(uint32_t materialID, MaterialDescription& out) const;

    const BasicMap<uint32_t, String>& GetDecorations() const { return decorations; }
    const Version& GetVersion() const { return version; }
    const BasicArray<uint32_t>& GetPrimitiveIds() const { return primitiveIds; }
    const BasicMap<uint32_t, Brick>& GetBricks() const { return bricks; }
    const RefPointer<Directory>& GetDirectory() const { return directory; }

protected:
    // The design ids whose parts keep the order of the model file in MatchBrick.
    virtual bool KeepsFileOrder(uint32_t designID) const;
    virtual bool HasAlignmentRule(uint32_t designID) const;

    RefPointer<MaterialManual> materialManual;

private:
    void LoadAssemblies(const String& folder, BasicSet<uint32_t>& usedPrimitives);
    void Trace(const String& text) const;
    void TraceVerbose(const String& text) const;

    BasicArray<uint32_t> primitiveIds;
    BasicMap<uint32_t, Brick> bricks;
    BasicMap<uint32_t, String> decorations;
    RefPointer<Directory> directory;
    RefPointer<Directory> primitivesDirectory;
    Version version;
    BasicMap<uint32_t, RefPointer<Primitive>> primitives;
    TraceHook* m_trace;
    OperationManager* m_manager;
};

} // namespace BRIK
