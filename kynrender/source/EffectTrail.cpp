/*
 * Draws a ribbon that follows two bones of a node. The constructor reads the template, builds one
 * fixed-size strip of geometry and asks for a texture; the ribbon joins the render pipe only when
 * a texture has loaded. PreProcess appends a vertex pair per section at the bones, narrows and
 * colours the sections, and tells the geometry how much of its buffer is in use. Section i owns
 * vertices 2i and 2i + 1 and entry i of the three section arrays, oldest first, and vertexCount
 * must stay twice the number of live sections.
 */
#include "kynrender/EffectTrail.h"

#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynrender/TrailEditor.h"

#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiStencilProperty.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPipePriority = 1.0f;
// The bound is brought up to the ribbon's vertices at every fifth section.
constexpr int32_t kBoundEvery = 5;
} // namespace

EffectTrail::EffectTrail(NiNode* pkNode, int32_t iTrailID) : RenderEffect(pkNode), m_iTrailID(iTrailID)
{
    trailTemplate.trailID = iTrailID;
    if (!Start())
    {
        // A trail that could not start remains as an inactive object. Start may already have
        // entered it in the editor's live list, and only the destructor takes it out again.
        Shutdown();
        active = false;
        return;
    }
    AddSections();
}

EffectTrail::~EffectTrail()
{
    // The list entry goes first, so the editor no longer holds a trail that is being taken apart.
    // Shutdown is repeated here for a trail destroyed without one.
    TrailEditor::GetState().RemoveLiveTrail(m_iTrailID, this);
    EffectTrail::Shutdown();
}

void EffectTrail::LoadTemplateData(int32_t iTrailID)
{
    KYNMsg5001 query;
    query.tableName = TrailTemplate::kTable;
    query.keyColumn = u"trailID";
    query.key = iTrailID;
    query.row = nullptr;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    // Without a row the template keeps the values it already had, and Start caches those for the
    // ID just the same.
    if (query.row != nullptr)
    {
        trailTemplate.ReadRow(query.row);
    }
}

bool EffectTrail::Start()
{
    TrailEditor& kEditor = TrailEditor::GetState();
    if (const TrailTemplate* pkCached = kEditor.FindTemplate(m_iTrailID))
    {
        trailTemplate = *pkCached;
    }
    else
    {
        LoadTemplateData(m_iTrailID);
        kEditor.CacheTemplate(m_iTrailID, trailTemplate);
    }
    kEditor.AddLiveTrail(m_iTrailID, this);

    if (!node)
    {
        return false;
    }
    // Halved after the template was cached, so the cache keeps the full value and each trail
    // halves its own copy once. ColourSections spends one half going from the start to the middle
    // colour and the other going from the middle to the end colour.
    trailTemplate.colorlifetime *= 0.5f;
    // A bone without a name names no bone (nor the first unnamed node of the model).
    auto findBone = [this](const std::string& kName) -> NiAVObject*
    { return kName.empty() ? nullptr : node->GetObjectByName(kName); };
    bone1Node = findBone(trailTemplate.bone1);
    bone2Node = findBone(trailTemplate.bone2);
    if (bone1Node == nullptr || bone2Node == nullptr)
    {
        const bool bFirst = bone1Node == nullptr;
        GetKynLogger().LogF(
            3, bFirst ? u"Trail ID %d has invalid 'bone1' (%S)." : u"Trail ID %d has invalid 'bone2' (%S).",
            m_iTrailID, (bFirst ? trailTemplate.bone1 : trailTemplate.bone2).c_str());
        return false;
    }
    // Two vertices per section plus one spare pair, worked out in 64 bits so that a huge count
    // cannot overflow. A max_particles of 10 gives 22; 0 gives 2, which is refused.
    const int64_t iCapacity = 2 * static_cast<int64_t>(trailTemplate.max_particles) + 2;
    if (iCapacity < 3)
    {
        GetKynLogger().LogF(3, u"Trail ID %d has invalid 'max_particles' count (%d).  Should be at least 1.",
                            m_iTrailID, trailTemplate.max_particles);
        return false;
    }
    // BuildRibbon casts this to unsigned short for its vertex count and indices, so kMaxCapacity
    // must fit that type.
    m_iCapacity = static_cast<int32_t>(std::min<int64_t>(iCapacity, kMaxCapacity));
    BuildRibbon();
    LoadTexture();
    return true;
}

void EffectTrail::BuildRibbon()
{
    const int32_t iSlots = m_iCapacity / 2;
    const auto usVertices = static_cast<unsigned short>(m_iCapacity);
    std::vector<NiPoint3> kVertices(usVertices, NiPoint3::ZERO);
    std::vector<NiColorA> kColours(usVertices, NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    std::vector<NiPoint2> kUVs(usVertices);
    for (int32_t k = 0; k < iSlots; ++k)
    {
        // V rises by one per slot and U runs from the bone1 side to the bone2 side. MoveSections
        // leaves the UVs alone, so they belong to the slot and not to the section passing through
        // it.
        kUVs[static_cast<size_t>(2 * k)] = NiPoint2(0.0f, static_cast<float>(k));
        kUVs[static_cast<size_t>(2 * k + 1)] = NiPoint2(1.0f, static_cast<float>(k));
    }
    const int32_t iTriangles = m_iCapacity - 2;
    std::vector<unsigned short> kTriangles;
    kTriangles.reserve(static_cast<size_t>(iTriangles) * 3);
    // Two triangles join each pair of neighbouring sections: with 6 vertices j takes 0 and 1,
    // which gives 4 triangles, the value of iTriangles.
    for (int32_t j = 0; 2 * j + 3 < m_iCapacity; ++j)
    {
        const auto a = static_cast<unsigned short>(2 * j);
        kTriangles.insert(kTriangles.end(),
                          {a, static_cast<unsigned short>(a + 1), static_cast<unsigned short>(a + 2),
                           static_cast<unsigned short>(a + 1), static_cast<unsigned short>(a + 3),
                           static_cast<unsigned short>(a + 2)});
    }
    NiTriShapeDataPtr spData =
        new NiTriShapeData(usVertices, kVertices.data(), nullptr, kColours.data(), kUVs.data(), 1,
                           static_cast<unsigned short>(kTriangles.size() / 3), kTriangles.data());
    spData->SetConsistency(NiGeometryData::VOLATILE);
    // The buffers have their full size from the start; nothing is drawn until PreProcess raises
    // the active counts.
    spData->SetActiveVertexCount(0);
    spData->SetActiveTriangleCount(0);
    // The vertices are all at the origin here, so a fixed bound serves until AddSections computes
    // one from real positions.
    spData->SetBound(NiBound(NiPoint3::ZERO, kBoundRadius));
    ribbon = new NiTriShape(spData);
    ribbon->SetName("TrailRibbon");

    trailNode = new NiNode;
    trailNode->SetName("Trail");
    trailNode->AttachChild(ribbon);
    m_spMaterial = new NiMaterialProperty;
    m_spMaterial->SetAlpha(1.0f);
    trailNode->AttachProperty(m_spMaterial);
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    spAlpha->SetDestBlendMode(trailTemplate.blendmode == 1 ? NiAlphaProperty::ALPHA_ONE
                                                           : NiAlphaProperty::ALPHA_INVSRCALPHA);
    spAlpha->SetAlphaTesting(false);
    trailNode->AttachProperty(spAlpha);
    NiStencilPropertyPtr spStencil = new NiStencilProperty;
    spStencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    trailNode->AttachProperty(spStencil);
    trailNode->Update(0.0f);
    trailNode->UpdateProperties();

    const auto uiSlots = static_cast<size_t>(iSlots);
    sectionBirth.assign(uiSlots, 0.0f);
    sectionDirection.assign(uiSlots, NiPoint3::ZERO);
    sectionWidth.assign(uiSlots, 0.0f);
}

void EffectTrail::LoadTexture()
{
    ResMgrRequestResourceMsg request;
    request.fileName = trailTemplate.textureName;
    request.completion = &EffectTrail::ResMgrCallback_TrailTexture;
    // A bare pointer that does not keep the trail alive, which is why Shutdown has to cancel the
    // request before the trail goes away.
    request.completionContext = this;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    textureRequest = request.requestID;
    texturePending = true;
}

void EffectTrail::ResMgrCallback_TrailTexture(ResMgrRequestResourceMsg* pkRequest)
{
    if (pkRequest == nullptr || pkRequest->completionContext == nullptr)
    {
        return;
    }
    static_cast<EffectTrail*>(pkRequest->completionContext)->OnTextureLoaded(*pkRequest);
}

void EffectTrail::OnTextureLoaded(const ResMgrRequestResourceMsg& kRequest)
{
    texturePending = false;
    NiTexturingPropertyPtr spTexturing = kRequest.texturingProperty;
    if (!spTexturing && kRequest.texture)
    {
        spTexturing = new NiTexturingProperty(kRequest.texture);
    }
    // A texture that did not load leaves the ribbon undrawn, as one that never comes.
    if (!spTexturing || !trailNode)
    {
        return;
    }
    spTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    textureProperty = spTexturing;
    trailNode->AttachProperty(spTexturing);
    trailNode->UpdateProperties();
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->node = trailNode;
    add->shaderType = kRenderPass;
    if (const ShaderObjectData* pkRecord = ShaderObjectData::Get(node))
    {
        add->renderEnvironment = pkRecord->m_iEnvironmentId;
    }
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(add),
                                                KYN_MSG_SITE);
}

void EffectTrail::Run(float fFrameTime)
{
    // Time before the birth delay is not counted, so waiting builds up no backlog of sections.
    if (elapsed >= trailTemplate.birthDelay)
    {
        sinceLastSection += fFrameTime;
    }
    RenderEffect::Run(fFrameTime);
}

void EffectTrail::MoveSections(int32_t iFrom, int32_t iTo)
{
    NiGeometryData* pkData = ribbon->GetModelData();
    NiPoint3* pkVertices = pkData->GetVertices();
    NiColorA* pkColours = pkData->GetColors();
    const int32_t iSections = vertexCount / 2;
    // Copying in rising order is right only while iTo is below iFrom. With 5 sections,
    // MoveSections(2, 0) puts sections 2, 3 and 4 in slots 0 to 2 and leaves vertexCount at 6.
    for (int32_t i = iFrom; i < iSections; ++i, ++iTo)
    {
        const auto to = static_cast<size_t>(iTo);
        const auto from = static_cast<size_t>(i);
        pkVertices[2 * to] = pkVertices[2 * from];
        pkVertices[2 * to + 1] = pkVertices[2 * from + 1];
        pkColours[2 * to] = pkColours[2 * from];
        pkColours[2 * to + 1] = pkColours[2 * from + 1];
        sectionBirth[to] = sectionBirth[from];
        sectionDirection[to] = sectionDirection[from];
        sectionWidth[to] = sectionWidth[from];
    }
    vertexCount = 2 * iTo;
}

void EffectTrail::AddSections()
{
    if (!ribbon)
    {
        return;
    }
    const float fTailFade = trailTemplate.tailFade;
    const int32_t iSections = vertexCount / 2;
    int32_t iDead = 0;
    for (int32_t i = 0; i < iSections; ++i)
    {
        // A section counts as dead when one more narrowing by AgeSections would bring it to zero
        // width or less.
        iDead += sectionWidth[static_cast<size_t>(i)] - 2.0f * fTailFade <= 0.0f ? 1 : 0;
    }
    if (iDead == iSections)
    {
        // Nothing left alive: every section goes at once.
        vertexCount = 0;
    }
    else if (iDead > 0)
    {
        // Sections narrow with age, so the dead are the oldest, at the front.
        MoveSections(iDead, 0);
    }
    if (sinceLastSection < trailTemplate.texLength)
    {
        return;
    }
    if (vertexCount >= m_iCapacity - 2)
    {
        // A full ribbon makes room by letting its oldest section go.
        MoveSections(1, 0);
    }
    ++sectionCounter;
    // At most one section is added per call and the surplus time is kept: with a texLength of 0.05
    // and 0.12 gathered, one section goes in and 0.07 is left for the next call.
    sinceLastSection = std::max(sinceLastSection - trailTemplate.texLength, 0.0f);
    const NiPoint3 p1 = bone1Node->GetWorldTranslate();
    const NiPoint3 p2 = bone2Node->GetWorldTranslate();
    const NiPoint3 d = (p2 - p1).UnitVector();
    NiGeometryData* pkData = ribbon->GetModelData();
    NiPoint3* pkVertices = pkData->GetVertices();
    const auto v = static_cast<size_t>(vertexCount);
    pkVertices[v] = p1 + d * trailTemplate.texWidth;
    pkVertices[v + 1] = p2 - d * trailTemplate.texWidth;
    if (sectionCounter % kBoundEvery == 0)
    {
        pkData->ComputeBound();
    }
    const auto s = v / 2;
    sectionBirth[s] = elapsed;
    sectionWidth[s] = trailTemplate.texWidth;
    sectionDirection[s] = d;
    vertexCount += 2;
    bone1Pos = p1;
    bone2Pos = p2;
}

void EffectTrail::AgeSections()
{
    NiPoint3* pkVertices = ribbon->GetModelData()->GetVertices();
    const float fTailFade = trailTemplate.tailFade;
    for (size_t i = 0; i < static_cast<size_t>(vertexCount / 2); ++i)
    {
        // The width loses tailFade twice, once per edge, while each edge vertex moves by tailFade
        // along the stored direction, back toward the bone it came from. A section whose next
        // width would fall below minTailFade is left as it is.
        const float w = sectionWidth[i] - 2.0f * fTailFade;
        if (w >= trailTemplate.minTailFade)
        {
            sectionWidth[i] = w;
            pkVertices[2 * i] -= sectionDirection[i] * fTailFade;
            pkVertices[2 * i + 1] += sectionDirection[i] * fTailFade;
        }
    }
}

void EffectTrail::ColourSections()
{
    NiColorA* pkColours = ribbon->GetModelData()->GetColors();
    const float h = trailTemplate.colorlifetime;
    const TrailTemplate& k = trailTemplate;
    for (size_t i = 0; i < static_cast<size_t>(vertexCount / 2); ++i)
    {
        // With h at 1, an age of 0.5 mixes start and middle evenly, 1.5 mixes middle and end
        // evenly, and from 2 on the end colour holds.
        const float fAge = elapsed - sectionBirth[i];
        NiColorA kColour;
        // A colour lifetime of nothing is over at once.
        if (fAge <= h)
        {
            const float t = h > 0.0f ? std::clamp(fAge / h, 0.0f, 1.0f) : 1.0f;
            kColour = k.startColor * (1.0f - t) + k.middleColor * t;
        }
        else
        {
            const float t = h > 0.0f ? std::clamp((fAge - h) / h, 0.0f, 1.0f) : 1.0f;
            kColour = k.middleColor * (1.0f - t) + k.endColor * t;
        }
        pkColours[2 * i] = kColour;
        pkColours[2 * i + 1] = kColour;
    }
    // The object the trail follows is drawn whole while it trails, whatever faded its material; the edit
    // counts as a change of the property.
    if (ShaderObjectData::Get(node) != nullptr)
    {
        if (auto* pkMaterial = static_cast<NiMaterialProperty*>(node->GetProperty(NiProperty::MATERIAL)))
        {
            pkMaterial->SetAlpha(1.0f);
        }
    }
}

void EffectTrail::PreProcess()
{
    if (!active || !ribbon || elapsed < trailTemplate.birthDelay)
    {
        return;
    }
    const float fCardLife = trailTemplate.cardlifetime;
    // A negative card lifetime sets no time limit; sections are then added while the node has more
    // than one reference.
    if (elapsed <= fCardLife || (fCardLife < 0.0f && node && node->GetRefCount() > 1))
    {
        AddSections();
    }
    // With a lifetime of 2 and a death delay of 1, sections are added up to 2, the ribbon goes on
    // ageing up to 3 and then the effect ends. A lifetime of zero or below never ends here.
    if (!(fCardLife <= 0.0f || elapsed <= fCardLife + trailTemplate.deathDelay))
    {
        active = false;
        return;
    }
    AgeSections();
    ColourSections();
    auto* pkData = static_cast<NiTriBasedGeomData*>(ribbon->GetModelData());
    pkData->SetActiveVertexCount(static_cast<unsigned short>(vertexCount));
    // n sections give 2n vertices and 2n - 2 triangles. The floor of 0 covers an empty ribbon,
    // where casting -2 would wrap to a huge count.
    pkData->SetActiveTriangleCount(static_cast<unsigned short>(std::max(vertexCount - 2, 0)));
    pkData->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::COLOR_MASK);
    trailNode->UpdateProperties();
    trailNode->UpdateEffects();
    trailNode->Update(elapsed);
}

void EffectTrail::Shutdown()
{
    if (texturePending || (!textureProperty && textureRequest != -1))
    {
        // By number and by this trail, so that no completion can reach it once it is gone.
        ResMgrCancelRequestMsg cancel;
        cancel.requestID = textureRequest;
        cancel.requester = this;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
    }
    textureRequest = -1;
    texturePending = false;
    sectionBirth.clear();
    sectionDirection.clear();
    sectionWidth.clear();
    vertexCount = 0;
    // This guard and the resets above let Shutdown run again from the destructor without a second
    // cancel or removal. The removal is posted even if no texture came and the node was never
    // added.
    if (trailNode)
    {
        auto remove = std::make_unique<RenderRemoveObjectMsg>();
        remove->node = trailNode;
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(remove),
                                                    KYN_MSG_SITE);
        trailNode = nullptr;
    }
    ribbon = nullptr;
}
