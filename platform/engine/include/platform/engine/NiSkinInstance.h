#pragma once

#include "platform/engine/NiObject.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <vector>

class NiAVObject;
class NiTransform;
NiSmartPointer(NiSkinInstance);

// Binds a geometry's vertices to bones; deforms them on the CPU from the bones' world transforms.
class NiSkinInstance : public NiObject
{
    NiDeclareRTTI(NiSkinInstance, NiObject);

public:
    // A 3x4 affine matrix, rows first: model space of the mesh to the bone's space at bind time.
    using BindMatrix = std::array<float, 12>;
    struct VertexWeights
    {
        unsigned char m_aucBones[4] = {0, 0, 0, 0};
        float m_afWeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    // Bones are held by the scene that owns them; the skin only points at them.
    unsigned int AddBone(NiAVObject* pkBone, const BindMatrix& kInverseBind);
    unsigned int GetBoneCount() const { return static_cast<unsigned int>(m_kBones.size()); }
    NiAVObject* GetBone(unsigned int ui) const { return ui < m_kBones.size() ? m_kBones[ui] : nullptr; }
    // Points the bone slot at another node (a copy of the scene points its copy's skin at its own bones).
    void SetBone(unsigned int ui, NiAVObject* pkBone)
    {
        if (ui < m_kBones.size())
        {
            m_kBones[ui] = pkBone;
        }
    }
    void SetVertexWeights(std::vector<VertexWeights> kWeights) { m_kWeights = std::move(kWeights); }
    const std::vector<VertexWeights>& GetVertexWeights() const { return m_kWeights; }

    // Writes the skinned positions (and normals when both are given) in the geometry's model space.
    bool Deform(const NiTransform& kGeometryWorld, unsigned int uiCount, const NiPoint3* pkBind,
                const NiPoint3* pkBindNormals, NiPoint3* pkOut, NiPoint3* pkOutNormals) const;

protected:
    NiObject* CreateClone() const override { return new NiSkinInstance(*this); }

private:
    std::vector<NiAVObject*> m_kBones;
    std::vector<BindMatrix> m_kInverseBind;
    std::vector<VertexWeights> m_kWeights;
    // Bone matrices of the last deformation, kept to spare an allocation per frame.
    mutable std::vector<BindMatrix> m_kScratch;
};
