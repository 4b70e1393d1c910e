#pragma once

#include "bricklib/QVObject.h"

#include <cstdint>

namespace BRIK
{

class QVBehavior;
class QVBrick;
class QVBrickGroupList;
class QVBrickList;
class QVClickStick;
class QVConstBrickList;
class QVHingeAlignManipulator;
class QVHingeManipulator;
class QVModule;
class QVMultiSubstitutions;
class QVPartList;
class QVScene;

// The brick library's database: the lists, bricks, model and PAXML readers and substitution searches over one
// brick archive, and the one scene, click stick and hinge tools it owns. Operations are declared in slot
// order; a new or gotten object carries one reference for the caller, null means failure.
class QVDBS : public QVObject
{
public:
    virtual QVBrickList* CreateBrickList() = 0;
    virtual QVConstBrickList* CreateConstBrickList() = 0;
    virtual QVPartList* CreatePartList() = 0;
    virtual QVBrickGroupList* CreateBrickGroupList() = 0;
    // A new brick of the design with its parts and their bone transforms, every material 0; null when the
    // database has no such design.
    virtual QVBrick* CreateBrick(uint32_t designID) = 0;
    // The valid bricks of a model file, detached, in file order; invalidBricks (when given) is emptied and
    // gets the bricks the database refuses. Null when the bytes are no readable model file.
    virtual QVBrickList* LoadBrickList(const char* bytes, uint32_t size, QVBrickList* invalidBricks) = 0;
    // A read-only view of a model file; null when the bytes are no readable model file.
    virtual QVModule* LoadModule(const char* bytes, uint32_t size) = 0;
    // The bricks a PAXML document lists; invalidBricks (when given) is emptied and stays empty. Null when
    // the document is refused.
    virtual QVBrickList* LoadBrickListFromPAXML(const char* bytes, uint32_t size,
                                                QVBrickList* invalidBricks) = 0;
    virtual QVClickStick* GetClickStick() = 0;
    virtual QVScene* GetScene() = 0;
    virtual QVHingeManipulator* GetHingeManipulator() = 0;
    virtual QVHingeAlignManipulator* GetHingeAlignManipulator() = 0;
    // The candidates become the list's bricks as they are now; later changes of the list do not count.
    virtual void SetSubstitutionCandidates(QVBrickList* bricks) = 0;
    virtual void AddSubstitutionCandidate(QVBrick* brick) = 0;
    virtual QVMultiSubstitutions* CreateMultiSubstitutions() = 0;
    // True when every brick of the scene has an identical candidate; a row is appended to result for each
    // brick that has none.
    virtual bool FindMultiSubstitutions(QVScene* scene, QVMultiSubstitutions* result) = 0;
    // True when an identical candidate exists; the other candidates of the brick's design are appended to
    // result, nearest first.
    virtual bool FindSubstitutions(QVBrick* brick, QVConstBrickList* result) = 0;
    // A new behaviour of that name, attached to nothing.
    virtual QVBehavior* CreateBehavior(const char16_t* name) = 0;
};

// Opens the brick archive held in the bytes (a zip or chunked archive of at least 32 bytes, read in place
// during the call) as a new database; null when it cannot be opened or loaded. The first database of the
// process sets the library up (the calling thread, the storage volumes) and the last one released takes it
// down again. The application's name and version are what saved models name.
QVDBS* CreateQVDBS(const void* data, int32_t size, const char16_t* applicationName, int32_t versionMajor,
                   int32_t versionMinor);

} // namespace BRIK
