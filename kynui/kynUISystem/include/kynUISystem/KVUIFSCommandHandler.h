#pragma once

#include "platform/movie/GFxFSCommandHandler.h"

class KVUIManager;

// The fscommand handler the Flash scenes install on their movies: a movie's command becomes a UISceneCommand
// naming that movie, handed straight to the scene that owns it (the movie's user data), not through the UI
// interface.
class KVUIFSCommandHandler : public GFxFSCommandHandler
{
public:
    explicit KVUIFSCommandHandler(KVUIManager* manager) : m_manager(manager) {}

    // A movie without an owning scene gets nothing.
    void Callback(GFxMovieView& movie, const char* command, const char* arguments) override;

private:
    KVUIManager* m_manager;
};
