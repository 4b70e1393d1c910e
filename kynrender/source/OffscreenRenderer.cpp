/*
 * Draws into textures outside the normal screen output, in two ways. RenderNodeToTexture draws a
 * node, or one kind of the render manager's objects, under a property list. RenderSceneToTexture
 * has the manager render the scene either into a given target group or into a temporary texture
 * whose pixels are copied back and may be saved as an image. Both rely on OffscreenTarget to open
 * the frame, switch the target and put the renderer back, so drawing happens inside its scope and
 * reading back comes after its End.
 */
#include "kynrender/OffscreenRenderer.h"

#include "kynrender/RenderManager.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynrender/RenderToTextureMsg.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiFogProperty.h"
#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiVisibleArray.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr unsigned int kDirectArraySize = 128;
// An environment of this value draws the message's node directly; others go through the render
// manager.
constexpr int32_t kDirectEnvironment = -1;

// The renderer inside a frame with one target made current and cleared; on leaving, the frame and the target
// the renderer had before are back. Off-screen draws may come while the frame is open (the render manager's
// preparation) or outside any frame (a sender's own call).
class OffscreenTarget
{
public:
    OffscreenTarget(NiRenderer& renderer, NiRenderTargetGroup* target, const NiColorA& clearColour)
        : m_renderer(renderer)
    {
        // A frame is opened just when none is open. m_ownFrame remembers that, so a frame opened
        // by someone else is left for them to close.
        if (renderer.GetFrameState() == NiRenderer::FRAMESTATE_OUTSIDE_FRAME)
        {
            m_ownFrame = renderer.BeginOffScreenFrame();
        }
        // The device state is captured while the old target is still active, before that target is
        // ended.
        if (renderer.IsRenderTargetGroupActive())
        {
            m_saved = renderer.CaptureDeviceState();
            m_restore = true;
            renderer.EndUsingRenderTargetGroup();
        }
        // Clearing uses the renderer's background colour, so that colour is swapped in for the
        // clear and put back at once.
        const NiColorA background = renderer.GetBackgroundColor();
        renderer.SetBackgroundColor(clearColour);
        m_active = renderer.BeginUsingRenderTargetGroup(target, NiRenderer::CLEAR_ALL);
        renderer.SetBackgroundColor(background);
    }
    // The target must be ended before the frame that contains it.
    ~OffscreenTarget()
    {
        End();
        if (m_ownFrame)
        {
            m_renderer.EndOffScreenFrame();
        }
    }
    // A copy would end the target and the frame a second time.
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool IsActive() const { return m_active; }
    // Ends the target early (before a read-back); the frame stays open until destruction.
    void End()
    {
        // Each flag is dropped after use, so the destructor's call does nothing after an early
        // End. The earlier target is restored even when this one could not be made active.
        if (m_active)
        {
            m_renderer.EndUsingRenderTargetGroup();
            m_active = false;
        }
        if (m_restore)
        {
            m_renderer.RestoreDeviceState(m_saved);
            m_restore = false;
        }
    }

private:
    NiRenderer& m_renderer;
    NiRenderer::DeviceState m_saved;
    bool m_ownFrame = false;
    bool m_restore = false;
    bool m_active = false;
};

// The list's properties by type, in place of the geometry's own while it is drawn.
void DrawWithProperties(NiRenderer& renderer, NiGeometry& geometry, const NiPropertyState& list)
{
    // This reference keeps the geometry's own state alive while the other is in place.
    NiPropertyStatePtr own = geometry.GetPropertyState();
    // A copy is changed, not the original, which other geometry may share.
    NiPropertyStatePtr swapped = own ? new NiPropertyState(*own) : new NiPropertyState;
    for (int type = 0; type < NiProperty::MAX_TYPES; ++type)
    {
        NiProperty* property = list.Get(type);
        // A default entry counts as not given, so the geometry keeps its own property of that
        // type.
        if (property != nullptr && property != NiPropertyState::GetDefault(type))
        {
            swapped->Set(property);
        }
    }
    geometry.SetPropertyState(swapped);
    // The draw happens in this call, so the own state can return right after it.
    renderer.RenderImmediate(&geometry);
    geometry.SetPropertyState(own);
}

int ImageFileFormat(int32_t fileFormat)
{
    switch (fileFormat)
    {
    case 0:
        return NiImageFile::FORMAT_BMP;
    case 1:
        return NiImageFile::FORMAT_DDS;
    case 2:
        return NiImageFile::FORMAT_PNG;
    default:
        // The caller takes -1 as a format it cannot write and skips the file.
        return -1;
    }
}
} // namespace

// Resolves a target, turns fog off in the property list, draws, then puts the fog back. It returns
// without drawing if there is no camera, usable size, drawable texture or target group.
void OffscreenRenderer::RenderNodeToTexture(NiRenderer& renderer, RenderManager* manager,
                                            RenderSetEnvironmentDataMsg& message)
{
    if (message.camera == nullptr)
    {
        return;
    }
    // The texture made here when the message names none is the message's only for the call.
    NiRenderedTexturePtr texture = message.target;
    if (texture == nullptr)
    {
        if (message.width <= 0 || message.height <= 0)
        {
            return;
        }
        texture = NiRenderedTexture::Create(static_cast<unsigned int>(message.width),
                                            static_cast<unsigned int>(message.height), &renderer);
    }
    // A texture the device cannot draw into (no buffer) is no target.
    if (texture == nullptr || texture->GetBuffer() == nullptr)
    {
        return;
    }
    NiRenderTargetGroupPtr group = NiRenderTargetGroup::Create(texture, &renderer);
    if (group == nullptr)
    {
        return;
    }
    NiPropertyStatePtr list =
        message.properties ? message.properties : NiPropertyStatePtr(new NiPropertyState);
    // The list may belong to the message, so its fog is borrowed: this pointer holds the old entry
    // until the end.
    NiPropertyPtr listFog = list->Get(NiProperty::FOG);
    NiFogPropertyPtr noFog = new NiFogProperty;
    noFog->SetFog(false);
    list->Set(noFog);
    {
        // The inner block closes the target and any frame of its own before the fog is put back.
        OffscreenTarget target(renderer, group, message.background);
        if (target.IsActive())
        {
            if (message.environment == kDirectEnvironment)
            {
                renderer.SetCameraData(message.camera);
                NiVisibleArray visible(kDirectArraySize);
                NiCullingProcess culler(&visible);
                if (message.node != nullptr)
                {
                    // Without a node the array stays empty, so the target is just cleared.
                    culler.Process(message.camera, message.node, &visible);
                }
                for (unsigned int i = 0; i < visible.GetCount(); ++i)
                {
                    DrawWithProperties(renderer, visible.GetAt(i), *list);
                }
            }
            else if (manager != nullptr)
            {
                manager->ApplyCameraToRenderer(message.camera);
                // The kind is prepared for this camera before its passes are drawn.
                manager->PrepareKinds({message.environment}, message.camera);
                for (int32_t pass : {1, 2, 16})
                {
                    manager->RenderPassAllKinds(pass, message.camera);
                }
            }
        }
    }
    // A list that had no fog entry gets the default one, which DrawWithProperties treats as not
    // given.
    list->Set(listFog ? listFog.data() : NiPropertyState::GetDefault(NiProperty::FOG));
}

// Without copyToPixels the scene goes straight into the message's target group. Otherwise it goes
// through a temporary texture of the pixel data's size, and the pixels change just after a
// complete read-back.
void OffscreenRenderer::RenderSceneToTexture(NiRenderer& renderer, RenderManager* manager,
                                             RenderToTextureMsg& message)
{
    if (message.camera == nullptr || manager == nullptr)
    {
        return;
    }
    // Kinds 0 and 1 start from opaque white, the others from transparent black.
    const NiColorA clearColour = message.kind == 0 || message.kind == 1 ? NiColorA(1.0f, 1.0f, 1.0f, 1.0f)
                                                                        : NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
    // The property list is passed on for kind 4 and the dynamic effect for kind 2; other kinds get
    // null.
    const std::vector<NiExtraDataPtr>* attributes = message.kind == 4 ? &message.propertyList : nullptr;
    NiTexturingProperty* dynamicEffect = message.kind == 2 ? message.dynamicEffect.data() : nullptr;
    if (!message.copyToPixels)
    {
        if (message.targetGroup == nullptr)
        {
            return;
        }
        OffscreenTarget target(renderer, message.targetGroup, clearColour);
        if (target.IsActive())
        {
            manager->RenderToTexture(message.camera, message.kind, attributes, dynamicEffect,
                                     message.lightCamera);
        }
        return;
    }
    NiPixelData* pixels = message.pixels;
    if (pixels == nullptr)
    {
        return;
    }
    const unsigned int width = pixels->GetWidth(0);
    const unsigned int height = pixels->GetHeight(0);
    NiRenderedTexturePtr texture = NiRenderedTexture::Create(width, height, &renderer);
    // No group is made from a texture without a buffer, so the null check below covers both
    // failures.
    NiRenderTargetGroupPtr group =
        texture && texture->GetBuffer() ? NiRenderTargetGroup::Create(texture, &renderer) : nullptr;
    if (group == nullptr)
    {
        return;
    }
    std::vector<uint8_t> surface;
    bool read = false;
    {
        OffscreenTarget target(renderer, group, clearColour);
        if (!target.IsActive())
        {
            return;
        }
        manager->RenderToTexture(message.camera, message.kind, attributes, dynamicEffect,
                                 message.lightCamera);
        // The target must be ended before its pixels can be read; the frame stays open until the
        // block closes.
        target.End();
        // A lost device fails every read; after a few the render is dropped and the pixels keep what they
        // held.
        for (int attempt = 0; attempt < kReadBackAttempts && !read; ++attempt)
        {
            read = renderer.ReadPixels(group, surface);
        }
    }
    // Four bytes a pixel: a width of 256 makes rows of 1024 bytes.
    const size_t surfacePitch = static_cast<size_t>(width) * 4;
    // The size is checked here because CopyRows does not know how long the source is.
    if (!read || surface.size() < surfacePitch * height)
    {
        GetKynLogger().Log(u"Render to texture dropped: the render target could not be read back", 2);
        return;
    }
    // The row length is derived from the level's size, so padding is included; a height of 0 would
    // otherwise divide by zero.
    const size_t levelPitch = height > 0 ? pixels->GetSizeInBytes(0) / height : 0;
    CopyRows(surface.data(), surfacePitch, pixels->GetPixels(0), levelPitch, height);
    if (message.saveToFile)
    {
        const int format = ImageFileFormat(message.fileFormat);
        // The file is made from the surface as read, not from the pixel data. It comes after the
        // copy, so a failed write leaves the pixels filled.
        if (format >= 0 && !WriteImageFile(WStringToUTF8(message.fileName), format, width, height, surface))
        {
            GetKynLogger().Log(u"Render to texture: the image file could not be written", 2);
        }
    }
}

// Copies row by row because the two pitches may differ, taking the shorter one. With 1024 bytes in
// and 1040 out, the last 16 bytes of each destination row are untouched. The caller must supply
// both buffers with the full number of rows.
void OffscreenRenderer::CopyRows(const uint8_t* source, size_t sourcePitch, uint8_t* destination,
                                 size_t destinationPitch, size_t rows)
{
    const size_t rowBytes = std::min(sourcePitch, destinationPitch);
    for (size_t row = 0; row < rows; ++row)
    {
        std::memcpy(destination + row * destinationPitch, source + row * sourcePitch, rowBytes);
    }
}

bool OffscreenRenderer::WriteImageFile(const std::string& path, int32_t format, unsigned int width,
                                       unsigned int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> bytes;
    // Encoding comes before the file is opened, so an image that cannot be encoded touches no
    // file.
    if (path.empty() || !NiImageFile::Encode(format, width, height, rgba, bytes))
    {
        return false;
    }
    SafeFileWriter writer(path, "wb", false);
    FILE* file = nullptr;
    if (writer.Open(&file) != 0 || file == nullptr)
    {
        return false;
    }
    // A short write, such as on a full disk, is discarded instead of committed.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    {
        writer.Discard();
        return false;
    }
    // The file counts as written just when the commit succeeds, so its result is the method's
    // result.
    return writer.Commit();
}
