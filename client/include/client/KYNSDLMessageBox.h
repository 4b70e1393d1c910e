#pragma once

#include "client/KYNMessageBox.h"

// The client reporter's message box: SDL's modal warning box, or at once Abort where none can be shown.
class KYNSDLMessageBox : public KYNMessageBox
{
public:
    Button ShowWarning(const std::u16string& text, const std::u16string& title) override;

    // The process's box. The client reporter belongs to the logger, which lives to the end of the process, so
    // the box it asks is never destroyed.
    static KYNSDLMessageBox& Get();
};
