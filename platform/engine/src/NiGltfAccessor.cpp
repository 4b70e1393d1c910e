/*
 * Gives typed access to the elements of a glTF accessor inside the model's own buffer. Open does
 * all the checking, from the accessor through its buffer view to the buffer, and the two read
 * methods then compute an address without further tests. They therefore need a successful Open and
 * indices within the element count and the element's components. No data is copied, so the model
 * must stay alive and its buffer unchanged while the accessor is read.
 */
#include "platform/engine/NiGltfAccessor.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

namespace
{
size_t ComponentBytes(int iComponentType)
{
    switch (iComponentType)
    {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        // Zero marks a component type that is not read, such as double, and Open refuses it.
        return 0;
    }
}

int GltfType(NiGltfAccessor::Type eType)
{
    switch (eType)
    {
    case NiGltfAccessor::SCALAR:
        return TINYGLTF_TYPE_SCALAR;
    case NiGltfAccessor::VEC2:
        return TINYGLTF_TYPE_VEC2;
    case NiGltfAccessor::VEC3:
        return TINYGLTF_TYPE_VEC3;
    case NiGltfAccessor::VEC4:
        return TINYGLTF_TYPE_VEC4;
    default:
        return TINYGLTF_TYPE_MAT4;
    }
}

// Copies the bytes instead of casting the pointer, as an element may lie at an address not aligned
// for T.
template <typename T> T Load(const uint8_t* puc)
{
    T t;
    std::memcpy(&t, puc, sizeof(T));
    return t;
}
} // namespace

// The object is reset first, so a failed Open leaves it in its default state and not with the
// previous accessor. pcWhy is set only on failure.
bool NiGltfAccessor::Open(const tinygltf::Model& kModel, int iIndex, Type eType, bool bIntegers,
                          const char*& pcWhy)
{
    *this = NiGltfAccessor();
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= kModel.accessors.size())
    {
        pcWhy = "accessor index out of range";
        return false;
    }
    const tinygltf::Accessor& kAccessor = kModel.accessors[static_cast<size_t>(iIndex)];
    if (kAccessor.sparse.isSparse)
    {
        pcWhy = "sparse accessors are not read";
        return false;
    }
    if (kAccessor.type != GltfType(eType))
    {
        pcWhy = "accessor of another type";
        return false;
    }
    const size_t uiComponentBytes = ComponentBytes(kAccessor.componentType);
    if (uiComponentBytes == 0 || (bIntegers && kAccessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT))
    {
        pcWhy = "accessor of another component type";
        return false;
    }
    if (kAccessor.bufferView < 0 || static_cast<size_t>(kAccessor.bufferView) >= kModel.bufferViews.size())
    {
        pcWhy = "accessor without a buffer view";
        return false;
    }
    const tinygltf::BufferView& kView = kModel.bufferViews[static_cast<size_t>(kAccessor.bufferView)];
    if (kView.buffer < 0 || static_cast<size_t>(kView.buffer) >= kModel.buffers.size())
    {
        pcWhy = "buffer view without a buffer";
        return false;
    }
    const std::vector<unsigned char>& kData = kModel.buffers[static_cast<size_t>(kView.buffer)].data;
    // Written as a subtraction after the offset is checked, because offset plus length from the
    // file could wrap around and pass.
    if (kView.byteOffset > kData.size() || kView.byteLength > kData.size() - kView.byteOffset)
    {
        pcWhy = "buffer view beyond its buffer";
        return false;
    }
    // The enumerator is used as the number of components, so its value has to be that number: a
    // VEC3 of floats takes 4 * 3 = 12 bytes.
    const size_t uiElementBytes = uiComponentBytes * static_cast<size_t>(eType);
    // A stride of zero in the view means that the elements are tightly packed.
    const size_t uiStride = kView.byteStride != 0 ? kView.byteStride : uiElementBytes;
    if (uiStride < uiElementBytes)
    {
        pcWhy = "buffer view stride shorter than an element";
        return false;
    }
    // The last element must end inside the view: offset + (count - 1) * stride + element size <= length.
    if (kAccessor.count > 0 &&
        (kAccessor.byteOffset > kView.byteLength ||
         uiElementBytes > kView.byteLength - kAccessor.byteOffset ||
         kAccessor.count - 1 > (kView.byteLength - kAccessor.byteOffset - uiElementBytes) / uiStride))
    {
        // Three VEC3 floats at a stride of 16 need 2 * 16 + 12 = 44 bytes. With 44 available, (44
        // - 12) / 16 = 2 equals count - 1 and passes; with 43 the quotient is 1 and the accessor
        // is refused.
        pcWhy = "accessor elements beyond their buffer view";
        return false;
    }
    // The offset of an empty accessor was not checked above, so it is left out of the address.
    m_pucBase = kData.data() + kView.byteOffset + (kAccessor.count > 0 ? kAccessor.byteOffset : 0);
    m_uiStride = uiStride;
    m_uiCount = kAccessor.count;
    m_uiComponentBytes = uiComponentBytes;
    m_iComponentType = kAccessor.componentType;
    m_bNormalized = kAccessor.normalized;
    return true;
}

float NiGltfAccessor::ReadFloat(size_t uiElement, unsigned int uiComponent) const
{
    const uint8_t* puc = m_pucBase + uiElement * m_uiStride + uiComponent * m_uiComponentBytes;
    switch (m_iComponentType)
    {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return Load<float>(puc);
    case TINYGLTF_COMPONENT_TYPE_BYTE:
        // A signed byte reaches -128, and -128 / 127 is about -1.008, so the result is held at -1.
        // The 16-bit case below does the same for -32768.
        return m_bNormalized ? std::max(Load<int8_t>(puc) / 127.0f, -1.0f) : Load<int8_t>(puc);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return m_bNormalized ? Load<uint8_t>(puc) / 255.0f : Load<uint8_t>(puc);
    case TINYGLTF_COMPONENT_TYPE_SHORT:
        return m_bNormalized ? std::max(Load<int16_t>(puc) / 32767.0f, -1.0f) : Load<int16_t>(puc);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return m_bNormalized ? Load<uint16_t>(puc) / 65535.0f : Load<uint16_t>(puc);
    default:
        // Only unsigned int is left here, as Open lets no other type through. The division is done
        // in double, since a float cannot hold every 32-bit value.
        return m_bNormalized ? static_cast<float>(Load<uint32_t>(puc) / 4294967295.0)
                             : static_cast<float>(Load<uint32_t>(puc));
    }
}

uint32_t NiGltfAccessor::ReadUInt(size_t uiElement, unsigned int uiComponent) const
{
    const uint8_t* puc = m_pucBase + uiElement * m_uiStride + uiComponent * m_uiComponentBytes;
    // Chosen by size alone, so the bits are read as unsigned whatever the sign of the component
    // type. Opening with bIntegers set keeps floats, which also take 4 bytes, from being read here
    // as integers.
    switch (m_uiComponentBytes)
    {
    case 1:
        return Load<uint8_t>(puc);
    case 2:
        return Load<uint16_t>(puc);
    default:
        return Load<uint32_t>(puc);
    }
}
