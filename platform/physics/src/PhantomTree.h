#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <vector>

class hkAabb;
class hkpPhantom;

// A world's phantoms by their broad-phase bounds, so that a query or a moved phantom meets only the phantoms
// near it rather than every phantom of the world.
class PhantomTree
{
public:
    PhantomTree() = default;
    PhantomTree(const PhantomTree&) = delete;
    PhantomTree& operator=(const PhantomTree&) = delete;

    // Places the phantom's bounds (in, moved or out); bounds that are not a number overlap nothing and stay
    // out of the tree, so they never spoil the bounds of their neighbours.
    void Place(hkpPhantom* phantom, btDbvtNode*& leaf, const hkAabb& box);
    void Remove(btDbvtNode*& leaf);
    // Every phantom whose bounds may touch the box, in no particular order (callers test and order them).
    void Near(const hkAabb& box, std::vector<hkpPhantom*>& out) const;

private:
    btDbvt m_tree;
};
