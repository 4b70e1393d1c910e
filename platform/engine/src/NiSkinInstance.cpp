/*
 * Deforms vertices on the CPU by blending up to four bone matrices per vertex. AddBone fills two
 * parallel lists, bones and inverse bind matrices, and the index it returns is what the vertex
 * weights refer to. Deform builds one matrix per bone, then blends positions and, if asked,
 * normals into the caller's arrays.
 */
#include "platform/engine/NiSkinInstance.h"

#include "platform/engine/NiAVObject.h"

namespace
{
using Affine = std::array<float, 12>;

// Row-major 3x4 layout: scaled rotation in columns 0 to 2, translation in column 3, hence the
// indices 3, 7 and 11.
Affine FromTransform(const NiTransform& k)
{
    Affine a{};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            a[r * 4 + c] = k.m_Rotate.m_pEntry[r][c] * k.m_fScale;
        }
    }
    a[3] = k.m_Translate.x;
    a[7] = k.m_Translate.y;
    a[11] = k.m_Translate.z;
    return a;
}

Affine Multiply(const Affine& a, const Affine& b)
{
    Affine r{};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // The absent fourth row counts as 0 0 0 1, so a's translation is added only in column
            // 3. The result applies b first, then a.
            r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] +
                           a[i * 4 + 2] * b[2 * 4 + j] + (j == 3 ? a[i * 4 + 3] : 0.0f);
        }
    }
    return r;
}

NiPoint3 ApplyPoint(const Affine& a, const NiPoint3& p)
{
    return {a[0] * p.x + a[1] * p.y + a[2] * p.z + a[3], a[4] * p.x + a[5] * p.y + a[6] * p.z + a[7],
            a[8] * p.x + a[9] * p.y + a[10] * p.z + a[11]};
}

NiPoint3 ApplyVector(const Affine& a, const NiPoint3& p)
{
    return {a[0] * p.x + a[1] * p.y + a[2] * p.z, a[4] * p.x + a[5] * p.y + a[6] * p.z,
            a[8] * p.x + a[9] * p.y + a[10] * p.z};
}
} // namespace

unsigned int NiSkinInstance::AddBone(NiAVObject* pkBone, const BindMatrix& kInverseBind)
{
    m_kBones.push_back(pkBone);
    m_kInverseBind.push_back(kInverseBind);
    return static_cast<unsigned int>(m_kBones.size() - 1);
}

bool NiSkinInstance::Deform(const NiTransform& kGeometryWorld, unsigned int uiCount, const NiPoint3* pkBind,
                            const NiPoint3* pkBindNormals, NiPoint3* pkOut, NiPoint3* pkOutNormals) const
{
    // Only the first uiCount weights are used, so spare ones are fine but missing ones refuse the
    // whole call before any output is written.
    if (pkBind == nullptr || pkOut == nullptr || m_kWeights.size() < uiCount || m_kBones.empty())
    {
        return false;
    }
    NiTransform kToModel;
    kGeometryWorld.Invert(kToModel);
    Affine kInvWorld = FromTransform(kToModel);
    // Bone matrices straight into the geometry's model space, so the draw keeps the geometry's own transform.
    std::vector<Affine>& kMatrices = m_kScratch;
    // The scratch buffer belongs to the instance and is reused, so two Deform calls on one
    // instance must not overlap.
    kMatrices.resize(m_kBones.size());
    for (size_t i = 0; i < m_kBones.size(); ++i)
    {
        Affine kBone = m_kBones[i] ? FromTransform(m_kBones[i]->GetWorldTransform())
                                   : FromTransform(NiAVObject::IdentityTransform());
        // Read right to left: bind space to bone space, bone to world, world to the geometry's
        // model space. A null bone counts as identity.
        kMatrices[i] = Multiply(kInvWorld, Multiply(kBone, m_kInverseBind[i]));
    }
    for (unsigned int v = 0; v < uiCount; ++v)
    {
        const VertexWeights& w = m_kWeights[v];
        NiPoint3 kPos, kNormal;
        float fTotal = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (w.m_afWeights[k] <= 0.0f || w.m_aucBones[k] >= kMatrices.size())
            {
                continue;
            }
            fTotal += w.m_afWeights[k];
            kPos += ApplyPoint(kMatrices[w.m_aucBones[k]], pkBind[v]) * w.m_afWeights[k];
            if (pkBindNormals && pkOutNormals)
            {
                kNormal += ApplyVector(kMatrices[w.m_aucBones[k]], pkBindNormals[v]) * w.m_afWeights[k];
            }
        }
        // Dividing by the weights actually used makes up for skipped or unnormalised ones: 0.5 and
        // 0.25 add up to 0.75, and the sum is divided by that. A vertex with no usable weight
        // keeps its bind position.
        pkOut[v] = fTotal > 0.0f ? kPos / fTotal : pkBind[v];
        if (pkBindNormals && pkOutNormals)
        {
            // No division by the total is needed here, since only the direction survives
            // normalising.
            pkOutNormals[v] = fTotal > 0.0f ? kNormal.UnitVector() : pkBindNormals[v];
        }
    }
    return true;
}
