#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/DesignCorrections.h"
#include "bricklib/ModelLoader.h"
#include "bricklib/StorageScene2.h"
#include "bricklib/Version.h"

namespace BRIK
{

class XMLDOMNodeAString;

// Reader of version-5 model files: the document tree is built first, then read section by section.
class ModelLoaderQBXML5 : public ModelLoader
{
public:
    enum Options : uint32_t
    {
        kSkipJoints = 1,
    };

    ModelLoaderQBXML5() : m_corrections(DesignCorrections::FromCatalogue()) {}
    explicit ModelLoaderQBXML5(const DesignCorrections& corrections) : m_corrections(corrections) {}

    // The target is cleared first; errors of this load stay in errors and errorMask.
    bool Load(const AString& text, StorageScene2& target, uint32_t options) override;

private:
    using Node = XMLDOMNodeAString;
    using Behaviors = BasicArray<StorageScene2::Behavior>;
    using Events = BasicArray<RefPointer<StorageScene2::BIEvent>>;

    void ReadMeta(const Node& section, StorageScene2& target);
    bool ReadCameras(const Node& section, StorageScene2& target);
    // Children not named "Behavior" are skipped with success.
    bool ReadBehaviors(const Node& owner, Behaviors& behaviors);
    bool ReadBehavior(const Node& node, Behaviors& behaviors);
    bool ReadBricks(const Node& section, StorageScene2& target);
    bool ReadBrick(const Node& node, StorageScene2& target);
    bool ReadPart(const Node& node, StorageScene2::Brick& brick);
    bool ReadBone(const Node& node, StorageScene2::Part& part);
    bool ReadGroupSystems(const Node& section, StorageScene2& target);
    bool ReadGroup(const Node& node, BasicArray<RefPointer<StorageScene2::Group>>& groups);
    bool ReadRigidSystems(const Node& section, StorageScene2& target, uint32_t options);
    bool ReadRigid(const Node& node, StorageScene2::RigidSystem& system);
    bool ReadJoint(const Node& node, StorageScene2::RigidSystem& system);
    bool ReadInstructions(const Node& section, StorageScene2& target);
    bool ReadEvents(const Node& node, Events& events, StorageScene2::BIStep* step);
    bool ReadStep(const Node& node, Events& events);
    bool ReadPartRef(const Node& node, StorageScene2::BIStep& step);
    bool ReadCameraEvent(const Node& node, Events& events);
    void ApplyDesignerCorrection(StorageScene2::Part& part) const;
    // A part or bone reference list; unknown numbers append empty references and fail the list.
    template <class Record>
    bool ReadReferences(const Node& node, const char* name, const BasicMap<uint32_t, Record*>& map,
                        BasicArray<RefPointer<Record>>& records);

    DesignCorrections m_corrections;
    BasicMap<uint32_t, StorageScene2::Camera*> m_cameras;
    BasicMap<uint32_t, StorageScene2::Brick*> m_bricks;
    BasicMap<uint32_t, StorageScene2::Part*> m_parts;
    BasicMap<uint32_t, StorageScene2::Bone*> m_bones;
    BasicMap<uint32_t, StorageScene2::Rigid*> m_rigids;
    Version m_brickSetVersion;
    bool m_pixmold = false;
};

} // namespace BRIK
