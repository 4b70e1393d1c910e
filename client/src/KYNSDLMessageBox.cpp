/*
 * Shows warnings in SDL's message box and maps the answer to a KYNMessageBox button, with Abort
 * for whatever is neither Retry nor Ignore.
 */
#include "client/KYNSDLMessageBox.h"

#include "kynutil/KynStringConvert.h"
#include "platform/window/SDLMessageBox.h"

KYNMessageBox::Button KYNSDLMessageBox::ShowWarning(const std::u16string& text, const std::u16string& title)
{
    // The two calls take text and title in opposite order.
    switch (SDLMessageBox::ShowWarning(WStringToUTF8(title), WStringToUTF8(text)))
    {
    case SDLMessageBox::Answer::Retry:
        return Retry;
    case SDLMessageBox::Answer::Ignore:
        return Ignore;
    case SDLMessageBox::Answer::Abort:
        break;
    }
    return Abort;
}

KYNSDLMessageBox& KYNSDLMessageBox::Get()
{
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static KYNSDLMessageBox* const box = new KYNSDLMessageBox();
    return *box;
}
