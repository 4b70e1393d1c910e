#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes a glTF 2.0 binary of triangle meshes under one top node: the same model always gives the same bytes
// (fixed member order, numbers printed with nine significant digits, no time stamp or generator version).
class GlbWriter
{
public:
    struct Material
    {
        float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Alpha below 1 draws blended.
        bool blend = false;
    };

    struct Primitive
    {
        std::vector<float> positions;
        std::vector<float> normals;
        std::vector<uint32_t> indices;
        uint32_t material = 0;
    };

    struct Mesh
    {
        std::vector<Primitive> primitives;
    };

    struct Node
    {
        std::string name;
        // Column-major, translation in elements 12 to 14.
        float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Index into meshes; -1 for none.
        int32_t mesh = -1;
    };

    std::string topNodeName = "model";
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
    // Children of the top node, in order.
    std::vector<Node> nodes;

    enum class Result
    {
        Written,
        // A primitive's positions and normals differ in length, an index is past its vertices, or a
        // material or mesh named is not there.
        Malformed,
        // The file would pass the bound.
        TooLarge,
    };

    // Appends the file to out; out stays as it was unless the answer is Written.
    Result Write(std::vector<char>& out, size_t maxBytes) const;
};
