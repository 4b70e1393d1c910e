// The facade's slots: lists, bricks from the template cache, model and PAXML readers, the owned tools and
// the substitution searches.
#include "bricklib/QVBehaviorImplementation.h"
#include "bricklib/QVBrickGroupImplementation.h"
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVClickStickImplementation.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/QVHingeAlignManipulatorImplementation.h"
#include "bricklib/QVHingeManipulatorImplementation.h"
#include "bricklib/QVModule.h"
#include "bricklib/QVMultiSubstitutionsImplementation.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/StorageModelMap.h"

namespace BRIK
{
namespace
{

// The caller's list emptied, when there is one; the facade's readers only ever fill their own.
QVBrickListImplementation* Emptied(QVBrickList* list)
{
    // A null list passes through as null. Any other list must be a QVBrickListImplementation,
    // since the cast is unchecked.
    if (list)
        list->RemoveAllBricks();
    return static_cast<QVBrickListImplementation*>(list);
}

} // namespace

QVBrickList* QVDBSImplementation::CreateBrickList()
{
    return AddRefFor<QVBrickList>(new QVBrickListImplementation());
}

QVConstBrickList* QVDBSImplementation::CreateConstBrickList()
{
    return AddRefFor<QVConstBrickList>(new QVConstBrickListImplementation());
}

QVPartList* QVDBSImplementation::CreatePartList()
{
    return AddRefFor<QVPartList>(new QVPartListImplementation());
}

QVBrickGroupList* QVDBSImplementation::CreateBrickGroupList()
{
    return AddRefFor<QVBrickGroupList>(new QVBrickGroupListImplementation());
}

// Returns the cached brick of a design and builds it on first use. The cache keeps the reference,
// so callers get a borrowed pointer and must clone the brick before changing or handing it out, as
// CreateBrick and ImportPAXML do.
QVBrickImplementation* QVDBSImplementation::GetTemplate(uint32_t designID)
{
    if (const auto found = brickTemplates.find(designID); found != brickTemplates.end())
        return found->second.Get();
    // An assembly entry whose part the database has no primitive of gives no template either.
    RefPointer<QVBrickImplementation> made =
        QVBrickImplementation::CreateFromDatabase(database.Get(), designID);
    // A failure is not remembered, so an unknown design is looked up in the database again on each
    // request.
    if (!made)
        return nullptr;
    brickTemplates[designID] = made;
    return made.Get();
}

QVBrick* QVDBSImplementation::CreateBrick(uint32_t designID)
{
    QVBrickImplementation* found = GetTemplate(designID);
    return found ? found->Clone() : nullptr;
}

// Returns null when the model cannot be read. Bricks that do not fit the database do not fail the
// call: they go to invalidBricks when the caller gave a list, and are dropped otherwise. That list
// is emptied first, even if reading then fails.
QVBrickList* QVDBSImplementation::LoadBrickList(const char* bytes, uint32_t size, QVBrickList* invalidBricks)
{
    QVBrickListImplementation* invalid = Emptied(invalidBricks);
    RefPointer<QVBrickListImplementation> list(new QVBrickListImplementation());
    RefPointer<StorageScene2> model;
    // Needed only while the bricks are built. It goes away on return, as nothing is inserted or
    // grouped here.
    StorageModelMap map;
    if (!ReadModelBricks(model, reinterpret_cast<const uint8_t*>(bytes), size, *list, invalid, map, nullptr,
                         nullptr))
        return nullptr;
    return AddRefFor<QVBrickList>(list.Get());
}

// Wraps the stored model as it was read. Unlike LoadBrickList it builds no bricks and checks
// nothing against the database.
QVModule* QVDBSImplementation::LoadModule(const char* bytes, uint32_t size)
{
    RefPointer<StorageScene2> model;
    if (!bytes || !ReadModel(AString(bytes, size), model))
        return nullptr;
    return AddRefFor<QVModule>(new QVModuleImplementation(model.Get()));
}

QVBrickList* QVDBSImplementation::LoadBrickListFromPAXML(const char* bytes, uint32_t size,
                                                         QVBrickList* invalidBricks)
{
    // The list is emptied but never filled, because ImportPAXML skips items it cannot build
    // without reporting them.
    Emptied(invalidBricks);
    RefPointer<QVBrickListImplementation> list(new QVBrickListImplementation());
    if (!ImportPAXML(bytes, size, *list))
        return nullptr;
    return AddRefFor<QVBrickList>(list.Get());
}

QVClickStick* QVDBSImplementation::GetClickStick()
{
    // The facade keeps its own reference to the tool, so each call hands out the same object.
    return AddRefFor<QVClickStick>(clickStick.Get());
}

QVScene* QVDBSImplementation::GetScene()
{
    return AddRefFor<QVScene>(scene.Get());
}

QVHingeManipulator* QVDBSImplementation::GetHingeManipulator()
{
    return AddRefFor<QVHingeManipulator>(hingeManipulator.Get());
}

QVHingeAlignManipulator* QVDBSImplementation::GetHingeAlignManipulator()
{
    return AddRefFor<QVHingeAlignManipulator>(hingeAlignManipulator.Get());
}

// Replaces the matcher as a whole, so candidates added earlier through AddSubstitutionCandidate
// are gone. A null list keeps the current matcher.
void QVDBSImplementation::SetSubstitutionCandidates(QVBrickList* bricks)
{
    if (!bricks)
        return;
    matcher = new BrickMatcher(static_cast<QVBrickListImplementation*>(bricks)->bricks, database.Get());
}

void QVDBSImplementation::AddSubstitutionCandidate(QVBrick* brick)
{
    if (!brick)
        return;
    // Makes sure there is a matcher to add to; an existing one keeps its candidates.
    if (!matcher)
        matcher = new BrickMatcher(database.Get());
    matcher->AddCandidate(ImplementationOf(brick));
}

QVMultiSubstitutions* QVDBSImplementation::CreateMultiSubstitutions()
{
    return AddRefFor<QVMultiSubstitutions>(new QVMultiSubstitutionsImplementation());
}

// Searches among the bricks of the target's underlying scene and has the matcher write into the
// rows of result. False also covers a null argument, a target without a scene and a missing
// matcher.
bool QVDBSImplementation::FindMultiSubstitutions(QVScene* target, QVMultiSubstitutions* result)
{
    QVSceneImplementation* placed = ImplementationOf(target);
    if (!placed || !placed->scene || !result || !matcher)
        return false;
    return matcher->FindMultiSubstitutions(placed->scene->bricks, ImplementationOf(result)->rows);
}

// Appends what the matcher finds to result without clearing it, so repeated calls accumulate. The
// return value is the matcher's own answer and not a sign of whether anything was added: bricks
// are appended even when it is false.
bool QVDBSImplementation::FindSubstitutions(QVBrick* brick, QVConstBrickList* result)
{
    if (!brick || !result || !matcher)
        return false;
    BasicArray<RefPointer<QVBrickImplementation>> found;
    const bool exact = matcher->FindSubstitutions(*ImplementationOf(brick), found);
    auto& list = static_cast<QVConstBrickListImplementation*>(result)->bricks;
    list.insert(list.end(), found.begin(), found.end());
    return exact;
}

QVBehavior* QVDBSImplementation::CreateBehavior(const char16_t* name)
{
    // A null name is taken as an empty one.
    return AddRefFor<QVBehavior>(new QVBehaviorImplementation(String(name ? name : u"")));
}

} // namespace BRIK
