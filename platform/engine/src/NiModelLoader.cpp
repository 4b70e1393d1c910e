#include "platform/engine/NiModelLoader.h"

#include "platform/engine/NiEngineLog.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTriShape.h"

#include "kynutil/KynTextHelpers.h"

#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

namespace
{
// Builds one engine scene from an imported glTF file.
class SceneBuilder
{
public:
    SceneBuilder(const aiScene& kScene, const std::string& kPath) : m_kScene(kScene), m_kPath(kPath) {}

    NiNodePtr BuildNode(const aiNode& kNode);
    void BindSkins();
    std::vector<NiControllerSequencePtr> BuildSequences(const NiNode& kRoot) const;

private:
    NiTriShapePtr BuildMesh(const aiMesh& kMesh, const std::string& kFallbackName);
    void ApplyMaterial(NiAVObject& kTarget, unsigned int uiMaterial);
    NiTexture* GetTexture(const aiString& kRef);
    std::string GetMetaString(const std::string& kKey) const;

    const aiScene& m_kScene;
    std::string m_kPath;
    std::map<std::string, NiNode*> m_kNodesByName;
    std::map<std::string, NiSourceTexturePtr> m_kTextures;
    struct PendingSkin
    {
        NiTriShape* m_pkShape;
        const aiMesh* m_pkMesh;
    };
    std::vector<PendingSkin> m_kSkins;
    bool m_bWarnedScale = false;
};

NiNodePtr SceneBuilder::BuildNode(const aiNode& kNode)
{
    NiNodePtr spNode = new NiNode;
    spNode->SetName(kNode.mName.C_Str());
    aiVector3D kScale, kPos;
    aiQuaternion kRot;
    kNode.mTransformation.Decompose(kScale, kRot, kPos);
    float fScale = (kScale.x + kScale.y + kScale.z) / 3.0f;
    if (!m_bWarnedScale && (std::fabs(kScale.x - fScale) > 1e-3f || std::fabs(kScale.y - fScale) > 1e-3f))
    {
        NiEngineLog("%s: node %s has a non-uniform scale; its mean is used", m_kPath.c_str(),
                    kNode.mName.C_Str());
        m_bWarnedScale = true;
    }
    spNode->SetTranslate(kPos.x, kPos.y, kPos.z);
    spNode->SetRotate(NiQuaternion(kRot.w, kRot.x, kRot.y, kRot.z));
    spNode->SetScale(fScale);
    m_kNodesByName.emplace(spNode->GetName(), spNode);
    for (unsigned int ui = 0; ui < kNode.mNumMeshes; ++ui)
    {
        if (kNode.mMeshes[ui] >= m_kScene.mNumMeshes)
        {
            continue;
        }
        const aiMesh& kMesh = *m_kScene.mMeshes[kNode.mMeshes[ui]];
        NiTriShapePtr spShape = BuildMesh(kMesh, spNode->GetName());
        if (spShape)
        {
            spNode->AttachChild(spShape);
            if (kMesh.mNumBones > 0)
            {
                m_kSkins.push_back(PendingSkin{spShape, &kMesh});
            }
        }
    }
    for (unsigned int ui = 0; ui < kNode.mNumChildren; ++ui)
    {
        spNode->AttachChild(BuildNode(*kNode.mChildren[ui]));
    }
    return spNode;
}

NiTriShapePtr SceneBuilder::BuildMesh(const aiMesh& kMesh, const std::string& kFallbackName)
{
    if (!(kMesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE))
    {
        NiEngineLog("%s: mesh %s holds no triangles and is left out", m_kPath.c_str(), kMesh.mName.C_Str());
        return nullptr;
    }
    if (kMesh.mNumVertices == 0 || kMesh.mNumVertices > 0xffff)
    {
        NiEngineLog("%s: mesh %s has %u vertices (1 to 65535 are drawn) and is left out", m_kPath.c_str(),
                    kMesh.mName.C_Str(), kMesh.mNumVertices);
        return nullptr;
    }
    auto usVertices = static_cast<unsigned short>(kMesh.mNumVertices);
    std::vector<NiPoint3> kPos(usVertices), kNormals;
    std::vector<NiColorA> kColors;
    for (unsigned short us = 0; us < usVertices; ++us)
    {
        kPos[us] = NiPoint3(kMesh.mVertices[us].x, kMesh.mVertices[us].y, kMesh.mVertices[us].z);
    }
    if (kMesh.mNormals)
    {
        kNormals.resize(usVertices);
        for (unsigned short us = 0; us < usVertices; ++us)
        {
            kNormals[us] = NiPoint3(kMesh.mNormals[us].x, kMesh.mNormals[us].y, kMesh.mNormals[us].z);
        }
    }
    if (kMesh.mColors[0])
    {
        kColors.resize(usVertices);
        for (unsigned short us = 0; us < usVertices; ++us)
        {
            const aiColor4D& c = kMesh.mColors[0][us];
            kColors[us] = NiColorA(c.r, c.g, c.b, c.a);
        }
    }
    unsigned short usSets = 0;
    while (usSets < AI_MAX_NUMBER_OF_TEXTURECOORDS && kMesh.mTextureCoords[usSets])
    {
        ++usSets;
    }
    // The importer turns texture coordinates upside down; the engine keeps v = 0 at the image's top row.
    std::vector<NiPoint2> kUV(static_cast<size_t>(usSets) * usVertices);
    for (unsigned short usSet = 0; usSet < usSets; ++usSet)
    {
        for (unsigned short us = 0; us < usVertices; ++us)
        {
            const aiVector3D& t = kMesh.mTextureCoords[usSet][us];
            kUV[static_cast<size_t>(usSet) * usVertices + us] = NiPoint2(t.x, 1.0f - t.y);
        }
    }
    std::vector<unsigned short> kTris;
    kTris.reserve(static_cast<size_t>(kMesh.mNumFaces) * 3);
    for (unsigned int ui = 0; ui < kMesh.mNumFaces; ++ui)
    {
        const aiFace& f = kMesh.mFaces[ui];
        if (f.mNumIndices == 3 && f.mIndices[0] < usVertices && f.mIndices[1] < usVertices &&
            f.mIndices[2] < usVertices)
        {
            kTris.insert(kTris.end(), {static_cast<unsigned short>(f.mIndices[0]),
                                       static_cast<unsigned short>(f.mIndices[1]),
                                       static_cast<unsigned short>(f.mIndices[2])});
        }
    }
    if (kTris.size() / 3 > 0xffff)
    {
        NiEngineLog("%s: mesh %s has too many triangles and is left out", m_kPath.c_str(),
                    kMesh.mName.C_Str());
        return nullptr;
    }
    NiTriShapePtr spShape = new NiTriShape(
        new NiTriShapeData(usVertices, kPos.data(), kNormals.empty() ? nullptr : kNormals.data(),
                           kColors.empty() ? nullptr : kColors.data(), usSets ? kUV.data() : nullptr, usSets,
                           static_cast<unsigned short>(kTris.size() / 3), kTris.data()));
    spShape->SetName(kMesh.mName.length ? kMesh.mName.C_Str() : kFallbackName + ":mesh");
    ApplyMaterial(*spShape, kMesh.mMaterialIndex);
    return spShape;
}

void SceneBuilder::ApplyMaterial(NiAVObject& kTarget, unsigned int uiMaterial)
{
    if (uiMaterial >= m_kScene.mNumMaterials)
    {
        return;
    }
    const aiMaterial& kMat = *m_kScene.mMaterials[uiMaterial];
    NiMaterialPropertyPtr spMaterial = new NiMaterialProperty;
    aiColor4D kDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
    if (kMat.Get(AI_MATKEY_BASE_COLOR, kDiffuse) != AI_SUCCESS)
    {
        kMat.Get(AI_MATKEY_COLOR_DIFFUSE, kDiffuse);
    }
    aiColor3D kEmissive(0.0f, 0.0f, 0.0f);
    kMat.Get(AI_MATKEY_COLOR_EMISSIVE, kEmissive);
    spMaterial->SetDiffuseColor(NiColor(kDiffuse.r, kDiffuse.g, kDiffuse.b));
    spMaterial->SetAmbientColor(NiColor(kDiffuse.r, kDiffuse.g, kDiffuse.b));
    spMaterial->SetEmittance(NiColor(kEmissive.r, kEmissive.g, kEmissive.b));
    spMaterial->SetAlpha(kDiffuse.a);
    kTarget.AttachProperty(spMaterial);

    aiString kTexturePath;
    if (kMat.GetTexture(aiTextureType_BASE_COLOR, 0, &kTexturePath) == AI_SUCCESS ||
        kMat.GetTexture(aiTextureType_DIFFUSE, 0, &kTexturePath) == AI_SUCCESS)
    {
        if (NiTexture* pkTexture = GetTexture(kTexturePath))
        {
            NiTexturingPropertyPtr spTexturing = new NiTexturingProperty(pkTexture);
            int iMagFilter = 0;
            if (kMat.Get(AI_MATKEY_GLTF_MAPPINGFILTER_MAG(aiTextureType_DIFFUSE, 0), iMagFilter) ==
                    AI_SUCCESS &&
                iMagFilter == 9728)
            {
                spTexturing->GetMap(NiTexturingProperty::BASE_INDEX)
                    ->SetFilterMode(NiTexturingProperty::FILTER_NEAREST);
            }
            kTarget.AttachProperty(spTexturing);
        }
    }
    aiString kAlphaMode;
    if (kMat.Get(AI_MATKEY_GLTF_ALPHAMODE, kAlphaMode) == AI_SUCCESS)
    {
        std::string kMode = kAlphaMode.C_Str();
        if (kMode == "BLEND" || kMode == "MASK")
        {
            NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
            if (kMode == "BLEND")
            {
                spAlpha->SetAlphaBlending(true);
            }
            else
            {
                float fCutoff = 0.5f;
                kMat.Get(AI_MATKEY_GLTF_ALPHACUTOFF, fCutoff);
                spAlpha->SetAlphaTesting(true);
                spAlpha->SetTestMode(NiAlphaProperty::TEST_GREATEREQUAL);
                spAlpha->SetTestRef(static_cast<unsigned char>(std::clamp(fCutoff, 0.0f, 1.0f) * 255.0f));
            }
            kTarget.AttachProperty(spAlpha);
        }
    }
    int iTwoSided = 0;
    if (kMat.Get(AI_MATKEY_TWOSIDED, iTwoSided) == AI_SUCCESS && iTwoSided)
    {
        NiStencilPropertyPtr spFaces = new NiStencilProperty;
        spFaces->SetDrawMode(NiStencilProperty::DRAW_BOTH);
        kTarget.AttachProperty(spFaces);
    }
}

NiTexture* SceneBuilder::GetTexture(const aiString& kRef)
{
    std::string kKey = kRef.C_Str();
    auto it = m_kTextures.find(kKey);
    if (it != m_kTextures.end())
    {
        return it->second;
    }
    NiSourceTexturePtr spTexture;
    if (const aiTexture* pkEmbedded = m_kScene.GetEmbeddedTexture(kRef.C_Str()))
    {
        if (pkEmbedded->mHeight == 0)
        {
            spTexture =
                NiSourceTexture::CreateFromMemory(reinterpret_cast<const uint8_t*>(pkEmbedded->pcData),
                                                  pkEmbedded->mWidth, m_kPath + "#" + kKey);
        }
        else
        {
            NiPixelDataPtr spPixels = new NiPixelData(pkEmbedded->mWidth, pkEmbedded->mHeight);
            uint8_t* puc = spPixels->GetPixels();
            for (size_t ui = 0; ui < static_cast<size_t>(pkEmbedded->mWidth) * pkEmbedded->mHeight; ++ui)
            {
                const aiTexel& t = pkEmbedded->pcData[ui];
                puc[ui * 4 + 0] = t.r;
                puc[ui * 4 + 1] = t.g;
                puc[ui * 4 + 2] = t.b;
                puc[ui * 4 + 3] = t.a;
            }
            spTexture = NiSourceTexture::Create(spPixels);
        }
    }
    else
    {
        // Image files beside the model only: no absolute paths and no way up out of its folder.
        std::filesystem::path kRel(kKey);
        bool bSafe = !kKey.empty() && kRel.is_relative() && !kRel.has_root_name();
        for (const auto& kPart : kRel)
        {
            bSafe = bSafe && kPart != "..";
        }
        if (bSafe)
        {
            spTexture =
                NiSourceTexture::Create((std::filesystem::path(m_kPath).parent_path() / kRel).string());
        }
        else
        {
            NiEngineLog("%s: texture path %s refused", m_kPath.c_str(), kKey.c_str());
        }
    }
    m_kTextures[kKey] = spTexture;
    return spTexture;
}

void SceneBuilder::BindSkins()
{
    for (const PendingSkin& k : m_kSkins)
    {
        const aiMesh& kMesh = *k.m_pkMesh;
        if (kMesh.mNumBones > 256)
        {
            NiEngineLog("%s: mesh %s has %u bones (256 at most); drawn unskinned", m_kPath.c_str(),
                        kMesh.mName.C_Str(), kMesh.mNumBones);
            continue;
        }
        NiSkinInstancePtr spSkin = new NiSkinInstance;
        std::vector<NiSkinInstance::VertexWeights> kWeights(kMesh.mNumVertices);
        for (unsigned int uiBone = 0; uiBone < kMesh.mNumBones; ++uiBone)
        {
            const aiBone& kBone = *kMesh.mBones[uiBone];
            auto it = m_kNodesByName.find(kBone.mName.C_Str());
            const aiMatrix4x4& m = kBone.mOffsetMatrix;
            NiSkinInstance::BindMatrix kInverseBind = {m.a1, m.a2, m.a3, m.a4, m.b1, m.b2,
                                                       m.b3, m.b4, m.c1, m.c2, m.c3, m.c4};
            if (it == m_kNodesByName.end())
            {
                NiEngineLog("%s: bone %s not found", m_kPath.c_str(), kBone.mName.C_Str());
            }
            spSkin->AddBone(it == m_kNodesByName.end() ? nullptr : it->second, kInverseBind);
            for (unsigned int uiW = 0; uiW < kBone.mNumWeights; ++uiW)
            {
                const aiVertexWeight& w = kBone.mWeights[uiW];
                if (w.mVertexId >= kWeights.size())
                {
                    continue;
                }
                // Keep the four largest weights of each vertex.
                NiSkinInstance::VertexWeights& v = kWeights[w.mVertexId];
                int iSlot = 0;
                for (int i = 1; i < 4; ++i)
                {
                    if (v.m_afWeights[i] < v.m_afWeights[iSlot])
                    {
                        iSlot = i;
                    }
                }
                if (w.mWeight > v.m_afWeights[iSlot])
                {
                    v.m_afWeights[iSlot] = w.mWeight;
                    v.m_aucBones[iSlot] = static_cast<unsigned char>(uiBone);
                }
            }
        }
        spSkin->SetVertexWeights(std::move(kWeights));
        k.m_pkShape->SetSkinInstance(spSkin);
    }
}

std::string SceneBuilder::GetMetaString(const std::string& kKey) const
{
    const aiMetadata* pkMeta = m_kScene.mRootNode ? m_kScene.mRootNode->mMetaData : nullptr;
    std::vector<const aiNode*> kStack = {m_kScene.mRootNode};
    // The keys may sit on the file's root node or on the top node below the importer's own root.
    while (!kStack.empty())
    {
        const aiNode* pkNode = kStack.back();
        kStack.pop_back();
        if (pkNode == nullptr)
        {
            continue;
        }
        pkMeta = pkNode->mMetaData;
        aiString kValue;
        if (pkMeta && pkMeta->Get(kKey, kValue))
        {
            return kValue.C_Str();
        }
        if (pkNode == m_kScene.mRootNode)
        {
            for (unsigned int ui = 0; ui < pkNode->mNumChildren; ++ui)
            {
                kStack.push_back(pkNode->mChildren[ui]);
            }
        }
    }
    return {};
}

std::vector<NiControllerSequencePtr> SceneBuilder::BuildSequences(const NiNode&) const
{
    std::vector<NiControllerSequencePtr> kSequences;
    for (unsigned int uiAnim = 0; uiAnim < m_kScene.mNumAnimations; ++uiAnim)
    {
        const aiAnimation& kAnim = *m_kScene.mAnimations[uiAnim];
        std::string kName = kAnim.mName.length ? kAnim.mName.C_Str() : "Sequence" + std::to_string(uiAnim);
        NiControllerSequencePtr spSequence = new NiControllerSequence(kName);
        double dTicks = kAnim.mTicksPerSecond > 0.0 ? kAnim.mTicksPerSecond : 1.0;
        float fEnd = 0.0f;
        for (unsigned int uiCh = 0; uiCh < kAnim.mNumChannels; ++uiCh)
        {
            const aiNodeAnim& kChannel = *kAnim.mChannels[uiCh];
            NiControllerSequence::Track kTrack;
            kTrack.m_kNodeName = kChannel.mNodeName.C_Str();
            for (unsigned int ui = 0; ui < kChannel.mNumPositionKeys; ++ui)
            {
                const aiVectorKey& k = kChannel.mPositionKeys[ui];
                float fTime = static_cast<float>(k.mTime / dTicks);
                kTrack.m_kPosKeys.push_back({fTime, NiPoint3(k.mValue.x, k.mValue.y, k.mValue.z)});
                fEnd = std::max(fEnd, fTime);
            }
            for (unsigned int ui = 0; ui < kChannel.mNumRotationKeys; ++ui)
            {
                const aiQuatKey& k = kChannel.mRotationKeys[ui];
                float fTime = static_cast<float>(k.mTime / dTicks);
                kTrack.m_kRotKeys.push_back(
                    {fTime, NiQuaternion(k.mValue.w, k.mValue.x, k.mValue.y, k.mValue.z)});
                fEnd = std::max(fEnd, fTime);
            }
            for (unsigned int ui = 0; ui < kChannel.mNumScalingKeys; ++ui)
            {
                const aiVectorKey& k = kChannel.mScalingKeys[ui];
                float fTime = static_cast<float>(k.mTime / dTicks);
                kTrack.m_kScaleKeys.push_back({fTime, (k.mValue.x + k.mValue.y + k.mValue.z) / 3.0f});
                fEnd = std::max(fEnd, fTime);
            }
            spSequence->AddTrack(std::move(kTrack));
        }
        fEnd = std::max(fEnd, static_cast<float>(kAnim.mDuration / dTicks));
        spSequence->SetKeyTimes(0.0f, fEnd);
        std::string kKeys = GetMetaString("textkeys." + kName);
        if (!kKeys.empty())
        {
            NiTextKeyExtraDataPtr spKeys = new NiTextKeyExtraData;
            spKeys->SetKeys(NiTextKeyExtraData::ParseLines(kKeys));
            spSequence->SetTextKeys(spKeys);
        }
        if (ToLowerAscii(GetMetaString("cycle." + kName)) == "clamp")
        {
            spSequence->SetCycleType(NiControllerSequence::CLAMP);
        }
        kSequences.push_back(spSequence);
    }
    return kSequences;
}
} // namespace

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
    kScene = Scene();
    kScene.m_kPath = ResolvePath(kPath);
    std::error_code kError;
    if (!std::filesystem::is_regular_file(kScene.m_kPath, kError))
    {
        NiEngineLog("model %s not found", kScene.m_kPath.c_str());
        return false;
    }
    Assimp::Importer kImporter;
    const aiScene* pkScene = kImporter.ReadFile(
        kScene.m_kPath, aiProcess_Triangulate | aiProcess_LimitBoneWeights | aiProcess_SortByPType);
    if (pkScene == nullptr || pkScene->mRootNode == nullptr || (pkScene->mFlags & AI_SCENE_FLAGS_INCOMPLETE))
    {
        NiEngineLog("model %s cannot be read: %s", kScene.m_kPath.c_str(), kImporter.GetErrorString());
        return false;
    }
    SceneBuilder kBuilder(*pkScene, kScene.m_kPath);
    kScene.m_spRoot = kBuilder.BuildNode(*pkScene->mRootNode);
    kBuilder.BindSkins();
    kScene.m_kSequences = kBuilder.BuildSequences(*kScene.m_spRoot);
    kScene.m_spRoot->UpdateProperties();
    kScene.m_spRoot->Update(0.0f);
    return true;
}

NiNodePtr NiModelLoader::LoadModel(const std::string& kPath)
{
    Scene kScene;
    return Load(kPath, kScene) ? kScene.m_spRoot : nullptr;
}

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
