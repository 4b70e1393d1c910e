#pragma once

#include "kynrender/KYNRenderInterface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KYNClient;
class KYNInterfaceTable;
class KYNMainInterface;
class KynFrameTimer;
class NiRenderBackend;
class SDLWindow;

// The client's interfaces as the program makes them, one per slot, and the component types of every module:
// shared by the program and by the benchmarks that run the whole client.
class KYNClientAssembly
{
public:
    struct Options
    {
        // Set: the login screen logs in with this name and the password by itself once it shows, and the
        // character-selection screen plays this character (empty: the account's first) once its intro has
        // finished. The password is wiped once the login screen has taken it.
        std::string loginName;
        std::u16string loginPassword;
        std::string characterName;
        // Whether the sound interface counts the client as focused; empty: always.
        std::function<bool()> audioFocus;
        // Makes the render device; empty: the OpenGL backend.
        std::function<std::unique_ptr<NiRenderBackend>(const KYNRenderInterface::RendererArguments&)>
            createRenderBackend;
    };

    // The window stays closed in a headless run, where the renderer draws off screen. Installs the slash
    // command system in the door the chat box and the player's slash command component hand their lines to.
    KYNClientAssembly(KYNClient& client, KynFrameTimer& frameTimer, SDLWindow& window, Options options);

    // The interface of a slot, for KYNClientShell::Hooks::createInterface; a placeholder where the tree has
    // none.
    std::unique_ptr<KYNMainInterface> CreateInterface(int32_t id);

    // Every module's component types for the object loader, before any object loads; once a process, as the
    // registry is the process's.
    static void RegisterComponentCreators(KYNInterfaceTable& table);

private:
    KYNClient& mClient;
    KynFrameTimer& mFrameTimer;
    SDLWindow& mWindow;
    Options mOptions;
};
