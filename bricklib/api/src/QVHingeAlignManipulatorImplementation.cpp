/*
 * Brings two connection features of one hinged element together, chosen by ray. Pick fills the
 * hover selection, Select promotes it to the first and then to the second selection, and Align
 * hands a matching pair to the scene's MoveTogether. The selections are arrays because one pick
 * can yield several features; FindAlignment searches two such arrays for a pair that fits, and
 * Pick, GetFeatures and Align share it, so what is offered, shown and moved follows the same test.
 * Select works on what the last Pick left, and Align needs both selections filled.
 */
#include "bricklib/QVHingeAlignManipulatorImplementation.h"

#include "bricklib/BasicMap.h"
#include "bricklib/ConnectionField.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/QVDBSPrimitiveElement.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/RigidElement.h"

namespace BRIK
{
namespace
{

// Null when the feature has no element or the element is not yet tied to a primitive rigid
// element; FindAlignment skips such features.
RigidElement* RigidElementOf(const Scene::Feature& feature)
{
    if (!feature.element || !feature.element->primitiveRigidElement)
        return nullptr;
    return feature.element->primitiveRigidElement->rigidElement;
}

// The empty record: no brick, the identity, kind 0.
QVFeatureInfo EmptyFeature()
{
    return QVFeatureInfo();
}

} // namespace

QVHingeAlignManipulatorImplementation::QVHingeAlignManipulatorImplementation(
    QVSceneImplementation* sceneImplementation_)
    : sceneImplementation(sceneImplementation_)
{
    // A null scene implementation, or one without a scene, leaves the manipulator observing
    // nothing.
    if (sceneImplementation && sceneImplementation->scene)
        SetSubject(sceneImplementation->scene.Get());
}

// Tries each feature of a against each of b. Planar, hinge, ball and fixed fields end the search
// at the first pair that fits; axle pairs are collected and ranked, and count only if no such pair
// turns up anywhere. The pair argument may be null when just the answer matters, as in Pick.
bool QVHingeAlignManipulatorImplementation::FindAlignment(const BasicArray<Scene::Feature>& a,
                                                          const BasicArray<Scene::Feature>& b, FeaturePair* pair)
{
    BasicMap<float, FeaturePair> axles;
    for (const Scene::Feature& first : a)
        for (const Scene::Feature& second : b)
        {
            RigidElement* rigidA = RigidElementOf(first);
            RigidElement* rigidB = RigidElementOf(second);
            // Two features can be aligned by turning hinges only if they sit on different rigid
            // elements of the same hinged element. On one rigid element their distance is fixed,
            // and a null hinged element must not count as a match with another null.
            if (!rigidA || !rigidB || rigidA == rigidB || !rigidA->hingedElement ||
                rigidA->hingedElement != rigidB->hingedElement)
                continue;
            if (!first.field || !second.field || !first.field->CanConnect(first.index, *second.field, second.index))
                continue;
            switch (first.field->GetFamily())
            {
            case ConnectionFieldFamily::Planar:
            case ConnectionFieldFamily::Hinge:
            case ConnectionFieldFamily::Ball:
            case ConnectionFieldFamily::Fixed:
                if (pair)
                    *pair = FeaturePair(first, second);
                return true;
            case ConnectionFieldFamily::Axle:
            {
                // The lowest bit of the field type tells the two sides apart. Types 4 and 7 give 4
                // ^ 7 = 3, whose low bit is 1, so the sides differ and the key is 0.75; types 2
                // and 6 give 4, low bit 0, and the key is 0.25.
                const bool sidesDiffer = ((first.field->GetType() ^ second.field->GetType()) & 1) != 0;
                // Assignment replaces an earlier pair with the same key, so the last axle pair
                // found for a key is the one kept.
                axles[sidesDiffer ? 0.75f : 0.25f] = FeaturePair(first, second);
                break;
            }
            default:
                break;
            }
        }
    if (axles.empty())
        return false;
    // The map is ordered by key, so its last entry is the best rank: a 0.75 pair wins over a 0.25
    // pair whichever was found first.
    if (pair)
        *pair = axles.rbegin()->second;
    return true;
}

bool QVHingeAlignManipulatorImplementation::Pick(const Vector3* origin, const Vector3* direction)
{
    // The old hover goes before the arguments are checked, so a call with a null origin or
    // direction also ends the previous hover.
    hoverSelection.clear();
    if (!origin || !direction)
        return false;
    Scene::HideAwareSamePlaceFeaturesPicker picker(hoverSelection, *origin, *direction, kPickLimit);
    sceneImplementation->scene->Pick(picker);
    // Once a first selection exists, a hover that cannot be aligned with it is dropped. Select can
    // therefore not take an unsuitable second selection from this pick.
    if (!hoverSelection.empty() && !firstSelection.empty() && !FindAlignment(firstSelection, hoverSelection, nullptr))
        hoverSelection.clear();
    return !hoverSelection.empty();
}

// Selecting with nothing under the pointer starts over. Otherwise the first call fills the first
// selection, and later calls replace the second while the first stays.
void QVHingeAlignManipulatorImplementation::Select()
{
    if (hoverSelection.empty())
    {
        ClearSelection();
        return;
    }
    if (firstSelection.empty())
        firstSelection = hoverSelection;
    else
        secondSelection = hoverSelection;
}

// Builds the public record of a feature. A feature without a public element keeps the default
// brick and part, and one without a field returns before the transformation and kind are set.
QVFeatureInfo QVHingeAlignManipulatorImplementation::ToFeatureInfo(const Scene::Feature& feature)
{
    QVFeatureInfo info;
    if (QVDBSPrimitiveElement* placed = PublicElementOf(feature.element))
    {
        info.brick = placed->publicBrick;
        info.part = placed->partIndex;
    }
    info.bone = feature.element ? feature.element->index : 0;
    if (!feature.field)
        return info;
    info.transformation = feature.field->GetTransformation() * feature.transform;
    if (feature.field->GetFamily() == ConnectionFieldFamily::Planar)
        if (const auto* planar = dynamic_cast<const ConnectionFieldPlanar*>(feature.field);
            planar && feature.index < planar->GetPointCount())
        {
            // Planar points of kind 0 to 3 are reported kKnobHeight higher along the field's own y
            // axis. The offset goes through TransformVector first, so it follows a tilted or
            // turned brick instead of pointing up in the world.
            const int8_t cell = planar->GetPoints()[feature.index].kind;
            if (cell >= 0 && cell <= 3)
                info.transformation.AddTranslation(info.transformation.TransformVector(Vector3(0, kKnobHeight, 0)));
        }
    const int32_t family = static_cast<int32_t>(feature.field->GetFamily());
    // Kind 0 is kept for the empty record, so families 0 to 6 become kinds 1 to 7: family 2 is
    // reported as 3. A family outside that range becomes 8.
    info.kind = family >= 0 && family <= 6 ? family + 1 : 8;
    return info;
}

// Each output may be null and is then skipped. With both selections filled, the first two outputs
// show the pair Align would use, which need not be entry 0 of either array; with one or none,
// entry 0 of the first selection stands for it.
void QVHingeAlignManipulatorImplementation::GetFeatures(QVFeatureInfo* firstOut, QVFeatureInfo* secondOut,
                                                        QVFeatureInfo* hoverOut)
{
    if (firstOut || secondOut)
    {
        if (!firstSelection.empty() && !secondSelection.empty())
        {
            if (FeaturePair pair; FindAlignment(firstSelection, secondSelection, &pair))
            {
                if (firstOut)
                    *firstOut = ToFeatureInfo(pair.first);
                if (secondOut)
                    *secondOut = ToFeatureInfo(pair.second);
            }
        }
        else
        {
            if (firstOut)
                *firstOut = firstSelection.empty() ? EmptyFeature() : ToFeatureInfo(firstSelection[0]);
            if (secondOut)
                *secondOut = EmptyFeature();
        }
    }
    if (hoverOut)
        *hoverOut = hoverSelection.empty() ? EmptyFeature() : ToFeatureInfo(hoverSelection[0]);
}

void QVHingeAlignManipulatorImplementation::Reset()
{
    firstSelection.clear();
    secondSelection.clear();
    hoverSelection.clear();
}

// Unlike Reset, this keeps the hover selection.
void QVHingeAlignManipulatorImplementation::ClearSelection()
{
    firstSelection.clear();
    secondSelection.clear();
}

// Returns false with the selections untouched when one is missing, no pair fits or the scene
// refuses the move, so the user can choose another second feature. Success empties the three
// selections.
bool QVHingeAlignManipulatorImplementation::Align()
{
    if (firstSelection.empty() || secondSelection.empty())
        return false;
    FeaturePair pair;
    if (!FindAlignment(firstSelection, secondSelection, &pair))
        return false;
    // The brick is looked up and held before the move, so the handle is still valid for
    // ResetPropertyIdentifier afterwards.
    QVBrickImplementation* brick = PublicBrickOf(firstSelection[0].element);
    const RefPointer<QVBrickImplementation> hold(brick);
    if (!sceneImplementation->scene->MoveTogether(pair.first, pair.second, false))
        return false;
    if (brick)
        brick->ResetPropertyIdentifier();
    Reset();
    return true;
}

} // namespace BRIK
