#pragma once

class BaseMessage;

// The named paths of the current zone; answers the path messages 7195 to 7200 and 7211.
class LevelPathManager
{
public:
    // False when the message asks for a path that is not there; always false for 7211.
    bool iSendMessage(BaseMessage& message);
};
