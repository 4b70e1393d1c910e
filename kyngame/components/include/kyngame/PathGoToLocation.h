#pragma once

#include "kyngame/PathCommand.h"

// The command that takes a character to a point, at a speed and within a time limit from its GoTo message.
class PathGoToLocation : public PathCommand
{
public:
    using PathCommand::PathCommand;

    bool Startup(GameMessageBase& message) override;
    bool HandleMessage(GameMessageBase& message) override;
    // Steering toward the goal is the path-following module's; until it is here the inputs stay as they are.
    int32_t Run(uint32_t timeMs, float frameTime) override;
    std::u16string GetCommandName() const override { return u"GoTo"; }
};
