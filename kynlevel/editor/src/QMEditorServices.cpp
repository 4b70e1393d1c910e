/*
 * Gives the editor free functions over the engine's message interfaces, plus a bitmap writer and a
 * child node search. Most calls fill a message on the stack and pass it to Send, and replies are
 * read from that same message afterwards; adding and removing render objects hands a heap message
 * to Post instead. Two file-level variables carry state between calls: the cursor hide mask and
 * the render suppression flag. The bitmap functions check their arguments before writing anything,
 * and the file version commits only after a full write.
 */
#include "kynlevel/editor/QMEditorServices.h"

#include "client/GetCfgDataMsg.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninput/InputEvent.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6014.h"
#include "kyninput/SetCursorMsg.h"
#include "kyninput/ShowCursorMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/IsMouseOverUIQMMsg.h"
#include "kynlevel/LevelMarkZoneModifiedMsg.h"
#include "kynlevel/LevelSetSceneModifiedMsg.h"
#include "kynlevel/QMSetTerrainModifiedMsg.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynWorldUtils.h"
#include "kynutil/SafeFileWriter.h"

#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Process-wide: they outlive the editor.
uint32_t g_cursorHideMask = 0;
// While true, AddRenderObject and RemoveRenderObject post nothing. Skipped calls aren't
// remembered, so clearing the flag doesn't replay them.
bool g_renderSuppressed = false;

constexpr int32_t kLocalIdCategory = 0;
constexpr int32_t kSceneIdCategory = 3;
constexpr int32_t kDrawModeEditor = 4;
constexpr int32_t kSubmitKindEditor = 2;

bool Send(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// Takes ownership of the message, so callers set its fields before the call and don't touch it
// afterwards.
void Post(int32_t interfaceID, float priority, std::unique_ptr<BaseMessage> message)
{
    GetKYNInterfaceTable().PostInterfaceMessage(interfaceID, priority, std::move(message), KYN_MSG_SITE);
}

// Appends the low byte first whatever the host's byte order: 0x4D42 with 2 bytes becomes 0x42,
// 0x4D. Keep bytes at 4 or less, since a 32-bit value can't be shifted by 32.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

// A false condition sends nothing, so this can mark the zone as modified but doesn't clear an
// earlier mark. The scene and terrain versions below work the same way.
void SetZoneUnsavedIf(bool condition)
{
    if (!condition)
        return;
    LevelMarkZoneModifiedMsg message;
    Send(KYN_INTERFACE_LEVEL, message);
}

void SetSceneUnsavedIf(bool condition, uint64_t sceneID)
{
    if (!condition)
        return;
    LevelSetSceneModifiedMsg message;
    message.sceneID = sceneID;
    Send(KYN_INTERFACE_LEVEL, message);
}

void SetTerrainUnsavedIf(bool condition)
{
    if (!condition)
        return;
    QMSetTerrainModifiedMsg message;
    message.modified = true;
    Send(KYN_INTERFACE_LEVEL, message);
}

// The template picks the category of the new id: 1409 and 1198 ask with kind 0, any other template
// with kind 3.
uint64_t GetUniqueID(int32_t templateID)
{
    KYNGetNewObjectIDMsg message;
    message.kind = (templateID == 1409 || templateID == 1198) ? kLocalIdCategory : kSceneIdCategory;
    Send(KYN_INTERFACE_GAMEOBJ, message);
    return static_cast<uint64_t>(message.newID);
}

// On entry value holds the caller's default, which travels with the query under the same key. If
// the send fails, value keeps that default.
void GetClientConfigValue(const char16_t* key, int32_t& value)
{
    GetCfgDataMsg message;
    message.cfgData.SetInt32(key, value);
    if (Send(KYN_INTERFACE_CONFIG, message))
        value = message.cfgData.GetInt32(key);
}

void GetClientConfigValue(const char16_t* key, bool& value)
{
    GetCfgDataMsg message;
    message.cfgData.SetBool(key, value);
    if (Send(KYN_INTERFACE_CONFIG, message))
        value = message.cfgData.GetBool(key);
}

void SendChatLine(const std::u16string& line)
{
    if (line.empty())
        return;
    UISendMessage chat("SendChat");
    // The limit counts char16_t units, and the excess is dropped rather than sent as a second
    // line.
    const std::u16string text = line.size() > kEditorChatLineMax ? line.substr(0, kEditorChatLineMax) : line;
    FillChatLine(chat, text);
    Send(KYN_INTERFACE_UI, chat);
}

// Formats first, then takes SendChatLine's path, so a result that comes out empty is dropped and a
// long one is cut there.
void SendChatMSG(const char16_t* format, ...)
{
    if (format == nullptr || format[0] == u'\0')
        return;
    va_list args;
    va_start(args, format);
    const std::u16string text = KynFormatV(format, args);
    va_end(args);
    SendChatLine(text);
}

void SetCursor(int32_t cursor)
{
    SetCursorMsg message;
    message.cursor = cursor;
    Send(KYN_INTERFACE_INPUT, message);
}

// Each bit is a separate reason to hide, and the cursor shows only when none is left. Hiding with
// bits 1 and 3 gives mask 10; showing bit 1 leaves 8, still hidden; showing bit 3 gives 0. It
// isn't a counter: hiding twice with one bit needs a single show.
void ShowCursor(bool show, uint32_t bit)
{
    // The modulo keeps the shift in range, so bit 33 shares its reason with bit 1.
    const uint32_t mask = 1u << (bit % 32);
    if (show)
        g_cursorHideMask &= ~mask;
    else
        g_cursorHideMask |= mask;
    ShowCursorMsg message;
    message.show = g_cursorHideMask == 0;
    Send(KYN_INTERFACE_INPUT, message);
}

uint32_t GetCursorHideMask()
{
    return g_cursorHideMask;
}

void CenterCursor()
{
    if (!WindowHasFocus())
        return;
    InputMsg6014 message;
    Send(KYN_INTERFACE_INPUT, message);
}

bool WindowHasFocus()
{
    InputMsg6006 message;
    // hasFocus is the reply, so it's read only after a successful send; a failed one counts as no
    // focus, and CenterCursor then does nothing.
    return Send(KYN_INTERFACE_INPUT, message) && message.hasFocus;
}

void RegisterInput(InputEvent* sink, bool on)
{
    if (sink == nullptr)
        return;
    // The sink keeps track, so that its destructor takes it off the input interface's list when nobody
    // unregistered it.
    if (on)
        sink->RegisterSelf();
    else
        sink->UnregisterSelf();
}

bool GetMouseOverUI()
{
    IsMouseOverUIQMMsg message;
    // Set beforehand so that a query nobody answers reads as not over the UI.
    message.mouseOverUI = false;
    Send(KYN_INTERFACE_LEVEL, message);
    return message.mouseOverUI;
}

bool RaycastFromMouseInEditor(NiPoint3* hitPoint, NiPoint3* hitNormal, KYNOBJID* hitObject)
{
    return KynWorldUtils::RaycastFromMouse(hitPoint, hitNormal, hitObject, kEditorPickMask);
}

void AddRenderObject(NiAVObjectPtr object, int32_t group)
{
    // Anything that isn't a NiNode, such as a bare geometry object, is ignored here.
    NiNode* node = NiDynamicCast<NiNode>(object.data());
    if (node == nullptr || g_renderSuppressed)
        return;
    // Group 0 is a real group and goes out as the shader type; a negative group selects the other
    // message, which carries no group.
    if (group >= 0)
    {
        auto message = std::make_unique<RenderAddObjectMsg>();
        message->shaderType = group;
        message->removeFirst = false;
        message->node = node;
        message->mode = kDrawModeEditor;
        Post(KYN_INTERFACE_RENDER, 1.0f, std::move(message));
        return;
    }
    auto message = std::make_unique<RenderSubmitObjectToFFMsg>();
    message->submitKind = kSubmitKindEditor;
    message->removeFirst = false;
    message->node = node;
    Post(KYN_INTERFACE_RENDER, 1.0f, std::move(message));
}

void RemoveRenderObject(NiAVObjectPtr& holder)
{
    NiNode* node = NiDynamicCast<NiNode>(holder.data());
    if (node != nullptr && !g_renderSuppressed)
    {
        auto message = std::make_unique<RenderRemoveObjectMsg>();
        message->node = node;
        Post(KYN_INTERFACE_RENDER, 1.0f, std::move(message));
    }
    // Cleared in every case, even when nothing was posted. It comes last because node is a raw
    // pointer taken from holder, and dropping the reference sooner could destroy the object before
    // the message is filled.
    holder = nullptr;
}

void SetEditorRenderSuppressed(bool suppressed)
{
    g_renderSuppressed = suppressed;
}

// Converts a world point to pixels; x and y are written only when both queries succeed.
bool GetPointScreenLoc(const NiPoint3& point, float& x, float& y)
{
    CameraWorldToScreenMsg project;
    project.cameraIndex = BaseCameraMessage::kActiveCamera;
    project.point = point;
    if (!Send(KYN_INTERFACE_CAMERA, project))
        return false;
    RenderGetScreenSizeMsg size;
    if (!Send(KYN_INTERFACE_RENDER, size))
        return false;
    x = static_cast<float>(size.width) * project.x;
    // The projected y grows upwards while pixel rows grow downwards, hence the flip. On a 1920 by
    // 1080 screen, a projection of (0.25, 0.75) gives x 480 and y 270.
    y = (1.0f - project.y) * static_cast<float>(size.height);
    return true;
}

namespace
{
constexpr uint32_t kBitmapHeaderBytes = 54;
constexpr uint32_t kBitmapPaletteBytes = 1024;

bool BitmapArgumentsValid(int32_t bitsPerPixel, int32_t width, int32_t height, const uint8_t* rows,
                          const uint8_t* palette)
{
    if (rows == nullptr || width <= 0 || height <= 0)
        return false;
    if ((bitsPerPixel != 24 && bitsPerPixel != 8) || (bitsPerPixel == 8 && palette == nullptr))
        return false;
    // Computed in 64 bits so that huge dimensions can't wrap and pass the size check below.
    const uint64_t rowBytes = static_cast<uint64_t>(width) * (bitsPerPixel == 24 ? 3 : 1);
    const uint64_t stride = (rowBytes + 3) & ~uint64_t{3};
    // The cap keeps the sizes within the header's 32-bit fields. The palette is counted for 24-bit
    // images too, which makes the limit slightly stricter for them.
    return stride * static_cast<uint64_t>(height) + kBitmapHeaderBytes + kBitmapPaletteBytes <= 0x7fffffffu;
}
} // namespace

// Expects rows packed without padding, top row first, and copies the pixel bytes unchanged. The
// file stays open for the caller, and a failure midway leaves what was already written.
bool WriteBitmapStream(FILE* file, int32_t bitsPerPixel, int32_t width, int32_t height, const uint8_t* rows,
                       const uint8_t* palette)
{
    if (file == nullptr || !BitmapArgumentsValid(bitsPerPixel, width, height, rows, palette))
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * (bitsPerPixel == 24 ? 3 : 1);
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and a
    // stride of 16.
    const size_t stride = (rowBytes + 3) & ~size_t{3};
    const uint32_t imageSize = static_cast<uint32_t>(stride * static_cast<size_t>(height));
    const uint32_t dataOffset =
        bitsPerPixel <= 8 ? kBitmapHeaderBytes + kBitmapPaletteBytes : kBitmapHeaderBytes;

    std::vector<uint8_t> header;
    header.reserve(dataOffset);
    PutLE(header, 0x4D42, 2);
    // Whole file size: a 5 by 2 image at 24 bits has 32 bytes of pixels after 54 of header, so 86.
    PutLE(header, dataOffset + imageSize, 4);
    PutLE(header, 0, 2);
    PutLE(header, 0, 2);
    PutLE(header, dataOffset, 4);
    // The 40-byte info header starts here; with the 14 bytes before it, it makes up
    // kBitmapHeaderBytes.
    PutLE(header, 40, 4);
    PutLE(header, static_cast<uint32_t>(width), 4);
    // Negative: the rows run top to bottom.
    PutLE(header, static_cast<uint32_t>(-height), 4);
    PutLE(header, 1, 2);
    PutLE(header, static_cast<uint32_t>(bitsPerPixel), 2);
    PutLE(header, 0, 4);
    PutLE(header, imageSize, 4);
    PutLE(header, 0, 4);
    PutLE(header, 0, 4);
    PutLE(header, bitsPerPixel == 8 ? 256 : 0, 4);
    PutLE(header, 0, 4);
    // Brings the header to exactly dataOffset bytes, 1078 for 8 bits, where the pixels have to
    // begin.
    if (bitsPerPixel == 8)
        header.insert(header.end(), palette, palette + kBitmapPaletteBytes);

    if (std::fwrite(header.data(), 1, header.size(), file) != header.size())
        return false;
    const uint8_t padding[3] = {0, 0, 0};
    // The stride rounds up by 3 at most, so the padding array is long enough.
    const size_t padBytes = stride - rowBytes;
    for (int32_t row = 0; row < height; ++row)
    {
        if (std::fwrite(rows + static_cast<size_t>(row) * rowBytes, 1, rowBytes, file) != rowBytes)
            return false;
        if (padBytes != 0 && std::fwrite(padding, 1, padBytes, file) != padBytes)
            return false;
    }
    // A stream may take a short write into its buffer and fail it later: its error flag tells.
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}

bool WriteBitmapFile(const std::u16string& fileName, int32_t bitsPerPixel, int32_t width, int32_t height,
                     const uint8_t* rows, const uint8_t* palette)
{
    // Checked before the writer exists, so bad arguments don't open a file. WriteBitmapStream
    // repeats the check because it can be called on its own.
    if (fileName.empty() || !BitmapArgumentsValid(bitsPerPixel, width, height, rows, palette))
        return false;
    SafeFileWriter writer(fileName, u"wb", false);
    FILE* file = nullptr;
    if (writer.Open(&file) != 0 || file == nullptr)
        return false;
    if (!WriteBitmapStream(file, bitsPerPixel, width, height, rows, palette))
    {
        // The partial temporary file goes; the target keeps what it held.
        writer.Discard();
        return false;
    }
    // Checks the flush, the sync and the close, and removes the temporary file when one fails.
    return writer.Commit();
}

// Looks at direct children only and returns the first match in index order, or null. Types derived
// from the wanted one match too, and a null wanted means NiNode.
NiAVObjectPtr FindChildNodeOfType(const NiNode* node, const NiRTTI* wanted)
{
    if (node == nullptr)
        return nullptr;
    const NiRTTI& type = wanted != nullptr ? *wanted : NiNode::ms_RTTI;
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        NiAVObject* child = node->GetAt(i);
        // A child slot can be empty, so the null test has to come before the type lookup.
        if (child != nullptr && child->GetRTTI()->IsKindOf(type))
            return child;
    }
    return nullptr;
}
