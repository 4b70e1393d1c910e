/*
 * Turns a binary glTF file into an engine scene: a node tree with meshes, cameras, lights,
 * materials and skins, plus animation sequences. Load reads the file and passes the bytes to
 * LoadFromMemory, where ReadModel checks the container and JSON before tinygltf parses them. A
 * SceneBuilder then walks the model; BuildScene must run before BindSkins, which looks up joints
 * among the nodes it made. Many faulty parts, such as a bad attribute or channel, are left out and
 * the rest is kept, while a bad container or a node graph that is no tree fails the load.
 */
#include "platform/engine/NiModelLoader.h"

#include "platform/engine/NiAmbientLight.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiDirectionalLight.h"
#include "platform/engine/NiEngineLog.h"
#include "platform/engine/NiGltfAccessor.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTriShape.h"

#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

// The glTF reader's own copy: no file access of its own (external buffers are refused, external images are
// opened here beside the model) and no image decoding (images go through the engine's decoder). Its writer,
// unused, still needs the file streams above.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>

namespace
{
// Tested before the bytes are parsed. The limit also keeps the size within the unsigned int that
// ReadModel passes to the reader.
constexpr size_t MAX_FILE_BYTES = 256u * 1024u * 1024u;
// Deeper JSON than this is no model the game ships, and the reader walks extras recursively.
constexpr int MAX_JSON_DEPTH = 64;
// Deeper node trees than this are no model the game ships, and the scene graph is walked recursively.
constexpr int MAX_NODE_DEPTH = 256;
// Bone numbers are stored per vertex as unsigned char, which holds 0 to 255, so a skin with more
// joints cannot be expressed.
constexpr size_t MAX_BONES = 256;

// Reads a little-endian number byte by byte, so neither the alignment of the pointer nor the byte
// order of the machine matters: 02 00 00 00 gives 2. The caller must know that four bytes are
// there.
uint32_t U32(const uint8_t* puc)
{
    return uint32_t(puc[0]) | (uint32_t(puc[1]) << 8) | (uint32_t(puc[2]) << 16) | (uint32_t(puc[3]) << 24);
}

// The binary container: a 12-byte header whose length is the file's, a JSON chunk, and at most one BIN chunk
// that ends inside the file. False, with the reason, for anything else.
bool CheckContainer(const uint8_t* puc, size_t uiSize, const char*& pcWhy)
{
    // The size test comes first because the checks below read up to byte 19: the header takes 12
    // bytes and the JSON chunk's length and type take 8.
    if (uiSize < 20 || std::memcmp(puc, "glTF", 4) != 0)
    {
        pcWhy = "not a glTF binary";
        return false;
    }
    if (U32(puc + 4) != 2)
    {
        pcWhy = "not glTF version 2";
        return false;
    }
    if (U32(puc + 8) != uiSize)
    {
        pcWhy = "length field differs from the file size";
        return false;
    }
    // Summed in 64 bits, so a chunk length near the 32-bit maximum cannot wrap round to a small
    // end and pass the test.
    const uint64_t uiJsonEnd = 20 + uint64_t(U32(puc + 12));
    if (U32(puc + 16) != 0x4E4F534A || U32(puc + 12) == 0 || uiJsonEnd > uiSize)
    {
        pcWhy = "JSON chunk missing or beyond the file";
        return false;
    }
    // A file that ends with the JSON chunk has no BIN chunk and passes. Otherwise 8 bytes of chunk
    // header must fit before they are read: with a JSON end of 120, a file of 121 to 127 bytes is
    // refused, and one of 128 passes with a BIN chunk of length 0.
    if (uiJsonEnd < uiSize && (uiJsonEnd + 8 > uiSize || U32(puc + uiJsonEnd + 4) != 0x004E4942 ||
                               uiJsonEnd + 8 + uint64_t(U32(puc + uiJsonEnd)) > uiSize))
    {
        pcWhy = "BIN chunk missing or beyond the file";
        return false;
    }
    return true;
}

// What the reader itself takes on trust while it loads: the nesting depth, and the images stored in buffer
// views, whose bytes it points at before any range is checked.
bool CheckJson(const uint8_t* puc, const char*& pcWhy)
{
    // CheckContainer must have passed already: the JSON length at byte 12 is used here without
    // another test against the file size.
    const auto* pcJson = reinterpret_cast<const char*>(puc + 20);
    bool bTooDeep = false;
    const nlohmann::json::parser_callback_t kDepth =
        [&bTooDeep](int iDepth, nlohmann::json::parse_event_t, nlohmann::json&)
    {
        bTooDeep = bTooDeep || iDepth > MAX_JSON_DEPTH;
        return !bTooDeep;
    };
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value instead
    // of a throw.
    const nlohmann::json kJson = nlohmann::json::parse(pcJson, pcJson + U32(puc + 12), kDepth, false);
    // Asked before the general parse test, because cutting the parse short can also leave a
    // discarded value, and the log should give the depth as the reason.
    if (bTooDeep)
    {
        pcWhy = "JSON nested too deep";
        return false;
    }
    if (kJson.is_discarded() || !kJson.is_object())
    {
        pcWhy = "JSON does not parse";
        return false;
    }
    // A missing member, or one that is not an array, gives an empty array. Its size of 0 then
    // makes the range tests below refuse any index into it.
    auto Array = [&kJson](const char* pcName)
    {
        const auto it = kJson.find(pcName);
        return it != kJson.end() && it->is_array() ? *it : nlohmann::json::array();
    };
    // A negative, fractional or non-numeric member gives the default just as a missing one does.
    // For an index the default is UINT64_MAX, which no array size exceeds, so it fails the range
    // test.
    auto Unsigned = [](const nlohmann::json& k, const char* pcName, uint64_t uiDefault)
    {
        const auto it = k.find(pcName);
        return it != k.end() && it->is_number_unsigned() ? it->get<uint64_t>() : uiDefault;
    };
    const nlohmann::json kBuffers = Array("buffers"), kViews = Array("bufferViews");
    for (const nlohmann::json& kImage : Array("images"))
    {
        if (!kImage.is_object() || !kImage.contains("bufferView"))
        {
            continue;
        }
        const uint64_t uiView = Unsigned(kImage, "bufferView", UINT64_MAX);
        if (uiView >= kViews.size() || !kViews[uiView].is_object())
        {
            pcWhy = "image buffer view out of range";
            return false;
        }
        const nlohmann::json& kView = kViews[uiView];
        const uint64_t uiBuffer = Unsigned(kView, "buffer", UINT64_MAX);
        const uint64_t uiOffset = Unsigned(kView, "byteOffset", 0),
                       uiLength = Unsigned(kView, "byteLength", 0);
        // The offset is tested first and then subtracted, since adding offset and length could
        // wrap round. For a buffer of 100 bytes, offset 90 and length 20, the test is 20 > 10 and
        // the view is refused.
        if (uiBuffer >= kBuffers.size() || !kBuffers[uiBuffer].is_object() || uiLength == 0 ||
            uiOffset > Unsigned(kBuffers[uiBuffer], "byteLength", 0) ||
            uiLength > Unsigned(kBuffers[uiBuffer], "byteLength", 0) - uiOffset)
        {
            pcWhy = "image buffer view beyond its buffer";
            return false;
        }
    }
    return true;
}

// Images are decoded later by the engine; here only the bytes of a "data:" image are kept, which exist only
// while the reader loads. Images in buffer views are read from their checked view instead.
bool KeepImageBytes(tinygltf::Image* pkImage, const int iIndex, std::string*, std::string*, int, int,
                    const unsigned char* pucBytes, int iSize, void* pvUser)
{
    // The bytes are copied into the map that ReadModel registered as user data, under the image's
    // index, where GetTexture looks for them later.
    if (pkImage->bufferView < 0 && pucBytes != nullptr && iSize > 0)
    {
        auto& kKept = *static_cast<std::map<int, std::vector<uint8_t>>*>(pvUser);
        kKept[iIndex].assign(pucBytes, pucBytes + iSize);
    }
    // Success is reported even when nothing was kept, so an image without bytes does not make the
    // reader reject the whole model. The texture is settled in GetTexture.
    return true;
}

// Runs the checks and then the reader. On false, kWhy holds a reason for the log, and kModel may
// be partly filled and must not be used.
bool ReadModel(const uint8_t* puc, size_t uiSize, tinygltf::Model& kModel,
               std::map<int, std::vector<uint8_t>>& kImageBytes, std::string& kWhy)
{
    const char* pcWhy = nullptr;
    // The order matters: CheckJson relies on the JSON length that CheckContainer has compared with
    // the file size.
    if (!CheckContainer(puc, uiSize, pcWhy) || !CheckJson(puc, pcWhy))
    {
        kWhy = pcWhy;
        return false;
    }
    tinygltf::TinyGLTF kLoader;
    kLoader.SetImageLoader(&KeepImageBytes, &kImageBytes);
    std::string kError, kWarning;
    // An exception derived from std::exception becomes an ordinary failure with a reason, so
    // callers need to test just the return value.
    try
    {
        if (!kLoader.LoadBinaryFromMemory(&kModel, &kError, &kWarning, puc, static_cast<unsigned int>(uiSize),
                                          ""))
        {
            // The first line of the reader's message is kept so that the log entry stays on one
            // line. Without a line break, find gives npos and substr takes the whole text.
            kWhy = kError.empty() ? "glTF does not load" : kError.substr(0, kError.find('\n'));
            return false;
        }
    }
    catch (const std::exception& kException)
    {
        kWhy = std::string("glTF does not load: ") + kException.what();
        return false;
    }
    return true;
}

// Reads one number from an optional glTF array. A short array and a NaN or infinite entry both
// give the default, so callers need no size test: a three-part colour asked for index 3 with
// default 1 comes out opaque.
float Component(const std::vector<double>& k, size_t ui, float fDefault)
{
    return ui < k.size() && std::isfinite(k[ui]) ? static_cast<float>(k[ui]) : fDefault;
}

// Builds one engine scene from a loaded glTF model; every index the model holds is checked before use.
class SceneBuilder
{
public:
    SceneBuilder(const tinygltf::Model& kModel, const std::map<int, std::vector<uint8_t>>& kImageBytes,
                 const std::string& kPath)
        : m_kModel(kModel), m_kImageBytes(kImageBytes), m_kPath(kPath)
    {
    }

    // Has to be called first, and once per builder: it sizes and fills m_kNodes, and the visited
    // set is not cleared between calls.
    NiNodePtr BuildScene();
    // Needs the finished tree from BuildScene, which the caller must keep alive: the shapes and
    // bones are reached through raw pointers.
    void BindSkins();
    // Works from the model alone and refers to nodes by name, so it does not touch the built tree.
    std::vector<NiControllerSequencePtr> BuildSequences() const;
    // A node reached twice (a cycle or a shared child) or a tree deeper than the limit.
    bool IsBroken() const { return m_bBroken; }
    std::string GetExtraString(const std::string& kKey) const;

private:
    NiNodePtr BuildNode(int iNode, int iDepth);
    void AttachCamera(NiNode& kNode, int iCamera);
    void AttachLight(NiNode& kNode, const tinygltf::Node& kSource);
    void SetLocalTransform(NiNode& kNode, const tinygltf::Node& kSource);
    NiTriShapePtr BuildPrimitive(const tinygltf::Primitive& kPrimitive, const std::string& kName, int iSkin);
    bool OpenAttribute(const tinygltf::Primitive& kPrimitive, const std::string& kAttribute,
                       NiGltfAccessor::Type eType, bool bIntegers, size_t uiCount, NiGltfAccessor& kOut,
                       const std::string& kMesh) const;
    void ApplyMaterial(NiAVObject& kTarget, int iMaterial);
    NiTexture* GetTexture(int iTexture, bool& bNearest);
    std::vector<int> SceneRoots() const;
    std::string NodeName(int iNode) const;

    // The model and the image bytes are held by reference and must outlive the builder.
    const tinygltf::Model& m_kModel;
    const std::map<int, std::vector<uint8_t>>& m_kImageBytes;
    std::string m_kPath;
    // Indexed by glTF node number. The tree owns the nodes, and an entry stays null for a node
    // that the chosen scene does not reach.
    std::vector<NiNode*> m_kNodes;
    // Node numbers already built. A second visit to one of them reveals a cycle or a shared child.
    std::set<int> m_kVisited;
    // Keyed by image number, so materials that use the same image share one texture. A null entry
    // records an image that gave none.
    std::map<int, NiSourceTexturePtr> m_kTextures;
    // Skin data read along with a mesh and set aside, because the joints may be nodes that have
    // not been built yet.
    struct PendingSkin
    {
        // Not owned: the shape lives through the node that BuildNode attaches it to.
        NiTriShape* m_pkShape;
        int m_iSkin;
        std::vector<std::array<uint32_t, 4>> m_kJoints;
        std::vector<std::array<float, 4>> m_kWeights;
    };
    std::vector<PendingSkin> m_kSkins;
    // Set at the first non-uniform scale, so a model with many such nodes logs one line.
    bool m_bWarnedScale = false;
    bool m_bBroken = false;
};

// The tree and the animation tracks both take names from here, so a track's name matches its node
// even when the file gives none: unnamed node 7 is "Node7" in both. The index must be in range.
std::string SceneBuilder::NodeName(int iNode) const
{
    const std::string& kName = m_kModel.nodes[static_cast<size_t>(iNode)].name;
    return kName.empty() ? "Node" + std::to_string(iNode) : kName;
}

std::vector<int> SceneBuilder::SceneRoots() const
{
    std::vector<int> kRoots;
    // A negative defaultScene means that the file names none; the first scene is used then.
    const int iScene = m_kModel.defaultScene >= 0 ? m_kModel.defaultScene : 0;
    if (static_cast<size_t>(iScene) < m_kModel.scenes.size())
    {
        kRoots = m_kModel.scenes[static_cast<size_t>(iScene)].nodes;
    }
    else
    {
        // Without scenes every node that is nobody's child is a root.
        std::vector<bool> kIsChild(m_kModel.nodes.size(), false);
        for (const tinygltf::Node& kNode : m_kModel.nodes)
        {
            for (int iChild : kNode.children)
            {
                if (iChild >= 0 && static_cast<size_t>(iChild) < kIsChild.size())
                {
                    kIsChild[static_cast<size_t>(iChild)] = true;
                }
            }
        }
        // Nodes that form a closed cycle are all children, so none of them appears here. If
        // nothing else is left, the list is empty.
        for (size_t ui = 0; ui < kIsChild.size(); ++ui)
        {
            if (!kIsChild[ui])
            {
                kRoots.push_back(static_cast<int>(ui));
            }
        }
    }
    // Both branches pass through this filter, so callers may index the nodes without a test.
    // Duplicates stay in and are caught by the visited set in BuildNode.
    kRoots.erase(std::remove_if(kRoots.begin(), kRoots.end(),
                                [this](int i)
                                { return i < 0 || static_cast<size_t>(i) >= m_kModel.nodes.size(); }),
                 kRoots.end());
    return kRoots;
}

NiNodePtr SceneBuilder::BuildScene()
{
    // Sized before any node is built, since BuildNode stores into it by index.
    m_kNodes.assign(m_kModel.nodes.size(), nullptr);
    const std::vector<int> kRoots = SceneRoots();
    // A single root becomes the scene's root itself. With none or several, an extra node named
    // ROOT holds them, and the children then start at depth 1.
    if (kRoots.size() == 1)
    {
        return BuildNode(kRoots[0], 0);
    }
    NiNodePtr spRoot = new NiNode;
    spRoot->SetName("ROOT");
    for (int iRoot : kRoots)
    {
        if (NiNodePtr spChild = BuildNode(iRoot, 1))
        {
            spRoot->AttachChild(spChild);
        }
    }
    return spRoot;
}

// Fills the node's rotation, translation and scale from either form that glTF allows: a 4x4 matrix
// or separate parts. The engine node takes one scale factor, so three different ones are averaged.
void SceneBuilder::SetLocalTransform(NiNode& kNode, const tinygltf::Node& kSource)
{
    NiPoint3 kScale(1.0f, 1.0f, 1.0f);
    if (kSource.matrix.size() == 16)
    {
        // Column-major: elements 0 to 2 are the first column, 4 to 6 the second, 8 to 10 the
        // third, and 12 to 14 the translation.
        const std::vector<double>& m = kSource.matrix;
        NiPoint3 akCols[3];
        for (int iCol = 0; iCol < 3; ++iCol)
        {
            akCols[iCol] = NiPoint3(Component(m, iCol * 4 + 0, 0.0f), Component(m, iCol * 4 + 1, 0.0f),
                                    Component(m, iCol * 4 + 2, 0.0f));
        }
        // The length of each column is the scale along that axis. Dividing it out leaves the unit
        // columns of the rotation.
        kScale = NiPoint3(akCols[0].Length(), akCols[1].Length(), akCols[2].Length());
        // A column of length zero has no direction and would divide by zero, so the node then
        // keeps the rotation it was created with.
        if (kScale.x > 0.0f && kScale.y > 0.0f && kScale.z > 0.0f)
        {
            kNode.SetRotate(NiMatrix3(akCols[0] / kScale.x, akCols[1] / kScale.y, akCols[2] / kScale.z));
        }
        kNode.SetTranslate(Component(m, 12, 0.0f), Component(m, 13, 0.0f), Component(m, 14, 0.0f));
    }
    else
    {
        const std::vector<double>& t = kSource.translation;
        kNode.SetTranslate(Component(t, 0, 0.0f), Component(t, 1, 0.0f), Component(t, 2, 0.0f));
        const std::vector<double>& r = kSource.rotation;
        // glTF stores quaternions as x, y, z, w, while the engine's constructor takes w first,
        // hence index 3 in front. A missing rotation gives 1, 0, 0, 0, which turns nothing.
        NiQuaternion kRot(Component(r, 3, 1.0f), Component(r, 0, 0.0f), Component(r, 1, 0.0f),
                          Component(r, 2, 0.0f));
        const float fLength = std::sqrt(kRot.m_fW * kRot.m_fW + kRot.m_fX * kRot.m_fX +
                                        kRot.m_fY * kRot.m_fY + kRot.m_fZ * kRot.m_fZ);
        // Normalised here because a quaternion that is not of unit length would bring scaling into
        // the rotation. One of length zero cannot be normalised and is skipped.
        if (fLength > 0.0f && std::isfinite(fLength))
        {
            kNode.SetRotate(NiQuaternion(kRot.m_fW / fLength, kRot.m_fX / fLength, kRot.m_fY / fLength,
                                         kRot.m_fZ / fLength));
        }
        const std::vector<double>& s = kSource.scale;
        kScale = NiPoint3(Component(s, 0, 1.0f), Component(s, 1, 1.0f), Component(s, 2, 1.0f));
    }
    const float fScale = (kScale.x + kScale.y + kScale.z) / 3.0f;
    // z needs no test of its own: the three differences from the mean add up to zero, so with x
    // and y within 0.001 z is within 0.002. A scale of 1, 1, 4 has the mean 2, and x already
    // differs by 1.
    if (!m_bWarnedScale && (std::fabs(kScale.x - fScale) > 1e-3f || std::fabs(kScale.y - fScale) > 1e-3f))
    {
        NiEngineLog("%s: node %s has a non-uniform scale; its mean is used", m_kPath.c_str(),
                    kNode.GetName().c_str());
        m_bWarnedScale = true;
    }
    kNode.SetScale(fScale);
}

// Builds a node with its meshes, camera and light, and then its children by recursion. Null means
// that the tree is broken; m_bBroken stays set and the caller drops the whole model, so a partial
// tree is not handed out.
NiNodePtr SceneBuilder::BuildNode(int iNode, int iDepth)
{
    // The depth is tested first, which ends the recursion before another level is added. The
    // insert both asks whether the node was seen and marks it as seen.
    if (iDepth > MAX_NODE_DEPTH || !m_kVisited.insert(iNode).second)
    {
        m_bBroken = true;
        return nullptr;
    }
    const tinygltf::Node& kSource = m_kModel.nodes[static_cast<size_t>(iNode)];
    NiNodePtr spNode = new NiNode;
    // Named before the steps below, because their log lines and the camera and light names read
    // the name back from the node.
    spNode->SetName(NodeName(iNode));
    SetLocalTransform(*spNode, kSource);
    // Recorded for BindSkins, which turns joint numbers into nodes.
    m_kNodes[static_cast<size_t>(iNode)] = spNode;
    if (kSource.mesh >= 0 && static_cast<size_t>(kSource.mesh) < m_kModel.meshes.size())
    {
        const tinygltf::Mesh& kMesh = m_kModel.meshes[static_cast<size_t>(kSource.mesh)];
        // A skin number out of range becomes -1, and the mesh is then built without a skin.
        const int iSkin = kSource.skin >= 0 && static_cast<size_t>(kSource.skin) < m_kModel.skins.size()
                              ? kSource.skin
                              : -1;
        for (size_t ui = 0; ui < kMesh.primitives.size(); ++ui)
        {
            // Each primitive becomes a shape of its own, so a mesh with several needs distinct
            // names: "Arm" with two primitives gives "Arm-0" and "Arm-1".
            std::string kName = kMesh.name.empty() ? spNode->GetName() + ":mesh" : kMesh.name;
            if (kMesh.primitives.size() > 1)
            {
                kName += "-" + std::to_string(ui);
            }
            if (NiTriShapePtr spShape = BuildPrimitive(kMesh.primitives[ui], kName, iSkin))
            {
                spNode->AttachChild(spShape);
            }
        }
    }
    else if (kSource.mesh >= 0)
    {
        NiEngineLog("%s: node %s names mesh %d, which does not exist", m_kPath.c_str(),
                    spNode->GetName().c_str(), kSource.mesh);
    }
    if (kSource.camera >= 0)
    {
        AttachCamera(*spNode, kSource.camera);
    }
    AttachLight(*spNode, kSource);
    for (int iChild : kSource.children)
    {
        // A child number out of range is logged and skipped. It does not mark the tree as broken,
        // unlike a node reached twice.
        if (iChild < 0 || static_cast<size_t>(iChild) >= m_kModel.nodes.size())
        {
            NiEngineLog("%s: node %s names child %d, which does not exist", m_kPath.c_str(),
                        spNode->GetName().c_str(), iChild);
            continue;
        }
        if (NiNodePtr spChild = BuildNode(iChild, iDepth + 1))
        {
            spNode->AttachChild(spChild);
        }
    }
    return spNode;
}

// A glTF camera or light looks down its node's -z with +y up; the engine's look down their x with y up and z
// to the right.
NiMatrix3 GltfViewToEngine()
{
    // The three points are the matrix columns, that is, where the engine's x, y and z axes end up:
    // x goes to -z, y stays, and z goes to +x. The first crossed with the second gives the third,
    // so this is a pure rotation without mirroring.
    return NiMatrix3(NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f));
}

// Makes the camera a child of the node instead of the node itself, so the turn between the two
// axis conventions does not affect the node's other children.
void SceneBuilder::AttachCamera(NiNode& kNode, int iCamera)
{
    if (static_cast<size_t>(iCamera) >= m_kModel.cameras.size())
    {
        NiEngineLog("%s: node %s names camera %d, which does not exist", m_kPath.c_str(),
                    kNode.GetName().c_str(), iCamera);
        return;
    }
    const tinygltf::Camera& kSource = m_kModel.cameras[static_cast<size_t>(iCamera)];
    NiFrustum kFrustum;
    // Zero, negative and non-finite values count as not given and are replaced by the default.
    auto Positive = [](double d, float fDefault)
    { return std::isfinite(d) && d > 0.0 ? static_cast<float>(d) : fDefault; };
    if (kSource.type == "orthographic")
    {
        // The magnitudes are half extents, so they serve directly as the left, right, top and
        // bottom bounds. A negative one loses its sign first.
        const float fX = Positive(std::fabs(kSource.orthographic.xmag), 1.0f);
        const float fY = Positive(std::fabs(kSource.orthographic.ymag), 1.0f);
        kFrustum = NiFrustum(-fX, fX, fY, -fY, Positive(kSource.orthographic.znear, 0.1f),
                             Positive(kSource.orthographic.zfar, 1000.0f), true);
    }
    else
    {
        const float fHalfY = Positive(kSource.perspective.yfov, 0.8f) * 0.5f;
        // The tangent of half the vertical angle is the frustum's top at distance 1: an angle of
        // 0.8 gives tan 0.4, about 0.42. The cap of 1.5 stays below a quarter turn, about 1.571,
        // where the tangent grows without bound.
        const float fTop = std::tan(std::min(fHalfY, 1.5f));
        const float fRight = fTop * Positive(kSource.perspective.aspectRatio, 1.0f);
        const float fNear = Positive(kSource.perspective.znear, 0.1f);
        // No far plane is an infinite one; the engine's frustum takes a far one.
        const float fFar = std::max(Positive(kSource.perspective.zfar, fNear * 100000.0f), fNear * 2.0f);
        kFrustum = NiFrustum(-fRight, fRight, fTop, -fTop, fNear, fFar);
    }
    NiCameraPtr spCamera = new NiCamera;
    spCamera->SetName(kNode.GetName());
    spCamera->SetRotate(GltfViewToEngine());
    spCamera->SetViewFrustum(kFrustum);
    kNode.AttachChild(spCamera);
}

// Follows the node's light extension into the model's light list. A node without the extension, or
// with one of another shape, is passed over silently, since most nodes carry no light.
void SceneBuilder::AttachLight(NiNode& kNode, const tinygltf::Node& kSource)
{
    const auto itLight = kSource.extensions.find("KHR_lights_punctual");
    if (itLight == kSource.extensions.end() || !itLight->second.IsObject() || !itLight->second.Has("light") ||
        !itLight->second.Get("light").IsInt())
    {
        return;
    }
    const int iLight = itLight->second.Get("light").Get<int>();
    if (iLight < 0 || static_cast<size_t>(iLight) >= m_kModel.lights.size())
    {
        NiEngineLog("%s: node %s names light %d, which does not exist", m_kPath.c_str(),
                    kNode.GetName().c_str(), iLight);
        return;
    }
    const tinygltf::Light& kLight = m_kModel.lights[static_cast<size_t>(iLight)];
    const NiColor kColor(Component(kLight.color, 0, 1.0f), Component(kLight.color, 1, 1.0f),
                         Component(kLight.color, 2, 1.0f));
    NiLightPtr spLight;
    if (kLight.type == "directional")
    {
        spLight = new NiDirectionalLight;
        spLight->SetDiffuseColor(kColor);
        // A directional light has a direction and so needs the turn to the engine's axes. The
        // ambient one below has none and gets no rotation.
        spLight->SetRotate(GltfViewToEngine());
    }
    else if (kLight.type == "ambient")
    {
        // glTF has no ambient light: this one is the engine's own type name in the same extension.
        spLight = new NiAmbientLight;
        spLight->SetAmbientColor(kColor);
    }
    else
    {
        NiEngineLog("%s: node %s holds a %s light, which is left out", m_kPath.c_str(),
                    kNode.GetName().c_str(), kLight.type.c_str());
        return;
    }
    spLight->SetDimmer(std::isfinite(kLight.intensity) ? static_cast<float>(kLight.intensity) : 1.0f);
    spLight->SetName(kNode.GetName());
    kNode.AttachChild(spLight);
}

// Finds and opens one vertex attribute. A missing one returns false silently, because many are
// optional; one that is unreadable or has the wrong count is logged as well. On false the caller
// must not read from kOut.
bool SceneBuilder::OpenAttribute(const tinygltf::Primitive& kPrimitive, const std::string& kAttribute,
                                 NiGltfAccessor::Type eType, bool bIntegers, size_t uiCount,
                                 NiGltfAccessor& kOut, const std::string& kMesh) const
{
    const auto it = kPrimitive.attributes.find(kAttribute);
    if (it == kPrimitive.attributes.end())
    {
        return false;
    }
    const char* pcWhy = nullptr;
    if (!kOut.Open(m_kModel, it->second, eType, bIntegers, pcWhy))
    {
        NiEngineLog("%s: mesh %s: %s %s; left out", m_kPath.c_str(), kMesh.c_str(), kAttribute.c_str(),
                    pcWhy);
        return false;
    }
    // A count of 0 means that no count is expected. It is passed for POSITION, whose own count
    // then becomes the vertex count required of the other attributes.
    if (uiCount != 0 && kOut.GetCount() != uiCount)
    {
        NiEngineLog("%s: mesh %s: %s has %zu elements for %zu vertices; left out", m_kPath.c_str(),
                    kMesh.c_str(), kAttribute.c_str(), kOut.GetCount(), uiCount);
        return false;
    }
    return true;
}

// Builds one shape from a primitive: vertices, triangles, material and, when a skin is given, the
// joint data for BindSkins. Without usable positions or indices it returns null and the node goes
// without the shape; optional attributes that fail are left out.
NiTriShapePtr SceneBuilder::BuildPrimitive(const tinygltf::Primitive& kPrimitive, const std::string& kName,
                                           int iSkin)
{
    // A negative mode means that none was given, and the glTF default is triangles.
    const int iMode = kPrimitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : kPrimitive.mode;
    if (iMode != TINYGLTF_MODE_TRIANGLES && iMode != TINYGLTF_MODE_TRIANGLE_STRIP &&
        iMode != TINYGLTF_MODE_TRIANGLE_FAN)
    {
        NiEngineLog("%s: mesh %s holds no triangles and is left out", m_kPath.c_str(), kName.c_str());
        return nullptr;
    }
    NiGltfAccessor kPositions;
    if (!OpenAttribute(kPrimitive, "POSITION", NiGltfAccessor::VEC3, false, 0, kPositions, kName))
    {
        NiEngineLog("%s: mesh %s has no positions and is left out", m_kPath.c_str(), kName.c_str());
        return nullptr;
    }
    const size_t uiVertices = kPositions.GetCount();
    // Vertex numbers and counts are unsigned short. 65535 vertices still fit, and the loops over
    // them end at that value, whereas 65536 would be cast to 0.
    if (uiVertices == 0 || uiVertices > 0xffff)
    {
        NiEngineLog("%s: mesh %s has %zu vertices (1 to 65535 are drawn) and is left out", m_kPath.c_str(),
                    kName.c_str(), uiVertices);
        return nullptr;
    }
    const auto usVertices = static_cast<unsigned short>(uiVertices);
    std::vector<NiPoint3> kPos(usVertices), kNormals;
    std::vector<NiColorA> kColors;
    for (unsigned short us = 0; us < usVertices; ++us)
    {
        kPos[us] =
            NiPoint3(kPositions.ReadFloat(us, 0), kPositions.ReadFloat(us, 1), kPositions.ReadFloat(us, 2));
    }
    // Reused for the attributes and the indices below: each is copied into its vector before the
    // next one is opened.
    NiGltfAccessor kAccessor;
    if (OpenAttribute(kPrimitive, "NORMAL", NiGltfAccessor::VEC3, false, uiVertices, kAccessor, kName))
    {
        kNormals.resize(usVertices);
        for (unsigned short us = 0; us < usVertices; ++us)
        {
            kNormals[us] =
                NiPoint3(kAccessor.ReadFloat(us, 0), kAccessor.ReadFloat(us, 1), kAccessor.ReadFloat(us, 2));
        }
    }
    const auto itColor = kPrimitive.attributes.find("COLOR_0");
    if (itColor != kPrimitive.attributes.end())
    {
        // Colours may have three or four parts, and the accessor has to be opened with the
        // matching type. The index is tested here because the type is read before Open has seen
        // it.
        const bool bRGBA =
            itColor->second >= 0 && static_cast<size_t>(itColor->second) < m_kModel.accessors.size() &&
            m_kModel.accessors[static_cast<size_t>(itColor->second)].type == TINYGLTF_TYPE_VEC4;
        if (OpenAttribute(kPrimitive, "COLOR_0", bRGBA ? NiGltfAccessor::VEC4 : NiGltfAccessor::VEC3, false,
                          uiVertices, kAccessor, kName))
        {
            kColors.resize(usVertices);
            for (unsigned short us = 0; us < usVertices; ++us)
            {
                kColors[us] = NiColorA(kAccessor.ReadFloat(us, 0), kAccessor.ReadFloat(us, 1),
                                       kAccessor.ReadFloat(us, 2), bRGBA ? kAccessor.ReadFloat(us, 3) : 1.0f);
            }
        }
    }
    // Texture coordinate sets as the file gives them (v = 0 at the image's top row, as the engine keeps it),
    // up to the first missing or unreadable one.
    std::vector<NiPoint2> kUV;
    // Sets are stored one after another in kUV: with 100 vertices, vertex 5 of set 1 is at 105.
    // Stopping at the first gap keeps set numbers and positions in step.
    unsigned short usSets = 0;
    while (usSets < 8 && OpenAttribute(kPrimitive, "TEXCOORD_" + std::to_string(usSets), NiGltfAccessor::VEC2,
                                       false, uiVertices, kAccessor, kName))
    {
        for (unsigned short us = 0; us < usVertices; ++us)
        {
            kUV.emplace_back(kAccessor.ReadFloat(us, 0), kAccessor.ReadFloat(us, 1));
        }
        ++usSets;
    }

    std::vector<uint32_t> kIndices;
    if (kPrimitive.indices >= 0)
    {
        const char* pcWhy = nullptr;
        if (!kAccessor.Open(m_kModel, kPrimitive.indices, NiGltfAccessor::SCALAR, true, pcWhy))
        {
            NiEngineLog("%s: mesh %s: indices %s; left out", m_kPath.c_str(), kName.c_str(), pcWhy);
            return nullptr;
        }
        kIndices.resize(kAccessor.GetCount());
        for (size_t ui = 0; ui < kIndices.size(); ++ui)
        {
            kIndices[ui] = kAccessor.ReadUInt(ui, 0);
        }
    }
    else
    {
        // Without indices the vertices are used in file order, so the numbers 0, 1, 2 and so on
        // stand in and the code below has one case to handle.
        kIndices.resize(uiVertices);
        for (size_t ui = 0; ui < uiVertices; ++ui)
        {
            kIndices[ui] = static_cast<uint32_t>(ui);
        }
    }
    // Triangles whose corners are not all vertices of the mesh are dropped.
    std::vector<unsigned short> kTris;
    size_t uiDropped = 0;
    auto AddTriangle = [&](uint32_t a, uint32_t b, uint32_t c)
    {
        // Compared as 32-bit numbers before the cast to unsigned short, which would turn an index
        // of 65536 into a valid-looking 0.
        if (a < usVertices && b < usVertices && c < usVertices)
        {
            kTris.insert(kTris.end(), {static_cast<unsigned short>(a), static_cast<unsigned short>(b),
                                       static_cast<unsigned short>(c)});
        }
        else
        {
            ++uiDropped;
        }
    };
    if (iMode == TINYGLTF_MODE_TRIANGLES)
    {
        // Leftover indices that do not fill a triangle are ignored: 7 indices give two triangles.
        for (size_t ui = 0; ui + 2 < kIndices.size(); ui += 3)
        {
            AddTriangle(kIndices[ui], kIndices[ui + 1], kIndices[ui + 2]);
        }
    }
    else
    {
        // From the third index on, each index completes one triangle. With fewer than three the
        // loop does not run, so kIndices[0] is not read from an empty list.
        for (size_t ui = 2; ui < kIndices.size(); ++ui)
        {
            if (iMode == TINYGLTF_MODE_TRIANGLE_FAN)
            {
                AddTriangle(kIndices[0], kIndices[ui - 1], kIndices[ui]);
            }
            else if (ui % 2 == 0)
            {
                AddTriangle(kIndices[ui - 2], kIndices[ui - 1], kIndices[ui]);
            }
            else
            {
                // Each second triangle of a strip runs the other way round, so two corners are
                // swapped to keep the facing: indices 0, 1, 2, 3 give 0-1-2 and then 2-1-3.
                AddTriangle(kIndices[ui - 1], kIndices[ui - 2], kIndices[ui]);
            }
        }
    }
    if (uiDropped > 0)
    {
        NiEngineLog("%s: mesh %s: %zu triangles name vertices it does not have; dropped", m_kPath.c_str(),
                    kName.c_str(), uiDropped);
    }
    // The triangle count is passed on as unsigned short. A count of 70000 would be cut to 4464, so
    // the mesh is refused instead.
    if (kTris.size() / 3 > 0xffff)
    {
        NiEngineLog("%s: mesh %s has too many triangles and is left out", m_kPath.c_str(), kName.c_str());
        return nullptr;
    }
    // Null stands for normals, colours or texture coordinates that the mesh does not have. The
    // arrays that are passed hold one entry per vertex, and the coordinates one per vertex and
    // set.
    NiTriShapePtr spShape = new NiTriShape(
        new NiTriShapeData(usVertices, kPos.data(), kNormals.empty() ? nullptr : kNormals.data(),
                           kColors.empty() ? nullptr : kColors.data(), usSets ? kUV.data() : nullptr, usSets,
                           static_cast<unsigned short>(kTris.size() / 3), kTris.data()));
    spShape->SetName(kName);
    ApplyMaterial(*spShape, kPrimitive.material);

    if (iSkin >= 0)
    {
        PendingSkin kSkin{spShape, iSkin, {}, {}};
        // All slots start at weight 0, which marks them as unused both in the search below and in
        // BindSkins.
        kSkin.m_kJoints.assign(usVertices, {0, 0, 0, 0});
        kSkin.m_kWeights.assign(usVertices, {0.0f, 0.0f, 0.0f, 0.0f});
        const size_t uiJointCount = m_kModel.skins[static_cast<size_t>(iSkin)].joints.size();
        NiGltfAccessor kJoints, kWeights;
        int iSet = 0;
        // Sets are read in pairs, JOINTS_0 with WEIGHTS_0, then JOINTS_1 with WEIGHTS_1, until
        // either half is missing or unreadable. More than four influences per vertex are spread
        // over several sets this way.
        for (; OpenAttribute(kPrimitive, "JOINTS_" + std::to_string(iSet), NiGltfAccessor::VEC4, true,
                             uiVertices, kJoints, kName) &&
               OpenAttribute(kPrimitive, "WEIGHTS_" + std::to_string(iSet), NiGltfAccessor::VEC4, false,
                             uiVertices, kWeights, kName);
             ++iSet)
        {
            // Keep the four largest weights of each vertex.
            for (unsigned short us = 0; us < usVertices; ++us)
            {
                for (unsigned int uiC = 0; uiC < 4; ++uiC)
                {
                    // A weight on a joint the skin does not have is dropped.
                    const float fWeight = kWeights.ReadFloat(us, uiC);
                    const uint32_t uiJoint = kJoints.ReadUInt(us, uiC);
                    std::array<float, 4>& afSlots = kSkin.m_kWeights[us];
                    // The smallest kept weight gives way to a larger one. With 0.4, 0.3, 0.2 and
                    // 0.1 kept, a new 0.15 replaces the 0.1, while 0.05 is ignored. A weight of 0
                    // takes no slot because the comparison is strict.
                    const auto itSmallest = std::min_element(afSlots.begin(), afSlots.end());
                    if (uiJoint < uiJointCount && std::isfinite(fWeight) && fWeight > *itSmallest)
                    {
                        *itSmallest = fWeight;
                        // The joint goes into the same slot as its weight; the two arrays are read
                        // side by side later.
                        kSkin.m_kJoints[us][static_cast<size_t>(itSmallest - afSlots.begin())] = uiJoint;
                    }
                }
            }
        }
        // Without joints or weights the mesh is drawn as it stands.
        if (iSet > 0 && uiJointCount > 0)
        {
            m_kSkins.push_back(std::move(kSkin));
        }
    }
    return spShape;
}

// Translates a glTF material into engine properties on the shape. A material number out of range,
// including the negative one for no material, attaches nothing.
void SceneBuilder::ApplyMaterial(NiAVObject& kTarget, int iMaterial)
{
    if (iMaterial < 0 || static_cast<size_t>(iMaterial) >= m_kModel.materials.size())
    {
        return;
    }
    const tinygltf::Material& kMat = m_kModel.materials[static_cast<size_t>(iMaterial)];
    const std::vector<double>& kBase = kMat.pbrMetallicRoughness.baseColorFactor;
    const NiColor kDiffuse(Component(kBase, 0, 1.0f), Component(kBase, 1, 1.0f), Component(kBase, 2, 1.0f));
    NiMaterialPropertyPtr spMaterial = new NiMaterialProperty;
    spMaterial->SetDiffuseColor(kDiffuse);
    // glTF has one base colour and no ambient one, so the base colour serves for both.
    spMaterial->SetAmbientColor(kDiffuse);
    spMaterial->SetEmittance(NiColor(Component(kMat.emissiveFactor, 0, 0.0f),
                                     Component(kMat.emissiveFactor, 1, 0.0f),
                                     Component(kMat.emissiveFactor, 2, 0.0f)));
    spMaterial->SetAlpha(Component(kBase, 3, 1.0f));
    kTarget.AttachProperty(spMaterial);

    bool bNearest = false;
    // A null texture, whether missing or refused, leaves the shape with its material colours and
    // no texturing property.
    if (NiTexture* pkTexture = GetTexture(kMat.pbrMetallicRoughness.baseColorTexture.index, bNearest))
    {
        NiTexturingPropertyPtr spTexturing = new NiTexturingProperty(pkTexture);
        if (bNearest)
        {
            spTexturing->GetMap(NiTexturingProperty::BASE_INDEX)
                ->SetFilterMode(NiTexturingProperty::FILTER_NEAREST);
        }
        kTarget.AttachProperty(spTexturing);
    }
    // Other modes, such as OPAQUE, get no alpha property here.
    if (kMat.alphaMode == "BLEND" || kMat.alphaMode == "MASK")
    {
        NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
        if (kMat.alphaMode == "BLEND")
        {
            spAlpha->SetAlphaBlending(true);
        }
        else
        {
            const float fCutoff =
                std::isfinite(kMat.alphaCutoff) ? static_cast<float>(kMat.alphaCutoff) : 0.5f;
            spAlpha->SetAlphaTesting(true);
            spAlpha->SetTestMode(NiAlphaProperty::TEST_GREATEREQUAL);
            // The cutoff from 0 to 1 is scaled to the byte range and truncated: 0.5 gives 127.5
            // and so 127. The clamp keeps the result within a byte.
            spAlpha->SetTestRef(static_cast<unsigned char>(std::clamp(fCutoff, 0.0f, 1.0f) * 255.0f));
        }
        kTarget.AttachProperty(spAlpha);
    }
    // Without this property the draw mode for back faces is left as the engine has it.
    if (kMat.doubleSided)
    {
        NiStencilPropertyPtr spFaces = new NiStencilProperty;
        spFaces->SetDrawMode(NiStencilProperty::DRAW_BOTH);
        kTarget.AttachProperty(spFaces);
    }
}

// Returns the texture for a glTF texture number, or null. The pointer is borrowed: m_kTextures
// holds a reference as long as the builder lives, and a user that needs it longer must hold its
// own.
NiTexture* SceneBuilder::GetTexture(int iTexture, bool& bNearest)
{
    if (iTexture < 0 || static_cast<size_t>(iTexture) >= m_kModel.textures.size())
    {
        return nullptr;
    }
    const tinygltf::Texture& kTexture = m_kModel.textures[static_cast<size_t>(iTexture)];
    // Read before the lookup of finished textures, because the filter belongs to the texture's
    // sampler and not to the image. Two textures may share an image and differ in filter.
    if (kTexture.sampler >= 0 && static_cast<size_t>(kTexture.sampler) < m_kModel.samplers.size())
    {
        bNearest = m_kModel.samplers[static_cast<size_t>(kTexture.sampler)].magFilter ==
                   TINYGLTF_TEXTURE_FILTER_NEAREST;
    }
    const int iImage = kTexture.source;
    if (iImage < 0 || static_cast<size_t>(iImage) >= m_kModel.images.size())
    {
        return nullptr;
    }
    const auto it = m_kTextures.find(iImage);
    if (it != m_kTextures.end())
    {
        return it->second;
    }
    const tinygltf::Image& kImage = m_kModel.images[static_cast<size_t>(iImage)];
    // Images inside the model have no file name, so one is made from the model's path and the
    // image number, such as "a.glb#2".
    const std::string kName = m_kPath + "#" + std::to_string(iImage);
    NiSourceTexturePtr spTexture;
    const auto itBytes = m_kImageBytes.find(iImage);
    if (kImage.bufferView >= 0)
    {
        // The view's range was checked against its buffer before the model was read; the buffer holds its
        // declared length.
        const tinygltf::BufferView& kView = m_kModel.bufferViews[static_cast<size_t>(kImage.bufferView)];
        const std::vector<unsigned char>& kData = m_kModel.buffers[static_cast<size_t>(kView.buffer)].data;
        if (kView.byteOffset <= kData.size() && kView.byteLength <= kData.size() - kView.byteOffset)
        {
            spTexture =
                NiSourceTexture::CreateFromMemory(kData.data() + kView.byteOffset, kView.byteLength, kName);
        }
    }
    else if (itBytes != m_kImageBytes.end())
    {
        spTexture = NiSourceTexture::CreateFromMemory(itBytes->second.data(), itBytes->second.size(), kName);
    }
    else
    {
        // Image files beside the model only: no absolute paths and no way up out of its folder.
        std::filesystem::path kRel(kImage.uri);
        bool bSafe = !kImage.uri.empty() && kRel.is_relative() && !kRel.has_root_name();
        // Looks at whole path parts, so "a/../b.png" is refused while a file named "a..b.png" is
        // allowed.
        for (const auto& kPart : kRel)
        {
            bSafe = bSafe && kPart != "..";
        }
        if (bSafe)
        {
            // The path is relative to the model's folder, which is why the path given to
            // LoadFromMemory matters even when the bytes come from memory.
            spTexture =
                NiSourceTexture::Create((std::filesystem::path(m_kPath).parent_path() / kRel).string());
        }
        else
        {
            NiEngineLog("%s: texture path %s refused", m_kPath.c_str(), kImage.uri.c_str());
        }
    }
    // Stored even when null, so an image that failed is neither tried again nor logged again for
    // the next material.
    m_kTextures[iImage] = spTexture;
    return spTexture;
}

// Gives the shapes set aside by BuildPrimitive their skin instances. A skin that cannot be used
// leaves its shape in the tree, drawn as an unskinned mesh.
void SceneBuilder::BindSkins()
{
    for (const PendingSkin& k : m_kSkins)
    {
        const tinygltf::Skin& kSkin = m_kModel.skins[static_cast<size_t>(k.m_iSkin)];
        if (kSkin.joints.size() > MAX_BONES)
        {
            NiEngineLog("%s: mesh %s has %zu bones (256 at most); drawn unskinned", m_kPath.c_str(),
                        k.m_pkShape->GetName().c_str(), kSkin.joints.size());
            continue;
        }
        NiGltfAccessor kInverseBinds;
        const char* pcWhy = nullptr;
        // Inverse bind matrices are optional in glTF. If none are named, bBinds is false and the
        // identity set below is used; if they are named but unreadable or too few, the skin is
        // given up.
        const bool bBinds =
            kSkin.inverseBindMatrices >= 0 &&
            kInverseBinds.Open(m_kModel, kSkin.inverseBindMatrices, NiGltfAccessor::MAT4, false, pcWhy) &&
            kInverseBinds.GetCount() >= kSkin.joints.size();
        if (kSkin.inverseBindMatrices >= 0 && !bBinds)
        {
            // pcWhy is still null when the accessor opened but held too few matrices, which
            // selects the second text.
            NiEngineLog("%s: mesh %s: inverse bind matrices %s; drawn unskinned", m_kPath.c_str(),
                        k.m_pkShape->GetName().c_str(), pcWhy ? pcWhy : "fewer than the joints");
            continue;
        }
        NiSkinInstancePtr spSkin = new NiSkinInstance;
        for (size_t uiBone = 0; uiBone < kSkin.joints.size(); ++uiBone)
        {
            // glTF matrices are column major; the bind matrix keeps the top three rows.
            NiSkinInstance::BindMatrix kInverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
            for (unsigned int uiRow = 0; bBinds && uiRow < 3; ++uiRow)
            {
                for (unsigned int uiCol = 0; uiCol < 4; ++uiCol)
                {
                    // Swaps columns and rows: the x translation is element 12 in the file, row 0
                    // and column 3, and goes to place 3 here.
                    kInverseBind[uiRow * 4 + uiCol] = kInverseBinds.ReadFloat(uiBone, uiCol * 4 + uiRow);
                }
            }
            const int iJoint = kSkin.joints[uiBone];
            NiNode* pkBone = iJoint >= 0 && static_cast<size_t>(iJoint) < m_kNodes.size()
                                 ? m_kNodes[static_cast<size_t>(iJoint)]
                                 : nullptr;
            if (pkBone == nullptr)
            {
                NiEngineLog("%s: bone %d not found", m_kPath.c_str(), iJoint);
            }
            // A bone is added even when its node was not found. Leaving it out would shift the
            // numbers of the bones after it, and the vertex weights refer to bones by position.
            spSkin->AddBone(pkBone, kInverseBind);
        }
        std::vector<NiSkinInstance::VertexWeights> kWeights(k.m_kWeights.size());
        for (size_t ui = 0; ui < kWeights.size(); ++ui)
        {
            for (size_t uiSlot = 0; uiSlot < 4; ++uiSlot)
            {
                // Unused slots keep what VertexWeights starts with.
                if (k.m_kWeights[ui][uiSlot] > 0.0f)
                {
                    kWeights[ui].m_afWeights[uiSlot] = k.m_kWeights[ui][uiSlot];
                    // The cast loses nothing: BuildPrimitive kept joint numbers below the joint
                    // count, and a skin with more than 256 joints was passed over above.
                    kWeights[ui].m_aucBones[uiSlot] = static_cast<unsigned char>(k.m_kJoints[ui][uiSlot]);
                }
            }
        }
        spSkin->SetVertexWeights(std::move(kWeights));
        k.m_pkShape->SetSkinInstance(spSkin);
    }
}

// Returns the string from the first top node that has the key, or an empty string. A value that is
// not a string counts as missing.
std::string SceneBuilder::GetExtraString(const std::string& kKey) const
{
    // The keys sit in the extras of a top node of the scene.
    for (int iRoot : SceneRoots())
    {
        const tinygltf::Value& kExtras = m_kModel.nodes[static_cast<size_t>(iRoot)].extras;
        if (kExtras.IsObject() && kExtras.Has(kKey) && kExtras.Get(kKey).IsString())
        {
            return kExtras.Get(kKey).Get<std::string>();
        }
    }
    return {};
}

// Makes one sequence per animation. Channels for the same node are gathered in one track, and a
// channel that cannot be used is left out without losing the others.
std::vector<NiControllerSequencePtr> SceneBuilder::BuildSequences() const
{
    std::vector<NiControllerSequencePtr> kSequences;
    for (size_t uiAnim = 0; uiAnim < m_kModel.animations.size(); ++uiAnim)
    {
        const tinygltf::Animation& kAnim = m_kModel.animations[uiAnim];
        const std::string kName = kAnim.name.empty() ? "Sequence" + std::to_string(uiAnim) : kAnim.name;
        NiControllerSequencePtr spSequence = new NiControllerSequence(kName);
        // One track per node, in the order of the node's first channel.
        std::vector<NiControllerSequence::Track> kTracks;
        // Holds positions in kTracks and not pointers, since the vector may move its elements when
        // it grows.
        std::map<int, size_t> kTrackOfNode;
        float fEnd = 0.0f;
        for (const tinygltf::AnimationChannel& kChannel : kAnim.channels)
        {
            const bool bPath = kChannel.target_path == "translation" || kChannel.target_path == "rotation" ||
                               kChannel.target_path == "scale";
            // Other targets, such as morph weights, have no keys in a track and are skipped
            // without a log line.
            if (!bPath || kChannel.target_node < 0 ||
                static_cast<size_t>(kChannel.target_node) >= m_kModel.nodes.size() || kChannel.sampler < 0 ||
                static_cast<size_t>(kChannel.sampler) >= kAnim.samplers.size())
            {
                continue;
            }
            const tinygltf::AnimationSampler& kSampler =
                kAnim.samplers[static_cast<size_t>(kChannel.sampler)];
            const bool bRotation = kChannel.target_path == "rotation";
            NiGltfAccessor kTimes, kValues;
            const char* pcWhy = nullptr;
            if (!kTimes.Open(m_kModel, kSampler.input, NiGltfAccessor::SCALAR, false, pcWhy) ||
                !kValues.Open(m_kModel, kSampler.output,
                              bRotation ? NiGltfAccessor::VEC4 : NiGltfAccessor::VEC3, false, pcWhy))
            {
                NiEngineLog("%s: animation %s: %s; channel left out", m_kPath.c_str(), kName.c_str(), pcWhy);
                continue;
            }
            // A cubic spline holds an in-tangent, the value and an out-tangent per key; the value is taken.
            const bool bCubic = kSampler.interpolation == "CUBICSPLINE";
            const size_t uiPerKey = bCubic ? 3 : 1;
            // Compared in whole keys: a cubic spline with 3 key times needs 9 elements, and 8
            // divided by 3 gives 2, which is too few. This keeps uiAt below within range.
            if (kValues.GetCount() / uiPerKey < kTimes.GetCount())
            {
                NiEngineLog("%s: animation %s: fewer values than key times; channel left out",
                            m_kPath.c_str(), kName.c_str());
                continue;
            }
            auto itTrack = kTrackOfNode.find(kChannel.target_node);
            if (itTrack == kTrackOfNode.end())
            {
                itTrack = kTrackOfNode.emplace(kChannel.target_node, kTracks.size()).first;
                kTracks.emplace_back();
                // Tracks carry the node's name, made by the same function that named the nodes in
                // the tree.
                kTracks.back().m_kNodeName = NodeName(kChannel.target_node);
            }
            NiControllerSequence::Track& kTrack = kTracks[itTrack->second];
            for (size_t ui = 0; ui < kTimes.GetCount(); ++ui)
            {
                const float fTime = kTimes.ReadFloat(ui, 0);
                // The value is the middle one of a cubic group: key 2 is read from element 2 * 3 +
                // 1 = 7. For the other modes key 2 is element 2.
                const size_t uiAt = ui * uiPerKey + (bCubic ? 1 : 0);
                // A NaN or infinite time would spoil the order of the keys and the end time, so
                // its key is dropped.
                if (!std::isfinite(fTime))
                {
                    continue;
                }
                if (bRotation)
                {
                    // Reordered from x, y, z, w in the file to the engine's w first.
                    kTrack.m_kRotKeys.push_back(
                        {fTime, NiQuaternion(kValues.ReadFloat(uiAt, 3), kValues.ReadFloat(uiAt, 0),
                                             kValues.ReadFloat(uiAt, 1), kValues.ReadFloat(uiAt, 2))});
                }
                else if (kChannel.target_path == "translation")
                {
                    kTrack.m_kPosKeys.push_back(
                        {fTime, NiPoint3(kValues.ReadFloat(uiAt, 0), kValues.ReadFloat(uiAt, 1),
                                         kValues.ReadFloat(uiAt, 2))});
                }
                else
                {
                    // Averaged like the node's own scale in SetLocalTransform, since a node has a
                    // single factor.
                    kTrack.m_kScaleKeys.push_back(
                        {fTime, (kValues.ReadFloat(uiAt, 0) + kValues.ReadFloat(uiAt, 1) +
                                 kValues.ReadFloat(uiAt, 2)) /
                                    3.0f});
                }
                // The sequence ends with the latest key of any channel that was kept.
                fEnd = std::max(fEnd, fTime);
            }
        }
        for (NiControllerSequence::Track& kTrack : kTracks)
        {
            spSequence->AddTrack(std::move(kTrack));
        }
        // Starts at 0 even when the first key comes later. An animation without usable keys gets a
        // length of 0.
        spSequence->SetKeyTimes(0.0f, fEnd);
        // Text keys and cycle type travel as strings in the scene's extras, under a key that ends
        // with the sequence's name: an animation "Walk" uses "textkeys.Walk" and "cycle.Walk".
        const std::string kKeys = GetExtraString("textkeys." + kName);
        if (!kKeys.empty())
        {
            NiTextKeyExtraDataPtr spKeys = new NiTextKeyExtraData;
            spKeys->SetKeys(NiTextKeyExtraData::ParseLines(kKeys));
            spSequence->SetTextKeys(spKeys);
        }
        // "clamp" in any letter case is the one value acted on. Anything else, or no entry, leaves
        // the sequence's cycle type as it was created.
        if (ToLowerAscii(GetExtraString("cycle." + kName)) == "clamp")
        {
            spSequence->SetCycleType(NiControllerSequence::CLAMP);
        }
        kSequences.push_back(spSequence);
    }
    return kSequences;
}
} // namespace

// Maps the older model extensions to the .glb file of the same name, in any letter case: "a/b.NIF"
// becomes "a/b.glb". Other paths keep their extension.
std::string NiModelLoader::ResolvePath(const std::string& kPath)
{
    std::filesystem::path kResolved(kPath);
    std::string kExt = ToLowerAscii(kResolved.extension().string());
    if (kExt == ".nif" || kExt == ".kfm" || kExt == ".kf")
    {
        kResolved.replace_extension(".glb");
    }
    return kResolved.string();
}

bool NiModelLoader::Load(const std::string& kPath, Scene& kScene)
{
    const std::string kResolved = ResolvePath(kPath);
    // Cleared first, so after a failure the caller finds the resolved path and nothing left over
    // from an earlier load.
    kScene = Scene();
    kScene.m_kPath = kResolved;
    std::error_code kError;
    // The overload with an error code is used so that an unreadable path gives false and not an
    // exception.
    if (!std::filesystem::is_regular_file(kResolved, kError))
    {
        NiEngineLog("model %s not found", kResolved.c_str());
        return false;
    }
    // Opened at the end, so the position told by tellg is the file's size. The read below has to
    // go back to the start first.
    std::ifstream kFile(kResolved, std::ios::binary | std::ios::ate);
    const std::streamoff iSize = kFile ? static_cast<std::streamoff>(kFile.tellg()) : -1;
    // Covers -1 for a file that did not open as well as an empty one. The sign is tested before
    // the cast, which would turn a negative size into a huge one.
    if (iSize <= 0 || static_cast<size_t>(iSize) > MAX_FILE_BYTES)
    {
        NiEngineLog("model %s cannot be read: empty, unreadable or too large", kResolved.c_str());
        return false;
    }
    std::vector<uint8_t> kBytes(static_cast<size_t>(iSize));
    kFile.seekg(0);
    kFile.read(reinterpret_cast<char*>(kBytes.data()), iSize);
    if (!kFile)
    {
        NiEngineLog("model %s cannot be read", kResolved.c_str());
        return false;
    }
    return LoadFromMemory(kBytes.data(), kBytes.size(), kResolved, kScene);
}

// Can be called on its own with bytes already in memory, so it repeats the reset and the size
// test. kPath then serves for log lines, texture names and the folder of image files.
bool NiModelLoader::LoadFromMemory(const uint8_t* pucData, size_t uiSize, const std::string& kPath,
                                   Scene& kScene)
{
    kScene = Scene();
    kScene.m_kPath = kPath;
    tinygltf::Model kModel;
    std::map<int, std::vector<uint8_t>> kImageBytes;
    std::string kWhy;
    // The first two tests stop ReadModel from running and leave kWhy empty, which is how the log
    // line below tells them from a read error.
    if (pucData == nullptr || uiSize > MAX_FILE_BYTES ||
        !ReadModel(pucData, uiSize, kModel, kImageBytes, kWhy))
    {
        NiEngineLog("model %s cannot be read: %s", kPath.c_str(),
                    kWhy.empty() ? "no data or too large" : kWhy.c_str());
        return false;
    }
    SceneBuilder kBuilder(kModel, kImageBytes, kPath);
    NiNodePtr spRoot = kBuilder.BuildScene();
    // Tested before BindSkins, so skins are bound to a complete tree and a broken one is dropped
    // here.
    if (kBuilder.IsBroken() || !spRoot)
    {
        NiEngineLog("model %s cannot be read: its nodes do not form a tree of at most %d levels",
                    kPath.c_str(), MAX_NODE_DEPTH);
        return false;
    }
    kBuilder.BindSkins();
    // From here on the scene owns the tree. The builder and the model go away when the function
    // returns.
    kScene.m_spRoot = spRoot;
    kScene.m_kSequences = kBuilder.BuildSequences();
    kScene.m_kSequenceHeader = kBuilder.GetExtraString("sequences");
    kScene.m_spRoot->UpdateProperties();
    kScene.m_spRoot->Update(0.0f);
    return true;
}

// Keeps the node tree and discards the sequences. Returns null if the load failed, with the reason
// already logged.
NiNodePtr NiModelLoader::LoadModel(const std::string& kPath)
{
    Scene kScene;
    return Load(kPath, kScene) ? kScene.m_spRoot : nullptr;
}

// Loads the whole model to get one sequence. An empty name matches the first one, and null means
// that the load failed or the name was not found.
NiControllerSequencePtr NiModelLoader::LoadSequence(const std::string& kPath, const std::string& kName)
{
    Scene kScene;
    if (!Load(kPath, kScene))
    {
        return nullptr;
    }
    for (const NiControllerSequencePtr& sp : kScene.m_kSequences)
    {
        if (kName.empty() || sp->GetName() == kName)
        {
            return sp;
        }
    }
    NiEngineLog("%s holds no sequence %s", kScene.m_kPath.c_str(), kName.c_str());
    return nullptr;
}
