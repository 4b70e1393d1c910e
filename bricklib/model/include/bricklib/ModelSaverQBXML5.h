#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/ModelSaver.h"
#include "bricklib/RefPointer.h"
#include "bricklib/StorageScene2.h"
#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

// Writer of version-5 model files: the whole document is built as text first, then written in one piece.
class ModelSaverQBXML5 : public ModelSaver
{
public:
    // On false the error text says whether the open or the write failed.
    bool Save(const Path& path, StorageScene2& scene) override;
    // The document text of a scene, as Save writes it (before its UTF-8 conversion).
    void BuildDocument(StorageScene2& scene);

    const String& GetErrorText() const { return m_errorText; }
    const String& GetOutputText() const { return m_output; }

private:
    using Behaviors = BasicArray<StorageScene2::Behavior>;
    using Events = BasicArray<RefPointer<StorageScene2::BIEvent>>;
    template <class Record> using Identifiers = BasicMap<const Record*, uint32_t>;

    void WriteMeta(const StorageScene2::Meta& meta, uint32_t indent);
    void WriteCamera(const StorageScene2::Camera& camera, uint32_t indent);
    void WriteBehaviors(const Behaviors& behaviors, uint32_t indent);
    void WriteBrick(const StorageScene2::Brick& brick, uint32_t indent);
    void WritePart(const StorageScene2::Part& part, uint32_t indent);
    void WriteBone(const StorageScene2::Bone& bone, uint32_t indent);
    void WriteRigidSystem(const StorageScene2::RigidSystem& system, uint32_t indent);
    void WriteJoint(const StorageScene2::Joint& joint, uint32_t indent);
    void WriteGroup(const StorageScene2::Group& group, uint32_t indent);
    void WriteEvents(const Events& events, uint32_t indent);
    void WriteStep(const StorageScene2::BIStep& step, uint32_t indent);

    // Text pieces.
    void StartTag(const char* name, uint32_t indent);
    void StartTag(const String& name, uint32_t indent);
    void CloseLine(const char* close);
    void EndTag(const char* name, uint32_t indent);
    void Attribute(const char* name, const String& value);
    void Attribute(const char* name, uint32_t value);
    void Attribute(const char* name, float value);
    void Attribute(const char* name, const Vector3& value);
    void Transformation(const Matrix3D& matrix);
    void AppendEscaped(const String& text, bool inAttribute);
    void AppendFloat(float value);

    // A new identifier for a record written now (the one it got before when written again).
    template <class Record> uint32_t NewIdentifier(Identifiers<Record>& map, const Record* record);
    // False for a record not written in this document: the reference is then left out.
    template <class Record>
    static bool Find(const Identifiers<Record>& map, const Record* record, uint32_t& id);
    template <class Record>
    void ReferenceList(const char* name, const Identifiers<Record>& map,
                       const BasicArray<RefPointer<Record>>& records);

    String m_errorText;
    String m_output;
    Identifiers<StorageScene2::Camera> m_cameraIDs;
    Identifiers<StorageScene2::Brick> m_brickIDs;
    Identifiers<StorageScene2::Part> m_partIDs;
    Identifiers<StorageScene2::Bone> m_boneIDs;
    Identifiers<StorageScene2::Rigid> m_rigidIDs;
    uint32_t m_guideCounter = 0;
};

} // namespace BRIK
