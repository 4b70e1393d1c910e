#include "kynUIWidgets/KynChatBox.h"

#include "kynUIWidgets/KynChatWordSets.h"

bool KynChatBox::wordListsLoaded = false;

KynChatBox::KynChatBox()
{
    for (std::unique_ptr<KynTextBox>& box : textBoxes)
    {
        box = std::make_unique<KynTextBox>(0, 0, 0, 0);
    }
    if (!wordListsLoaded)
    {
        // A file that does not open leaves its set empty; the chat box works without it.
        wordListsLoaded = true;
        GetChatMinusWordSet().LoadFile(kMinusWordFile);
        GetChatPlusWordSet().LoadFile(kPlusWordFile);
    }
}
