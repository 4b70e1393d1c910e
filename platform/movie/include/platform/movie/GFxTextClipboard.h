#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <string>

// The text clipboard state: text a movie copies is stored here (and handed on by OnTextStore); text pasted
// into the program is set here for the movies.
class GFxTextClipboard : public NiRefObject
{
public:
    void SetText(const std::u16string& text)
    {
        m_text = text;
        OnTextStore(m_text);
    }
    // Pasted text: kept for the movies without being handed back out.
    void SetPastedText(const std::u16string& text) { m_text = text; }
    const std::u16string& GetText() const { return m_text; }

protected:
    virtual void OnTextStore(const std::u16string&) {}

private:
    std::u16string m_text;
};
using GFxTextClipboardPtr = NiPointer<GFxTextClipboard>;
