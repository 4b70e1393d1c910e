#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

class GFxMovieView;

// The fscommand state (kind 8): a movie's fscommand(command, arguments) calls reach it.
class GFxFSCommandHandler : public NiRefObject
{
public:
    static constexpr int kStateKind = 8;
    virtual void Callback(GFxMovieView& movie, const char* command, const char* arguments) = 0;
};
using GFxFSCommandHandlerPtr = NiPointer<GFxFSCommandHandler>;
