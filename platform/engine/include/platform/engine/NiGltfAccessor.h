#pragma once

#include <cstddef>
#include <cstdint>

namespace tinygltf
{
class Model;
}

// One accessor of a glTF model whose index, buffer view, buffer and whole element range have been checked
// before any element is read; elements are then read component by component.
class NiGltfAccessor
{
public:
    // The accessor types as glTF names them, by their component counts.
    enum Type
    {
        SCALAR = 1,
        VEC2 = 2,
        VEC3 = 3,
        VEC4 = 4,
        MAT4 = 16
    };

    // False, with the reason, when the index is out of range, the accessor is sparse or has no view, its
    // type is not the one asked for or its component type is unknown (bIntegers: not an integer one), or
    // its elements do not lie inside the view and the buffer.
    bool Open(const tinygltf::Model& kModel, int iIndex, Type eType, bool bIntegers, const char*& pcWhy);

    size_t GetCount() const { return m_uiCount; }
    // The component as a float: integer components of a normalized accessor are mapped to [0, 1] or
    // [-1, 1].
    float ReadFloat(size_t uiElement, unsigned int uiComponent) const;
    uint32_t ReadUInt(size_t uiElement, unsigned int uiComponent) const;

private:
    const uint8_t* m_pucBase = nullptr;
    size_t m_uiStride = 0;
    size_t m_uiCount = 0;
    size_t m_uiComponentBytes = 0;
    int m_iComponentType = 0;
    bool m_bNormalized = false;
};
