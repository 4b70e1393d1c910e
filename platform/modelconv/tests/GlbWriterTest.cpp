/*
 * Checks the writer from both sides: a small valid model has to load in the engine's own reader,
 * and each single defect put into that model has to be refused. Every case starts from the same
 * triangle, so a refusal can only come from the change made to it. A refused write must leave the
 * caller's buffer as it was.
 */
#include "platform/modelconv/GlbWriter.h"

#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"

#include <gtest/gtest.h>

namespace
{
GlbWriter Triangle()
{
    GlbWriter writer;
    writer.materials.push_back({{1.0f, 0.5f, 0.25f, 1.0f}, false});
    GlbWriter::Mesh mesh;
    // Three positions, three normals, the corner order and the material's index; the cases below
    // break these one at a time.
    mesh.primitives.push_back({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1}, {0, 1, 2}, 0});
    writer.meshes.push_back(mesh);
    GlbWriter::Node node;
    // The quotes in the name have to be escaped in the file's JSON, and the lookup by name proves
    // they come back.
    node.name = "part \"0\"";
    node.matrix[12] = 3.0f;
    node.mesh = 0;
    writer.nodes.push_back(node);
    return writer;
}

TEST(GlbWriterTest, WritesAFileTheEnginesReaderTakes)
{
    std::vector<char> bytes;
    ASSERT_EQ(Triangle().Write(bytes, 1 << 20), GlbWriter::Result::Written);
    // The binary glTF format aligns its chunks to four bytes.
    EXPECT_EQ(bytes.size() % 4, 0u);
    NiModelLoader::Scene scene;
    ASSERT_TRUE(NiModelLoader::LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                              "triangle.glb", scene));
    const NiAVObject* part = scene.m_spRoot->GetObjectByName("part \"0\"");
    ASSERT_NE(part, nullptr);
    EXPECT_FLOAT_EQ(part->GetTranslate().x, 3.0f);
}

TEST(GlbWriterTest, RefusesMalformedMeshesAndFilesPastTheBound)
{
    struct Case
    {
        const char* name;
        void (*change)(GlbWriter&);
        GlbWriter::Result result;
    };
    // Three vertices allow indices 0 to 2, and the single material and mesh allow only 0, so 3 and
    // 1 are the first values out of range.
    const Case cases[] = {
        {"index past the vertices", [](GlbWriter& w) { w.meshes[0].primitives[0].indices[2] = 3; },
         GlbWriter::Result::Malformed},
        {"normals short", [](GlbWriter& w) { w.meshes[0].primitives[0].normals.pop_back(); },
         GlbWriter::Result::Malformed},
        {"unknown material", [](GlbWriter& w) { w.meshes[0].primitives[0].material = 1; },
         GlbWriter::Result::Malformed},
        {"unknown mesh", [](GlbWriter& w) { w.nodes[0].mesh = 1; }, GlbWriter::Result::Malformed},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        GlbWriter writer = Triangle();
        row.change(writer);
        // A marker byte that shows whether a refused write touched the buffer.
        std::vector<char> bytes{'x'};
        EXPECT_EQ(writer.Write(bytes, 1 << 20), row.result);
        EXPECT_EQ(bytes, std::vector<char>{'x'});
    }
    std::vector<char> bytes;
    ASSERT_EQ(Triangle().Write(bytes, 1 << 20), GlbWriter::Result::Written);
    std::vector<char> bounded;
    // The bound is inclusive: one byte less than the file is too large, the exact size is written.
    EXPECT_EQ(Triangle().Write(bounded, bytes.size() - 1), GlbWriter::Result::TooLarge);
    EXPECT_TRUE(bounded.empty());
    EXPECT_EQ(Triangle().Write(bounded, bytes.size()), GlbWriter::Result::Written);
    EXPECT_EQ(bounded, bytes);
}
} // namespace
