#pragma once

#include "kynUIWidgets/KynTextBox.h"

#include <array>
#include <memory>
#include <string>

// The chat box: its text boxes and the line being typed, and the process-wide chat word sets its first
// construction loads.
class KynChatBox
{
public:
    static constexpr size_t kTextBoxCount = 13;
    // The same files whatever the locale.
    static constexpr const char16_t* kMinusWordFile = u"chatminus_en_US.txt";
    static constexpr const char16_t* kPlusWordFile = u"chatplus_en_US.txt";

    KynChatBox();
    virtual ~KynChatBox() = default;
    KynChatBox(const KynChatBox&) = delete;
    KynChatBox& operator=(const KynChatBox&) = delete;

    KynTextBox& GetTextBox(size_t index) { return *textBoxes.at(index); }
    const std::u16string& GetInputText() const { return inputText; }

    // Whether some chat box of this process has loaded the word sets.
    static bool WordListsLoaded() { return wordListsLoaded; }

private:
    std::array<std::unique_ptr<KynTextBox>, kTextBoxCount> textBoxes;
    std::u16string inputText;

    static bool wordListsLoaded;
};
