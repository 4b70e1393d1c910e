#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Pair.h"
#include "bricklib/QVHingeAlignManipulator.h"
#include "bricklib/Scene.h"
#include "bricklib/SceneObserver.h"
#include "bricklib/ScenePicker.h"

namespace BRIK
{

class QVSceneImplementation;

// The hinge-align manipulator of a database: three selections of features (the first, the second and the
// one under the pointer), all forgotten whenever the scene's content changes.
class QVHingeAlignManipulatorImplementation : public QVImplementation<QVHingeAlignManipulator>,
                                              public SceneObserver
{
public:
    using FeaturePair = Pair<Scene::Feature, Scene::Feature>;

    // How far a pick looks along its ray.
    static constexpr float kPickLimit = 100000.0f;
    // Raised above a knob cell's base, a reported feature sits on the knob.
    static constexpr float kKnobHeight = 0.176f;

    // Not counted: the database owns the scene. Observes the scene's core scene from the start.
    explicit QVHingeAlignManipulatorImplementation(QVSceneImplementation* sceneImplementation_);

    bool Pick(const Vector3* origin, const Vector3* direction) override;
    void Select() override;
    void GetFeatures(QVFeatureInfo* firstOut, QVFeatureInfo* secondOut, QVFeatureInfo* hoverOut) override;
    void Reset() override;
    void ClearSelection() override;
    bool Align() override;

    void OnSceneChanged() override { Reset(); }
    // Stops observing before the selections go.
    void FinalRelease() override { SceneObserver::FinalRelease(); }

    // The pair of features, one of a and one of b, to bring together: the first pair of a planar, hinge,
    // ball or fixed feature met, else the best-scored axle pair (0.75 when the fields' sides differ, 0.25
    // otherwise; the later of equal scores); rails and sliders never. Both features must sit on different
    // rigid elements of one hinged element.
    static bool FindAlignment(const BasicArray<Scene::Feature>& a, const BasicArray<Scene::Feature>& b,
                              FeaturePair* pair);
    static QVFeatureInfo ToFeatureInfo(const Scene::Feature& feature);

    BasicArray<Scene::Feature> firstSelection;
    BasicArray<Scene::Feature> secondSelection;
    BasicArray<Scene::Feature> hoverSelection;
    QVSceneImplementation* sceneImplementation;
};

} // namespace BRIK
