#pragma once

#include "bricklib/AString.h"
#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/Brick.h"
#include "bricklib/BrickDatabase.h"
#include "bricklib/BrickMatcher.h"
#include "bricklib/QVBrickGroupImplementation.h"
#include "bricklib/QVDBS.h"
#include "bricklib/QVDBSBrickConnect.h"
#include "bricklib/RefPointer.h"
#include "bricklib/StorageScene2.h"
#include "bricklib/String.h"
#include "bricklib/Version.h"

namespace BRIK
{

class Path;
class QVBrickImplementation;
class QVBrickListImplementation;
class QVClickStickImplementation;
class QVHingeAlignManipulatorImplementation;
class QVHingeManipulatorImplementation;
class QVSceneImplementation;
class Scene;
class StorageModelMap;

// The database facade: the brick database and the factory of its scenes' objects, the scene, click stick
// and hinge tools it owns, and the operations that turn stored and public bricks into bricks of a scene.
class QVDBSImplementation : public QVImplementation<QVDBS>
{
public:
    // An empty facade for CreateQVDBS, which initialises it.
    QVDBSImplementation();
    // A facade over a loaded database and its brick connect alone, owning nothing else and not counted
    // among the library's databases (the library's own tests build their scenes on it).
    QVDBSImplementation(BrickDatabase* database_, QVDBSBrickConnect* brickConnect_);
    ~QVDBSImplementation() override;
    QVDBSImplementation(const QVDBSImplementation&) = delete;
    QVDBSImplementation& operator=(const QVDBSImplementation&) = delete;

    // The number of databases that finished Init and are still alive.
    static int32_t GetInstanceCount();

    // Opens the archive bytes and builds everything the facade owns; false (with everything it made
    // released again) when the bytes are fewer than 32 or no archive, the database does not load, or no
    // physics or scene can be made.
    bool Init(const void* data, int32_t size, const char16_t* applicationName_, int32_t versionMajor,
              int32_t versionMinor);
    // Wraps the bytes as a file of the memory volume and points path at it.
    static bool MountArchive(const void* data, int32_t size, Path& path);

    QVBrickList* CreateBrickList() override;
    QVConstBrickList* CreateConstBrickList() override;
    QVPartList* CreatePartList() override;
    QVBrickGroupList* CreateBrickGroupList() override;
    QVBrick* CreateBrick(uint32_t designID) override;
    QVBrickList* LoadBrickList(const char* bytes, uint32_t size, QVBrickList* invalidBricks) override;
    QVModule* LoadModule(const char* bytes, uint32_t size) override;
    QVBrickList* LoadBrickListFromPAXML(const char* bytes, uint32_t size,
                                        QVBrickList* invalidBricks) override;
    QVClickStick* GetClickStick() override;
    QVScene* GetScene() override;
    QVHingeManipulator* GetHingeManipulator() override;
    QVHingeAlignManipulator* GetHingeAlignManipulator() override;
    void SetSubstitutionCandidates(QVBrickList* bricks) override;
    void AddSubstitutionCandidate(QVBrick* brick) override;
    QVMultiSubstitutions* CreateMultiSubstitutions() override;
    bool FindMultiSubstitutions(QVScene* scene, QVMultiSubstitutions* result) override;
    bool FindSubstitutions(QVBrick* brick, QVConstBrickList* result) override;
    QVBehavior* CreateBehavior(const char16_t* name) override;

    // The template of the design, built on first use and kept; null (nothing kept) for an unknown design.
    QVBrickImplementation* GetTemplate(uint32_t designID);
    // Reads a PAXML document's bricks into target; false when the document is refused, with one trace line
    // naming why.
    bool ImportPAXML(const char* bytes, uint32_t size, QVBrickListImplementation& target);

    // Reads the bytes into a new model: as a version-5 model file, and as a version-4 one when the version-5
    // reader met a version or parser error. False for empty or unreadable bytes; errors (when given) then
    // gets the readers' error descriptions.
    static bool ReadModel(const AString& bytes, RefPointer<StorageScene2>& model, String* errors = nullptr);
    // Reads the model and builds its public bricks into target (BuildBricks). metas (when given) becomes a
    // copy of the model's meta records; a transformation (when given) is put in front of every stored bone
    // before the bricks are built. False, and nothing changed, when the bytes cannot be read; true even when
    // no brick was valid.
    bool ReadModelBricks(RefPointer<StorageScene2>& model, const uint8_t* bytes, uint32_t byteCount,
                         QVBrickListImplementation& target, QVBrickListImplementation* invalid,
                         StorageModelMap& map, BasicArray<StorageScene2::Meta>* metas,
                         const Matrix3D* transformation, String* errors = nullptr);
    // Makes a public brick of every stored brick the database accepts, appended to target in stored
    // order; the others go to invalid (when given) and are forgotten by the map, which is cleared first.
    void BuildBricks(StorageScene2& model, QVBrickListImplementation& target,
                     QVBrickListImplementation* invalid, StorageModelMap& map);
    // Gives every public brick of the list a scene brick, which takes over the parts' materials,
    // decorations and bone transformations; out gets the scene bricks in list order. A brick already
    // placed, or one whose part designs or bone counts the database does not have, gets none.
    void CreateSceneBricks(QVBrickListImplementation& list, BasicArray<RefPointer<Brick>>& out);
    // The scene brick of one public brick, or null (with a trace line) when it gets none.
    RefPointer<Brick> CreateSceneBrick(QVBrickImplementation& brick);
    // Builds and inserts the list's bricks into the scene in one batch; the bricks the scene refuses (and
    // those that could not be built) leave the list for rejected (when given) and are forgotten by the map.
    void InsertBricks(QVBrickListImplementation& list, Scene& scene, QVBrickListImplementation* rejected,
                      StorageModelMap* map);

    // The model's groups, every top-level group of every group system in order, made under the scene with
    // their children; each new handle is entered in the group map.
    void CreateGroups(StorageScene2& model, StorageModelMap& map, Scene& scene, QVBrickGroupMap& groups);
    // One stored group under the parent (top-level without one) and, below it, its children. Its parts are
    // those of the stored parts the map still holds, so a group of refused bricks comes out empty.
    void CreateGroup(StorageScene2::Group& stored, StorageModelMap& map, Scene& scene,
                     QVBrickGroupMap& groups, QVBrickGroupImplementation* parent);
    // A new scene group under the parent's (top-level without one) holding the parts, its handle entered in
    // the group map; the result holds one more reference for the caller.
    RefPointer<QVBrickGroupImplementation> CreateBrickGroup(QVBrickGroupImplementation* parent,
                                                            const BasicArray<Part*>& parts, Scene& scene,
                                                            QVBrickGroupMap& groups);

    RefPointer<QVSceneImplementation> scene;
    RefPointer<QVClickStickImplementation> clickStick;
    RefPointer<QVHingeManipulatorImplementation> hingeManipulator;
    RefPointer<QVHingeAlignManipulatorImplementation> hingeAlignManipulator;
    RefPointer<BrickDatabase> database;
    RefPointer<QVDBSBrickConnect> brickConnect;
    RefPointer<BrickMatcher> matcher;
    // The program that uses the library, as saved models name it.
    String applicationName;
    Version applicationVersion;
    // The template bricks CreateBrick hands out clones of, by design id.
    BasicMap<uint32_t, RefPointer<QVBrickImplementation>> brickTemplates;

private:
    // Set once Init succeeded: the facade then counts among the library's databases.
    bool m_counted = false;
};

} // namespace BRIK
