#pragma once

#include <utility>
#include <vector>

class btDispatcher;
class btManifoldPoint;

// The contact points of listened bodies, from Bullet's process-wide contact hooks: each new point gets
// properties of its own (kept in Bullet's per-point user data, so they follow the point as Bullet moves it
// inside its manifold), the listeners of both bodies hear of it as it comes and as it goes.
namespace ContactPointCallbacks
{
// Sets Bullet's hooks; every world does so, they are the same for all.
void Install();

// While it lives, the points whose properties are disabled are out of the solver's reach (a point further
// apart than the processing threshold is not solved); it puts them back as it goes.
class DisabledPointsHidden
{
public:
    explicit DisabledPointsHidden(btDispatcher& dispatcher);
    ~DisabledPointsHidden();
    DisabledPointsHidden(const DisabledPointsHidden&) = delete;
    DisabledPointsHidden& operator=(const DisabledPointsHidden&) = delete;

private:
    std::vector<std::pair<btManifoldPoint*, float>> m_hidden;
};
} // namespace ContactPointCallbacks
