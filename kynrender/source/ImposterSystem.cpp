/*
 * Replaces distant scene objects with textured quads that show a picture of them taken from the
 * camera's position. Each registered object has an entry whose state, together with the app-culled
 * flags, decides whether the object, the quad or both are drawn. UpdateImposters comes first in a
 * frame: it collects the entries in view, advances their states, queues those that need a picture
 * and spends a time budget on the most urgent. RenderImposters then draws from the list that
 * update left. The queue and that list hold plain pointers to entries owned by m_entries or
 * m_removed, so a removed entry is freed later.
 */
#include "kynrender/ImposterSystem.h"

#include "RenderProfileScope.h"
#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiRenderedTexture.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiTriStripsData.h"
#include "platform/system/SystemClock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kTechnique = "Technique_AlphaAsAlpha_NoLighting";
constexpr unsigned char kAlphaTestReference = 254;

// Multiplying two NiPoint3 values gives their dot product, so this is the square root of the
// squared length.
float Length(const NiPoint3& v)
{
    return std::sqrt(v * v);
}

// As a less-than order for the standard heap functions, this keeps the entry with the greatest
// priority at the front of the queue.
bool ByPriority(const ImposterEntry* a, const ImposterEntry* b)
{
    return a->priority < b->priority;
}
} // namespace

ImposterSystem::ImposterSystem(int32_t screenWidth, int32_t screenHeight, const SystemClock& clock)
    : m_screenWidth(screenWidth), m_screenHeight(screenHeight), m_clock(clock),
      m_counterFrequency(clock.GetFrequency())
{
    GetCfgDataMsg configuration;
    // The values set before sending are the fallbacks: they are what is read back below unless a
    // receiver overwrites them.
    configuration.cfgData.SetBool(u"R_IMPOSTERS", false);
    configuration.cfgData.SetFloat(u"R_IMPOSTER_NEAR", m_nearDistance);
    configuration.cfgData.SetFloat(u"R_IMPOSTER_FAR", m_farDistance);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &configuration, KYN_MSG_SITE);
    m_enabled = configuration.cfgData.GetBool(u"R_IMPOSTERS") ? 1 : 0;
    m_nearDistance = configuration.cfgData.GetFloat(u"R_IMPOSTER_NEAR");
    m_farDistance = configuration.cfgData.GetFloat(u"R_IMPOSTER_FAR");
}

ImposterSystem::~ImposterSystem()
{
    ClearImposters();
}

void ImposterSystem::MakeMaterial()
{
    m_material = NiSingleShaderMaterial::Create(kTechnique);
}

// Registration
// ---------------------------------------------------------------------------------------------------------------

bool ImposterSystem::AddImposter(NiNode* object)
{
    if (m_enabled == 0 || object == nullptr)
    {
        return false;
    }
    // The material is made on the first registration and then shared by the quads of later
    // entries.
    if (!m_material)
    {
        MakeMaterial();
    }
    auto entry = std::make_unique<ImposterEntry>();
    entry->object = object;
    // Centre and radius are copied once, so the node's world bound must be up to date here.
    // Distances, pictures and quad placement use these copies, while the frustum test reads the
    // live bound.
    entry->radius = object->GetWorldBound().GetRadius();
    entry->center = object->GetWorldBound().GetCenter();
    CreateImposterGeometry(*entry);
    m_entries.push_back(std::move(entry));
    return true;
}

void ImposterSystem::CreateImposterGeometry(ImposterEntry& entry)
{
    entry.imposterNode = new NiNode;
    // The quad stays hidden until a picture exists and the fade-in starts.
    entry.imposterNode->SetAppCulled(true);
    // The strip runs top left, bottom left, top right, bottom right, matching the texture
    // coordinates below. The positions are placeholders that UpdateImposter overwrites in the same
    // order.
    const NiPoint3 vertices[4] = {{-10, 10, 0}, {-10, -10, 0}, {10, 10, 0}, {10, -10, 0}};
    const NiColorA colours[4] = {NiColorA::WHITE, NiColorA::WHITE, NiColorA::WHITE, NiColorA::WHITE};
    const NiPoint2 texCoords[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const unsigned short stripLengths[1] = {4};
    const unsigned short stripIndices[4] = {0, 1, 2, 3};
    auto* data =
        new NiTriStripsData(4, vertices, nullptr, colours, texCoords, 1, 1, stripLengths, stripIndices);
    // The data must stay changeable, because SetAlpha rewrites the vertex colours and
    // UpdateImposter the corners.
    data->SetConsistency(NiGeometryData::MUTABLE);
    entry.quad = new NiTriStrips(data);
    entry.imposterNode->AttachChild(entry.quad);
    if (m_material)
    {
        entry.quad->ApplyAndSetActiveMaterial(m_material);
    }
    entry.alphaProperty = new NiAlphaProperty;
    entry.alphaProperty->SetAlphaBlending(true);
    entry.alphaProperty->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    entry.alphaProperty->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    // Testing is off, so the reference and mode below have no effect while it stays off; the fade
    // relies on blending alone.
    entry.alphaProperty->SetAlphaTesting(false);
    entry.alphaProperty->SetTestRef(kAlphaTestReference);
    entry.alphaProperty->SetTestMode(NiAlphaProperty::TEST_GREATER);
    entry.vertexColorProperty = new NiVertexColorProperty;
    entry.vertexColorProperty->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    entry.vertexColorProperty->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    entry.stencilProperty = new NiStencilProperty;
    entry.stencilProperty->SetDrawMode(NiStencilProperty::DRAW_CCW);
    entry.imposterNode->AttachProperty(entry.alphaProperty);
    entry.imposterNode->AttachProperty(entry.vertexColorProperty);
    entry.imposterNode->AttachProperty(entry.stencilProperty);
    entry.texturing = new NiTexturingProperty;
    entry.texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    entry.quadRadius = entry.radius;
    entry.imposterNode->SetTranslate(entry.object->GetTranslate());
    entry.imposterNode->UpdateProperties();
    entry.imposterNode->Update(0.0f);
    entry.valid = false;
    entry.state = ImposterState::Off;
}

bool ImposterSystem::RemoveImposter(NiNode* object)
{
    // A null argument matches nothing, so entries whose object is null cannot be found through it.
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [object](const std::unique_ptr<ImposterEntry>& entry)
                              { return object != nullptr && entry->object == object; });
    if (found == m_entries.end())
    {
        return false;
    }
    ImposterEntry& entry = **found;
    entry.object = nullptr;
    entry.imposterNode = nullptr;
    entry.quad = nullptr;
    // The queue and this frame's list may still point at it; both skip entries without an object.
    m_removed.splice(m_removed.end(), m_entries, found);
    return true;
}

// An entry still in the heap is kept, since the heap holds a plain pointer to it;
// ProcessUpdateQueue clears the flag when it pops the entry, and a later call frees it. The
// visible list must be emptied before this runs.
void ImposterSystem::FreeRemoved()
{
    m_removed.remove_if([](const std::unique_ptr<ImposterEntry>& entry) { return !entry->queued; });
}

void ImposterSystem::ClearImposters()
{
    // Both containers point into the entries, so they are emptied before the entries are
    // destroyed. The objects outlive the entries and must be made visible again, or those hidden
    // behind a quad would stay hidden.
    m_updateQueue.clear();
    m_visibleEntries.clear();
    for (const std::unique_ptr<ImposterEntry>& entry : m_entries)
    {
        entry->object->SetAppCulled(false);
    }
    m_entries.clear();
    m_removed.clear();
}

void ImposterSystem::ResetEntries()
{
    m_visibleEntries.clear();
    m_updateQueue.clear();
    for (const std::unique_ptr<ImposterEntry>& entry : m_removed)
    {
        // With the queue emptied nothing will pop these entries, so without clearing the flag
        // FreeRemoved would keep them forever.
        entry->queued = false;
    }
    for (const std::unique_ptr<ImposterEntry>& entry : m_entries)
    {
        entry->state = ImposterState::Off;
        // Marking the picture invalid makes the next update that sees the entry beyond the near
        // distance queue a new one.
        entry->valid = false;
        entry->age = 0.0f;
        entry->queued = false;
        entry->fadeElapsed = 0.0f;
        SetAlpha(*entry, 1.0f);
        entry->object->SetAppCulled(false);
        entry->imposterNode->SetAppCulled(true);
    }
}

void ImposterSystem::SetEnabled(int32_t value)
{
    m_enabled = value;
    // Switching off brings the real objects back at once. Switching on needs no extra work here,
    // because the next update queues entries without a valid picture.
    if (value == 0)
    {
        ResetEntries();
    }
}

// Picture sizes are derived from the screen width, so existing pictures are given up and taken
// again at the new size.
void ImposterSystem::SetScreenSize(int32_t width, int32_t height)
{
    m_screenWidth = width;
    m_screenHeight = height;
    ResetEntries();
}

void ImposterSystem::ReapplyMaterial()
{
    // This reference keeps the old material alive after MakeMaterial replaces the member, so that
    // it can still be recognised on the quads and removed.
    NiMaterialPtr old = m_material;
    MakeMaterial();
    for (const std::unique_ptr<ImposterEntry>& entry : m_entries)
    {
        if (!entry->quad)
        {
            continue;
        }
        if (old && entry->quad->IsMaterialApplied(old))
        {
            entry->quad->RemoveMaterial(old);
        }
        entry->quad->ApplyAndSetActiveMaterial(m_material);
    }
}

// Per frame
// ---------------------------------------------------------------------------------------------------------------

void ImposterSystem::Push(ImposterEntry& entry, float priority)
{
    entry.priority = priority;
    entry.state = ImposterState::Queued;
    entry.queued = true;
    m_updateQueue.push_back(&entry);
    std::push_heap(m_updateQueue.begin(), m_updateQueue.end(), ByPriority);
}

// Fades the quad by writing the same alpha to its four vertex colours and marking them as changed.
// The value is stored even when the quad has already been released.
void ImposterSystem::SetAlpha(ImposterEntry& entry, float alpha)
{
    entry.alpha = alpha;
    if (!entry.quad)
    {
        return;
    }
    NiGeometryData* data = entry.quad->GetModelData();
    if (NiColorA* colours = data->GetColors())
    {
        for (int i = 0; i < 4; ++i)
        {
            colours[i].a = alpha;
        }
        data->MarkAsChanged(NiGeometryData::COLOR_MASK);
    }
}

void ImposterSystem::UpdateImposters(float frameTime)
{
    RenderProfileScope scope("imposterUpdates");
    if (m_enabled == 0 || m_camera == nullptr)
    {
        return;
    }
    // The list may still name removed entries, so it is emptied before FreeRemoved destroys them.
    m_visibleEntries.clear();
    FreeRemoved();
    m_frustumPlanes.Set(*m_camera);
    const NiPoint3 cameraPosition = m_camera->GetWorldLocation();
    for (const std::unique_ptr<ImposterEntry>& owned : m_entries)
    {
        ImposterEntry& entry = *owned;
        // Age and fade time also run for entries out of view, but states change only for visible
        // ones. An entry that leaves the view in mid-fade therefore returns with the fade further
        // on or finished.
        entry.age += frameTime;
        if (entry.state == ImposterState::FadingIn || entry.state == ImposterState::FadingOut)
        {
            entry.fadeElapsed += frameTime;
        }
        const NiBound& bound = entry.object->GetWorldBound();
        bool outside = false;
        for (unsigned int plane = 0; plane < NiFrustumPlanes::MAX_PLANES && !outside; ++plane)
        {
            // An object is outside only when its whole sphere lies behind one plane: with radius
            // 5, a distance of -5 rejects it and -4.9 keeps it.
            outside = m_frustumPlanes.GetPlane(plane).Distance(bound.GetCenter()) <= -bound.GetRadius();
        }
        if (outside)
        {
            continue;
        }
        entry.sortDistance = Length(cameraPosition - entry.center);
        m_visibleEntries.push_back(&entry);
    }

    for (ImposterEntry* visible : m_visibleEntries)
    {
        ImposterEntry& entry = *visible;
        NiPoint3 toCamera = cameraPosition - entry.center;
        entry.distance = Length(toCamera);
        // With the camera exactly at the centre the vector stays zero, which avoids dividing by
        // zero.
        if (entry.distance > 0.0f)
        {
            toCamera = toCamera * (1.0f / entry.distance);
        }
        // Within the near distance the real object is wanted, so every state but Shown goes
        // straight to Off.
        if (entry.distance <= m_nearDistance)
        {
            entry.fadeElapsed = 0.0f;
            if (entry.state == ImposterState::Shown)
            {
                entry.state = ImposterState::FadingOut;
                continue;
            }
            entry.state = ImposterState::Off;
            entry.object->SetAppCulled(false);
            entry.imposterNode->SetAppCulled(true);
            continue;
        }
        // Without a valid picture the real object is drawn while the entry waits in the queue.
        if (!entry.valid && !entry.queued)
        {
            entry.object->SetAppCulled(false);
            entry.imposterNode->SetAppCulled(true);
            Push(entry, kNewEntryPriority);
            continue;
        }
        switch (entry.state)
        {
        case ImposterState::Off:
        {
            // This is the cosine between the present direction to the camera and the one the
            // picture was taken from. Above kViewAngleCos the picture still fits and can be faded
            // in without a new one.
            const float c = toCamera * entry.viewDirection;
            if (c > kViewAngleCos || entry.queued)
            {
                entry.state = ImposterState::FadingIn;
                entry.fadeElapsed = 0.0f;
            }
            else
            {
                // Older pictures and larger angles are more urgent: age 2 and cosine 0.9 give 20 +
                // 10 = 30. The Shown case below weighs age by 5 and gets 20, so at equal age and
                // angle an entry without a quad on screen goes first.
                Push(entry, 10.0f * entry.age + 100.0f * (1.0f - c));
            }
            break;
        }
        // Nothing to do here: ProcessUpdateQueue moves the entry on to Rendered, or to Off if the
        // picture fails.
        case ImposterState::Queued:
            break;
        case ImposterState::Rendered:
            // The fade clock restarts here, and alpha first changes on the next update, after
            // frame time has been added.
            entry.state = ImposterState::FadingIn;
            entry.fadeElapsed = 0.0f;
            break;
        case ImposterState::FadingIn:
            // The quad is blended over the object, which is still drawn; half of kFadeTime gives
            // alpha 0.5. Only when the quad is opaque is the object hidden, so no gap shows.
            if (entry.fadeElapsed < kFadeTime)
            {
                SetAlpha(entry, entry.fadeElapsed / kFadeTime);
                entry.imposterNode->SetAppCulled(false);
            }
            else
            {
                SetAlpha(entry, 1.0f);
                entry.imposterNode->SetAppCulled(false);
                entry.state = ImposterState::Shown;
                entry.object->SetAppCulled(true);
            }
            break;
        case ImposterState::Shown:
        {
            // The old picture stays up, the object hidden, until the new one is taken.
            const float c = toCamera * entry.viewDirection;
            if (c <= kViewAngleCos && !entry.queued)
            {
                Push(entry, 5.0f * entry.age + 100.0f * (1.0f - c));
            }
            break;
        }
        case ImposterState::FadingOut:
            if (entry.fadeElapsed < kFadeTime)
            {
                SetAlpha(entry, 1.0f - entry.fadeElapsed / kFadeTime);
            }
            else
            {
                SetAlpha(entry, 0.0f);
                entry.state = ImposterState::Off;
                entry.object->SetAppCulled(false);
                entry.imposterNode->SetAppCulled(true);
            }
            break;
        }
    }
    // Far to near: the drawing order of blended quads.
    std::sort(m_visibleEntries.begin(), m_visibleEntries.end(),
              [](const ImposterEntry* a, const ImposterEntry* b)
              { return a->sortDistance > b->sortDistance; });
    ProcessUpdateQueue(kUpdateBudget);
}

// Takes pictures in order of priority until the budget is used up. The budget is checked only
// between entries, so one slow picture may overrun it, and any positive budget handles at least
// one entry.
void ImposterSystem::ProcessUpdateQueue(float budget)
{
    while (!m_updateQueue.empty() && budget > 0.0f)
    {
        const int64_t start = m_clock.ReadCounter();
        ImposterEntry* entry = m_updateQueue.front();
        // Entries removed, or moved to another state since they were queued, are popped without a
        // picture.
        if (entry->object && entry->state == ImposterState::Queued)
        {
            const bool taken = UpdateImposter(*entry);
            // A failed picture leaves the entry Off and invalid, so the next update that sees it
            // beyond the near distance shows the object and queues it again.
            entry->state = taken ? ImposterState::Rendered : ImposterState::Off;
            entry->age = 0.0f;
            entry->valid = taken;
        }
        std::pop_heap(m_updateQueue.begin(), m_updateQueue.end(), ByPriority);
        m_updateQueue.pop_back();
        entry->queued = false;
        const int64_t end = m_clock.ReadCounter();
        // Elapsed ticks over the frequency give the time spent. Without a usable frequency the
        // whole budget is taken away, which limits the call to one entry.
        budget -= m_counterFrequency > 0 ? static_cast<float>(static_cast<double>(end - start) /
                                                              static_cast<double>(m_counterFrequency))
                                         : budget;
    }
}

// Gives the smallest power of two not below the size, held between 2 and 1024: 1 becomes 2, 300
// becomes 512 and 2000 becomes 1024.
int32_t ImposterSystem::RoundTextureSize(int32_t size)
{
    int32_t rounded = 2;
    while (rounded < size && rounded < 1024)
    {
        rounded *= 2;
    }
    return rounded;
}

// Aims a temporary camera from the viewer's position at the object, has the object drawn into the
// entry's texture and lays the quad out in the same orientation. Returns false when no usable
// picture results, and the caller then falls back to the real object.
bool ImposterSystem::UpdateImposter(ImposterEntry& entry)
{
    const NiPoint3 cameraPosition = m_camera->GetWorldLocation();
    NiPoint3 toCamera = cameraPosition - entry.center;
    entry.distance = Length(toCamera);
    if (entry.distance > 0.0f)
    {
        entry.viewDirection = toCamera * (1.0f / entry.distance);
    }
    entry.viewUp = m_camera->GetWorldUpVector();
    const float upLength = Length(entry.viewUp);
    if (upLength > 0.0f)
    {
        entry.viewUp = entry.viewUp * (1.0f / upLength);
    }
    entry.viewRight = entry.viewUp.Cross(entry.viewDirection);
    const float d = entry.distance;
    const float r = entry.radius;
    entry.quadRadius = r;
    // From inside its bounding sphere an object has no picture worth taking.
    const bool inside = d <= r;
    NiCameraPtr pictureCamera = new NiCamera;
    int32_t size = 2;
    if (!inside)
    {
        // The distance to the point where a sight line touches the sphere. For d = 41 and r = 9 it
        // is 40, the planes are at 32 and 50 and just enclose the sphere, and w is 32 * 9 / 40 =
        // 7.2.
        const float h = std::sqrt(d * d - r * r);
        const float nearPlane = d - r;
        const float farPlane = d + r;
        // The slope r / d makes the view 2r wide at the object's centre, which is the width of the
        // quad placed there.
        const float s = r / d;
        const float w = nearPlane * r / h;
        pictureCamera->SetTranslate(cameraPosition);
        pictureCamera->SetRotate(m_camera->GetWorldRotate());
        // The new position must reach the world transform before the camera is aimed at a world
        // point; the second update then carries the aim and frustum through.
        pictureCamera->Update(0.0f);
        pictureCamera->LookAtWorldPoint(entry.center, entry.viewUp);
        pictureCamera->SetViewFrustum(NiFrustum(-s, s, s, -s, nearPlane, farPlane));
        pictureCamera->Update(0.0f);
        const double extent = static_cast<double>(m_screenWidth) * 2.0 * w / nearPlane;
        // Close to the sphere h nears zero and the extent grows without limit, so it is capped
        // before conversion to an integer. With the numbers above and a screen 1000 wide it is
        // about 450, which rounds up to 512.
        size = extent < 1024.0 ? static_cast<int32_t>(extent) : 1024;
    }
    // The object may be hidden behind its old quad and must be visible to appear in the picture.
    // It stays visible afterwards, on failure too, until a fade-in completes.
    entry.object->SetAppCulled(false);
    size = RoundTextureSize(size);
    // A texture the device refused before is asked for again, so that a passing refusal does not leave the
    // entry without pictures for as long as its size stays the same.
    if (size != entry.textureSize || entry.texturing->GetBaseTexture() == nullptr)
    {
        NiRenderedTexturePtr texture = NiRenderedTexture::Create(
            static_cast<unsigned int>(size), static_cast<unsigned int>(size), NiRenderer::GetRenderer());
        // One the device cannot draw into would stand in for the object with an empty picture.
        if (texture != nullptr && texture->GetBuffer() == nullptr)
        {
            texture = nullptr;
        }
        entry.texturing->SetMap(
            NiTexturingProperty::BASE_INDEX,
            std::make_unique<NiTexturingProperty::Map>(texture, 0, NiTexturingProperty::WRAP_S_WRAP_T,
                                                       NiTexturingProperty::FILTER_BILERP));
        entry.texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    }
    // Stored even when the picture is then refused as too small, because RenderImposters reads it
    // to skip such a quad.
    entry.textureSize = size;
    if (size < kMinimumTextureSize)
    {
        return false;
    }
    RenderSetEnvironmentDataMsg picture;
    picture.camera = pictureCamera;
    picture.node = entry.object;
    picture.width = size;
    picture.height = size;
    picture.target = NiDynamicCast<NiRenderedTexture>(entry.texturing->GetBaseTexture());
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &picture, __FILE__, __LINE__,
                                                "ImposterSystem::UpdateImposter");
    if (entry.texturing->GetBaseTexture() == nullptr)
    {
        // A quad that was on screen has lost its texture, so it is hidden; the object was already
        // made visible above.
        entry.imposterNode->SetAppCulled(true);
        GetKynLogger().LogF(3, u"Failed to get imposter texture for %S", entry.object->GetName().c_str());
        return false;
    }
    const NiPoint3 right = entry.viewRight;
    const NiPoint3 up = entry.viewUp;
    NiGeometryData* data = entry.quad->GetModelData();
    NiPoint3* corners = data->GetVertices();
    // Corners are relative to the node, which is moved to the centre below, and keep the order of
    // the texture coordinates: top left, bottom left, top right, bottom right.
    corners[0] = (up - right) * r;
    corners[1] = (-right - up) * r;
    corners[2] = (right + up) * r;
    corners[3] = (right - up) * r;
    // Changed vertices must be flagged for the renderer, and the bound must follow the new
    // corners.
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK);
    data->ComputeBound();
    // The node should carry a single texturing property, so one left from an earlier picture is
    // detached before this one is attached. UpdateProperties then passes the change down to the
    // quad.
    if (NiProperty* own = entry.imposterNode->GetProperty(NiProperty::TEXTURING))
    {
        entry.imposterNode->DetachProperty(own);
    }
    entry.imposterNode->AttachProperty(entry.texturing);
    entry.imposterNode->SetTranslate(entry.center);
    entry.imposterNode->UpdateProperties();
    entry.imposterNode->Update(0.0f);
    return true;
}

// Draws the quads in the far-to-near order left by UpdateImposters, which must therefore run
// first. Entries removed since then have no object, and that test comes first because their node
// is gone too.
void ImposterSystem::RenderImposters()
{
    NiRenderer* renderer = NiRenderer::GetRenderer();
    if (m_enabled == 0 || renderer == nullptr)
    {
        return;
    }
    for (ImposterEntry* entry : m_visibleEntries)
    {
        // The same threshold as the update's: an object hidden behind its imposter always has it drawn.
        if (entry->object && !entry->imposterNode->GetAppCulled() &&
            entry->textureSize >= kMinimumTextureSize)
        {
            renderer->RenderImmediate(entry->quad);
        }
    }
}
