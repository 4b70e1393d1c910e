#pragma once

#include <string>

// The modal box the client reporter asks the player with; the window layer provides it, tests record it.
class KYNMessageBox
{
public:
    enum Button
    {
        Abort,
        Retry,
        Ignore,
    };

    virtual ~KYNMessageBox() = default;
    // A warning box with Abort, Retry and Ignore; blocks until the player answers.
    virtual Button ShowWarning(const std::u16string& text, const std::u16string& title) = 0;
};
