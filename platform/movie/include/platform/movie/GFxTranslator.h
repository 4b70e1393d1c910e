#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <string>

// The loader's translator state: the texts of a movie's text elements pass through it before they are shown.
class GFxTranslator : public NiRefObject
{
public:
    // True when the text was replaced by its translation.
    virtual bool Translate(std::u16string& text) = 0;
};
using GFxTranslatorPtr = NiPointer<GFxTranslator>;
