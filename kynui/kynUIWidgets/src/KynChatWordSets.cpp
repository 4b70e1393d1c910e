/*
 * Hands out two shared word lists, each built on first use.
 */
#include "kynUIWidgets/KynChatWordSets.h"

WordList& GetChatMinusWordSet()
{
    static WordList words;
    return words;
}

WordList& GetChatPlusWordSet()
{
    static WordList words;
    return words;
}
