#pragma once

#include "kynutil/WordList.h"

// The two process-wide chat word sets the chat box asks whether a word or a text is acceptable: the words a
// restricted chat refuses (minus) and the ones it allows (plus). Both are created empty on first use.
WordList& GetChatMinusWordSet();
WordList& GetChatPlusWordSet();
