#pragma once

#include "platform/engine/NiBound.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiObject.h"
#include "platform/engine/NiPoint2.h"

#include <vector>

NiSmartPointer(NiGeometryData);

// Vertex arrays of a geometry (positions, normals, colours, UV sets) and their model bound.
class NiGeometryData : public NiObject
{
    NiDeclareRTTI(NiGeometryData, NiObject);

public:
    enum Consistency
    {
        MUTABLE,
        STATIC,
        VOLATILE
    };
    enum
    {
        VERTEX_MASK = 1,
        NORMAL_MASK = 2,
        COLOR_MASK = 4,
        TEXTURE_MASK = 8,
        INDEX_MASK = 16
    };

    NiGeometryData() = default;
    // Copies the arrays given; null arrays stay absent. Texture sets lie one after the other.
    NiGeometryData(unsigned short usVertices, const NiPoint3* pkVertex, const NiPoint3* pkNormal,
                   const NiColorA* pkColor, const NiPoint2* pkTexture, unsigned short usNumTextureSets);

    unsigned short GetVertexCount() const { return static_cast<unsigned short>(m_kVertices.size()); }
    unsigned short GetActiveVertexCount() const { return m_usActiveVertices; }
    void SetActiveVertexCount(unsigned short us)
    {
        m_usActiveVertices = us < GetVertexCount() ? us : GetVertexCount();
    }
    NiPoint3* GetVertices() { return m_kVertices.empty() ? nullptr : m_kVertices.data(); }
    const NiPoint3* GetVertices() const { return m_kVertices.empty() ? nullptr : m_kVertices.data(); }
    NiPoint3* GetNormals() { return m_kNormals.empty() ? nullptr : m_kNormals.data(); }
    const NiPoint3* GetNormals() const { return m_kNormals.empty() ? nullptr : m_kNormals.data(); }
    NiColorA* GetColors() { return m_kColors.empty() ? nullptr : m_kColors.data(); }
    const NiColorA* GetColors() const { return m_kColors.empty() ? nullptr : m_kColors.data(); }
    unsigned short GetTextureSets() const { return static_cast<unsigned short>(m_kTextures.size()); }
    NiPoint2* GetTextureSet(unsigned short us)
    {
        return us < m_kTextures.size() ? m_kTextures[us].data() : nullptr;
    }
    const NiPoint2* GetTextureSet(unsigned short us) const
    {
        return us < m_kTextures.size() ? m_kTextures[us].data() : nullptr;
    }
    NiPoint2* GetTextures() { return GetTextureSet(0); }
    const NiPoint2* GetTextures() const { return GetTextureSet(0); }

    // Resizes every present array; new entries are zero (colours white).
    void Resize(unsigned short usVertices);
    void CreateColors(bool b) { m_kColors.assign(b ? m_kVertices.size() : 0, NiColorA::WHITE); }
    void AppendTextureSet() { m_kTextures.emplace_back(m_kVertices.size()); }

    const NiBound& GetBound() const { return m_kBound; }
    void SetBound(const NiBound& k) { m_kBound = k; }
    void ComputeBound() { m_kBound.ComputeFromData(GetVertexCount(), GetVertices()); }

    Consistency GetConsistency() const { return m_eConsistency; }
    void SetConsistency(Consistency e) { m_eConsistency = e; }
    // Tells backends the arrays changed: they upload them again on the next draw.
    void MarkAsChanged(unsigned int uiFlags);
    // Which arrays (a mask of the masks above, bit 5 the bound) stay in memory once a backend has uploaded
    // them; the stand-in keeps every array anyway and only remembers the request.
    unsigned int GetKeepFlags() const { return m_uiKeepFlags; }
    void SetKeepFlags(unsigned int uiFlags) { m_uiKeepFlags = uiFlags; }
    unsigned int GetRevisionID() const { return m_uiRevision; }

protected:
    NiObject* CreateClone() const override { return new NiGeometryData(*this); }

    std::vector<NiPoint3> m_kVertices;
    std::vector<NiPoint3> m_kNormals;
    std::vector<NiColorA> m_kColors;
    std::vector<std::vector<NiPoint2>> m_kTextures;
    unsigned short m_usActiveVertices = 0;
    NiBound m_kBound;
    Consistency m_eConsistency = MUTABLE;
    unsigned int m_uiRevision = 1;
    unsigned int m_uiKeepFlags = 0;
};
