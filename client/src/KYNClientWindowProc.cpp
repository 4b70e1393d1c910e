/*
 * Translates window messages into messages for the game's interfaces. Handle picks the case: keys,
 * characters, double clicks, cursor and focus go to the input interface, mouse-over and pasted
 * text to the UI, and a dragged size to the renderer for correction. Size changes that count end
 * in UpdateRenderParams, which announces the current client size. The quit flag and the
 * mouse-inside flag are kept here between messages, while the size state and the focus are stored
 * in the client.
 */
#include "client/KYNClientWindowProc.h"

#include "client/KYNClient.h"
#include "client/ScreenResizeNotices.h"
#include "kyninput/InputEventMsg.h"
#include "kyninput/SendWMCharMsg.h"
#include "kyninput/SetCursorMsg.h"
#include "kyninput/SetDoubleClickMsg.h"
#include "kyninput/SetWindowHasFocusMsg.h"
#include "kyninput/UpdateCursorLockMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderReqValidScreensizeMsg.h"
#include "kynui/SetMouseOverGameMsg.h"
#include "kynui/UIPasteText.h"
#include "kynutil/KynStringConvert.h"

namespace
{
constexpr int32_t kKeyDownKind = 0;
constexpr int32_t kKeyUpKind = 1;
constexpr int32_t kHotKeyKind = 8;
constexpr int32_t kCursorDefault = -1;
constexpr int32_t kCursorNoFocus = -2;
} // namespace

KYNClientWindowProc::KYNClientWindowProc(KYNInterfaceTable& table, KYNClient& client,
                                         std::function<void(int32_t&, int32_t&)> clientSize)
    : m_table(table), m_client(client), m_clientSize(std::move(clientSize))
{
}

void KYNClientWindowProc::Handle(const WindowMessage& message)
{
    switch (message.message)
    {
    case WindowMessage::kClose:
    case WindowMessage::kDestroy:
        // Nothing is closed here. The message pump looks at the flag after each message and ends
        // the loop.
        m_quitPosted = true;
        return;
    case WindowMessage::kSize:
    {
        const int32_t kind = static_cast<int32_t>(message.wparam);
        // Read before SetSizeState overwrites it, as the test below needs both the old and the new
        // state.
        const int32_t previous = m_client.GetSizeState();
        m_client.SetSizeState(kind);
        // Only entering or leaving the maximised state by maximise or restore is announced. Going
        // from minimised to restored sends nothing, and a size dragged by the border is announced
        // at kExitSizeMove.
        if ((kind == KYNClient::kSizeRestored && previous == KYNClient::kSizeMaximised) ||
            (kind == KYNClient::kSizeMaximised && previous != KYNClient::kSizeMaximised))
        {
            UpdateRenderParams();
        }
        return;
    }
    case WindowMessage::kSetFocus:
        SetWindowFocus(true);
        return;
    case WindowMessage::kKillFocus:
    // Moving or sizing the window counts as lost focus until kExitSizeMove gives it back.
    case WindowMessage::kEnterSizeMove:
        SetWindowFocus(false);
        return;
    case WindowMessage::kExitSizeMove:
        SetWindowFocus(true);
        UpdateRenderParams();
        return;
    case WindowMessage::kSizing:
    {
        // The message is const and HandleWindowSizing corrects the rectangle in place, so it works
        // on a copy. The corrected copy is dropped; a correction reaches the window through
        // m_windowSizer.
        std::array<int32_t, 4> rect = message.rect;
        HandleWindowSizing(static_cast<uint32_t>(message.wparam), rect);
        return;
    }
    case WindowMessage::kKeyDown:
    case WindowMessage::kSysKeyDown:
        SendKey(message, kKeyDownKind);
        return;
    case WindowMessage::kKeyUp:
    case WindowMessage::kSysKeyUp:
        SendKey(message, kKeyUpKind);
        return;
    case WindowMessage::kChar:
    {
        SendWMCharMsg character;
        character.character = static_cast<int32_t>(message.wparam);
        // The low 16 bits of lparam are the repeat count and bits 16 to 23 the scan code. Unlike
        // SendKey, this sends one message that carries the count.
        character.repeatCount = static_cast<uint16_t>(message.lparam & 0xFFFF);
        character.scanCode = static_cast<uint8_t>((message.lparam >> 16) & 0xFF);
        character.text = message.text;
        m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &character, KYN_MSG_SITE);
        return;
    }
    case WindowMessage::kHotKey:
    {
        InputEventMsg hotKey;
        hotKey.eventType = kHotKeyKind;
        hotKey.code = static_cast<uint8_t>(message.wparam);
        m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &hotKey, KYN_MSG_SITE);
        return;
    }
    case WindowMessage::kMouseMove:
        // Only the first move after the pointer enters sends anything; kMouseLeave clears the flag
        // so that the next entry counts again.
        if (!m_mouseTracked)
        {
            m_mouseTracked = true;
            SendMouseOver(true);
            SendCursor(kCursorDefault);
        }
        return;
    case WindowMessage::kMouseLeave:
        m_mouseTracked = false;
        SendCursor(kCursorDefault);
        SendMouseOver(false);
        return;
    case WindowMessage::kLButtonDblClk:
    case WindowMessage::kRButtonDblClk:
    case WindowMessage::kMButtonDblClk:
    {
        SetDoubleClickMsg click;
        click.code = message.message == WindowMessage::kLButtonDblClk   ? kLeftDoubleClick
                     : message.message == WindowMessage::kRButtonDblClk ? kRightDoubleClick
                                                                        : kMiddleDoubleClick;
        m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &click, KYN_MSG_SITE);
        return;
    }
    case WindowMessage::kDrawClipboard:
        if (!message.text.empty())
        {
            // The movies take UTF-8 text.
            const std::string text = WStringToUTF8(message.text);
            UIPasteText paste;
            // The message holds a bare pointer into text, so text has to live until the send
            // returns.
            paste.text = text.c_str();
            m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &paste, KYN_MSG_SITE);
        }
        return;
    default:
        return;
    }
}

void KYNClientWindowProc::SendKey(const WindowMessage& message, int32_t eventKind)
{
    InputEventMsg key;
    key.eventType = eventKind;
    // Seven bits of scan code are kept and the extended bit adds 128, so both fit one byte: scan
    // code 29 gives 29 for the plain key and 157 for the extended one.
    const uint32_t scanCode = static_cast<uint32_t>((message.lparam >> 16) & 0x7F);
    const uint32_t extended = static_cast<uint32_t>((message.lparam >> 24) & 1);
    key.code = static_cast<uint8_t>(scanCode + 128 * extended);
    key.isRepeat = ((message.lparam >> 30) & 1) != 0;
    const uint32_t repeats = static_cast<uint32_t>(message.lparam & 0xFFFF);
    // The same event is sent once per counted repeat: a count of 3 sends three, a count of 0 sends
    // none.
    for (uint32_t i = 0; i < repeats; ++i)
    {
        m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &key, KYN_MSG_SITE);
    }
}

void KYNClientWindowProc::SendCursor(int32_t cursor)
{
    SetCursorMsg message;
    message.cursor = cursor;
    m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &message, KYN_MSG_SITE);
}

void KYNClientWindowProc::SendMouseOver(bool over)
{
    SetMouseOverGameMsg message;
    message.mouseOver = over;
    m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
}

// The input interface hears of the focus first, then updates the cursor lock and gets the cursor
// that goes with the focus. The client's own focus state changes last, after these sends have
// returned.
void KYNClientWindowProc::SetWindowFocus(bool focus)
{
    SetWindowHasFocusMsg hasFocus;
    hasFocus.bHasFocus = focus;
    m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &hasFocus, KYN_MSG_SITE);
    UpdateCursorLockMsg cursorLock;
    m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &cursorLock, KYN_MSG_SITE);
    SendCursor(focus ? kCursorDefault : kCursorNoFocus);
    m_client.SetHasFocus(focus);
}

void KYNClientWindowProc::UpdateRenderParams()
{
    int32_t width = 0;
    int32_t height = 0;
    // Without a size callback the notices carry a size of 0 by 0.
    if (m_clientSize)
    {
        m_clientSize(width, height);
    }
    SendScreenResizeNotices(m_table, width, height);
}

// Asks the renderer which size it accepts for a dragged rectangle, held as left, top, right,
// bottom. The left and top stay and the other two follow from the answer, whichever edge is
// dragged: {100, 50, 900, 650} answered with 800 by 592 becomes {100, 50, 900, 642}. If the
// renderer does not take the message, the result is false and rect is unchanged.
bool KYNClientWindowProc::HandleWindowSizing(uint32_t edge, std::array<int32_t, 4>& rect)
{
    RenderReqValidScreensizeMsg request;
    request.rect = rect;
    request.edge = static_cast<int32_t>(edge);
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &request, KYN_MSG_SITE))
    {
        return false;
    }
    const std::array<int32_t, 4> dragged = rect;
    rect[2] = rect[0] + request.width;
    rect[3] = rect[1] + request.height;
    // The window system has already applied the dragged size; only a corrected one is set again.
    if (rect != dragged && m_windowSizer)
    {
        m_windowSizer(request.width, request.height);
    }
    return true;
}
