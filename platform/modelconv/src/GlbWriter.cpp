/*
 * Turns the meshes, materials and nodes of a GlbWriter into one binary glTF 2.0 file, appended to
 * the caller's buffer. Write checks each primitive, has a Builder pack its floats and indices into
 * a single binary buffer, and assembles the JSON by hand around the accessor numbers it gets back.
 * References in the JSON are array positions, so meshes and materials keep the order of the
 * caller's lists. Every check comes before the first byte is appended, so a refused write leaves
 * the buffer as it was.
 */
#include "platform/modelconv/GlbWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
constexpr uint32_t kMagic = 0x46546C67;     // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A; // "JSON"
constexpr uint32_t kBinChunk = 0x004E4942;  // "BIN\0"
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// JSON has no NaN or infinity, so these become 0, and negative zero is written as plain 0 too.
// Nine significant digits let a float read back exactly: 0.1f becomes 0.100000001.
std::string Number(float value)
{
    if (!(value == value) || value > std::numeric_limits<float>::max() ||
        value < -std::numeric_limits<float>::max())
        value = 0.0f;
    if (value == 0.0f)
        return "0";
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

void Append32(std::vector<char>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
        else
            out += c;
    }
    return out;
}

// Collects the binary buffer and the JSON text describing it. Each added array gets one view and
// one accessor, so the two lists grow in step. Floats and indices are both four bytes wide, so
// every array starts at a multiple of four, as glTF requires for these component types.
class Builder
{
public:
    explicit Builder(size_t maxBytes) : mMaxBytes(maxBytes) {}

    // A buffer view and accessor over the values; -1 when the binary part would pass the bound.
    int AddFloats(const std::vector<float>& values, int components, const char* type, bool bounds)
    {
        const size_t offset = mBinary.size();
        const size_t bytes = values.size() * sizeof(float);
        if (offset + bytes > mMaxBytes)
            return -1;
        mBinary.resize(offset + bytes);
        std::memcpy(mBinary.data() + offset, values.data(), bytes);
        const int view = AddView(offset, bytes, kArrayBuffer);
        std::string accessor =
            "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" + std::to_string(kFloat) +
            ",\"count\":" + std::to_string(values.size() / static_cast<size_t>(components)) + ",\"type\":\"" +
            type + "\"";
        // glTF demands min and max for positions, so only that call asks for bounds. The loop
        // takes i % 3 as the axis, which fits three-component data only. Valid has already made
        // sure the length is a multiple of three, so a non-empty array has its first three values.
        if (bounds && !values.empty())
        {
            float low[3] = {values[0], values[1], values[2]};
            float high[3] = {values[0], values[1], values[2]};
            for (size_t i = 0; i < values.size(); ++i)
            {
                low[i % 3] = std::min(low[i % 3], values[i]);
                high[i % 3] = std::max(high[i % 3], values[i]);
            }
            accessor += ",\"min\":[" + Number(low[0]) + "," + Number(low[1]) + "," + Number(low[2]) +
                        "],\"max\":[" + Number(high[0]) + "," + Number(high[1]) + "," + Number(high[2]) + "]";
        }
        mAccessors.push_back(accessor + "}");
        return static_cast<int>(mAccessors.size() - 1);
    }

    int AddIndices(const std::vector<uint32_t>& values)
    {
        const size_t offset = mBinary.size();
        const size_t bytes = values.size() * sizeof(uint32_t);
        if (offset + bytes > mMaxBytes)
            return -1;
        mBinary.resize(offset + bytes);
        for (size_t i = 0; i < values.size(); ++i)
        {
            // Low byte first, as glTF buffers are little-endian: 258 is stored as 02 01 00 00.
            for (int b = 0; b < 4; ++b)
                mBinary[offset + 4 * i + static_cast<size_t>(b)] =
                    static_cast<char>((values[i] >> (8 * b)) & 0xFF);
        }
        const int view = AddView(offset, bytes, kElementArrayBuffer);
        mAccessors.push_back("{\"bufferView\":" + std::to_string(view) +
                             ",\"componentType\":" + std::to_string(kUnsignedInt) +
                             ",\"count\":" + std::to_string(values.size()) + ",\"type\":\"SCALAR\"}");
        return static_cast<int>(mAccessors.size() - 1);
    }

    std::vector<char> mBinary;
    std::vector<std::string> mViews;
    std::vector<std::string> mAccessors;

private:
    int AddView(size_t offset, size_t bytes, int target)
    {
        mViews.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" +
                         std::to_string(bytes) + ",\"target\":" + std::to_string(target) + "}");
        return static_cast<int>(mViews.size() - 1);
    }

    size_t mMaxBytes;
};

template <class T> std::string List(const std::vector<T>& items)
{
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "" : ",") + items[i];
    return out + "]";
}

// Nine position floats make three vertices, so they need nine normal floats and allow the indices
// 0 to 2. A material is compulsory: with an empty material list every primitive is refused.
bool Valid(const GlbWriter::Primitive& primitive, size_t materials)
{
    if (primitive.positions.size() % 3 != 0 || primitive.normals.size() != primitive.positions.size() ||
        primitive.indices.size() % 3 != 0 || primitive.material >= materials)
        return false;
    const size_t vertices = primitive.positions.size() / 3;
    return std::all_of(primitive.indices.begin(), primitive.indices.end(),
                       [vertices](uint32_t index) { return index < vertices; });
}
} // namespace

GlbWriter::Result GlbWriter::Write(std::vector<char>& out, size_t maxBytes) const
{
    Builder builder(maxBytes);
    std::vector<std::string> meshTexts;
    for (const Mesh& mesh : meshes)
    {
        std::vector<std::string> primitiveTexts;
        for (const Primitive& primitive : mesh.primitives)
        {
            if (!Valid(primitive, materials.size()))
                return Result::Malformed;
            const int position = builder.AddFloats(primitive.positions, 3, "VEC3", true);
            const int normal = builder.AddFloats(primitive.normals, 3, "VEC3", false);
            const int indices = builder.AddIndices(primitive.indices);
            // An array that does not fit adds nothing, and a shorter one after it may still fit,
            // so all three results are tested.
            if (position < 0 || normal < 0 || indices < 0)
                return Result::TooLarge;
            primitiveTexts.push_back("{\"attributes\":{\"NORMAL\":" + std::to_string(normal) +
                                     ",\"POSITION\":" + std::to_string(position) +
                                     "},\"indices\":" + std::to_string(indices) +
                                     ",\"material\":" + std::to_string(primitive.material) + ",\"mode\":4}");
        }
        meshTexts.push_back("{\"primitives\":" + List(primitiveTexts) + "}");
    }
    std::vector<std::string> materialTexts;
    for (const Material& material : materials)
    {
        // The metallic factor is written out because glTF takes 1 when it is absent. The alpha has
        // an effect only with the blend mode below, since the default mode is opaque.
        std::string text = "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + Number(material.color[0]) +
                           "," + Number(material.color[1]) + "," + Number(material.color[2]) + "," +
                           Number(material.color[3]) + "],\"metallicFactor\":0,\"roughnessFactor\":1}";
        if (material.blend)
            text += ",\"alphaMode\":\"BLEND\"";
        materialTexts.push_back(text + "}");
    }
    std::vector<std::string> nodeTexts;
    std::string children = "[";
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const Node& node = nodes[i];
        if (node.mesh >= 0 && static_cast<size_t>(node.mesh) >= meshes.size())
            return Result::Malformed;
        std::string text = "{\"name\":\"" + Escape(node.name) + "\",\"matrix\":[";
        // glTF reads the 16 numbers column by column, so a node's translation has to be in
        // elements 12 to 14.
        for (int m = 0; m < 16; ++m)
            text += (m == 0 ? "" : ",") + Number(node.matrix[m]);
        text += "]";
        if (node.mesh >= 0)
            text += ",\"mesh\":" + std::to_string(node.mesh);
        nodeTexts.push_back(text + "}");
        // The top node is put in front at index 0 after the loop, so nodes[i] ends up at i + 1:
        // two nodes give the children [1,2].
        children += (i == 0 ? "" : ",") + std::to_string(i + 1);
    }
    children += "]";
    nodeTexts.insert(nodeTexts.begin(), "{\"name\":\"" + Escape(topNodeName) + "\"" +
                                            (nodes.empty() ? std::string() : ",\"children\":" + children) +
                                            "}");

    // Every section present, empty or not, so readers find the members they expect.
    std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":" +
        List(nodeTexts);
    // An empty list is left out, because glTF wants at least one entry in each of these arrays.
    if (!meshTexts.empty())
        json += ",\"meshes\":" + List(meshTexts);
    if (!materialTexts.empty())
        json += ",\"materials\":" + List(materialTexts);
    if (!builder.mAccessors.empty())
    {
        json += ",\"accessors\":" + List(builder.mAccessors) + ",\"bufferViews\":" + List(builder.mViews) +
                ",\"buffers\":[{\"byteLength\":" + std::to_string(builder.mBinary.size()) + "}]";
    }
    json += "}";
    // GLB chunks end on a multiple of four. The JSON is padded with spaces, which keep the text
    // valid: 30 characters become 32.
    while (json.size() % 4 != 0)
        json += ' ';
    const size_t binary = builder.mBinary.size();
    const size_t binaryPadded = (binary + 3) / 4 * 4;
    // The file header takes 12 bytes and each chunk header 8: 200 bytes of JSON and 36 of binary
    // make 12 + 8 + 200 + 8 + 36 = 264. Builder bounded the binary part alone, so the JSON and
    // headers are first counted here. The second limit comes from the 32-bit length field.
    const size_t total = 12 + 8 + json.size() + (binary > 0 ? 8 + binaryPadded : 0);
    if (total > maxBytes || total > std::numeric_limits<uint32_t>::max())
        return Result::TooLarge;

    out.reserve(out.size() + total);
    Append32(out, kMagic);
    Append32(out, 2);
    Append32(out, static_cast<uint32_t>(total));
    Append32(out, static_cast<uint32_t>(json.size()));
    Append32(out, kJsonChunk);
    out.insert(out.end(), json.begin(), json.end());
    if (binary > 0)
    {
        Append32(out, static_cast<uint32_t>(binaryPadded));
        Append32(out, kBinChunk);
        out.insert(out.end(), builder.mBinary.begin(), builder.mBinary.end());
        out.insert(out.end(), binaryPadded - binary, '\0');
    }
    return Result::Written;
}
