/*
 * Keeps at most kMaxEditorPoints editor points, dropping the rest, and always reports loading as
 * finished.
 */
#include "kynlevel/Scene.h"

#include <algorithm>

bool Scene::FinishedLoading() const
{
    return true;
}

void Scene::SetEditorPoints(const std::vector<NiPoint3>& points)
{
    m_editorPoints.assign(points.begin(), points.begin() + std::min(points.size(), kMaxEditorPoints));
}

void Scene::CountPendingTemplates(std::map<int32_t, int32_t>&) const {}
