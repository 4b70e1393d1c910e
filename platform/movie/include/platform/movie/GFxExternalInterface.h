#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

class GFxMovieView;
class GFxValue;

// The ExternalInterface state (kind 9): a movie's ExternalInterface.call(method, ...) reaches it; the reply
// the handler gives with GFxMovieView::SetExternalInterfaceRetVal is what the call returns.
class GFxExternalInterface : public NiRefObject
{
public:
    static constexpr int kStateKind = 9;
    virtual void Callback(GFxMovieView& movie, const char* methodName, const GFxValue* args,
                          unsigned int argCount) = 0;
};
using GFxExternalInterfacePtr = NiPointer<GFxExternalInterface>;
