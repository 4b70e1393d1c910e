/*
 * Empties the caller's scene and the error state, then has a QBXML4Reader fill that scene from the
 * text and returns its verdict.
 */
#include "bricklib/ModelLoaderQBXML4.h"

#include "QBXML4Reader.h"

namespace BRIK
{

bool ModelLoaderQBXML4::ReadStorageScene(const AString& text, StorageScene& scene, uint32_t options)
{
    scene.name.Clear();
    scene.cameras.clear();
    scene.models.clear();
    scene.buildingInstructions.clear();
    ResetErrors();
    QBXML4Reader reader(scene, options, *this, m_corrections);
    return reader.Read(text);
}

} // namespace BRIK
