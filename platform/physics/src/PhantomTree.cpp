/*
 * Keeps phantoms in a Bullet bounding-volume tree, one leaf each. The caller holds the leaf
 * pointer between calls; Place and Remove change it through the reference, and null means the
 * phantom is not in the tree.
 */
#include "PhantomTree.h"

#include "BulletConvert.h"
#include "platform/physics/hkAabb.h"

#include <cmath>

namespace
{
bool IsNumber(const hkVector4& v)
{
    return !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z);
}

// Appends the phantom of each leaf that Bullet's walk reports; the output list is not cleared
// first.
class Collected : public btDbvt::ICollide
{
public:
    explicit Collected(std::vector<hkpPhantom*>& out) : m_out(out) {}
    void Process(const btDbvtNode* leaf) override { m_out.push_back(static_cast<hkpPhantom*>(leaf->data)); }

private:
    std::vector<hkpPhantom*>& m_out;
};
} // namespace

void PhantomTree::Place(hkpPhantom* phantom, btDbvtNode*& leaf, const hkAabb& box)
{
    if (!IsNumber(box.m_min) || !IsNumber(box.m_max))
    {
        // The leaf becomes null here, so a later box of real numbers inserts the phantom afresh.
        Remove(leaf);
        return;
    }
    btDbvtVolume volume = btDbvtVolume::FromMM(ToBullet(box.m_min), ToBullet(box.m_max));
    if (leaf == nullptr)
        leaf = m_tree.insert(volume, phantom);
    else
        m_tree.update(leaf, volume);
}

void PhantomTree::Remove(btDbvtNode*& leaf)
{
    if (leaf == nullptr)
        return;
    m_tree.remove(leaf);
    leaf = nullptr;
}

void PhantomTree::Near(const hkAabb& box, std::vector<hkpPhantom*>& out) const
{
    Collected collected(out);
    m_tree.collideTV(m_tree.m_root, btDbvtVolume::FromMM(ToBullet(box.m_min), ToBullet(box.m_max)),
                     collected);
}
