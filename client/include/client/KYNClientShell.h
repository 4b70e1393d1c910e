#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KYNInterfaceTable;
class KYNMainInterface;

// The client's creation and orderly end: creates and registers the configuration interface, the main window
// and the other thirteen interfaces in their order; stops them; unregisters and deletes them.
class KYNClientShell
{
public:
    // Interfaces after the configuration, in the order they are created.
    static constexpr int32_t kCreationOrder[] = {1, 2, 14, 15, 10, 8, 5, 4, 6, 7, 11, 3, 13};
    static constexpr uint32_t kDeleteAllGameObjectsMsgId = 5000;

    struct Hooks
    {
        // Makes the interface of a slot; null leaves the slot empty.
        std::function<std::unique_ptr<KYNMainInterface>(int32_t id)> createInterface;
        // Runs once the configuration interface is registered.
        std::function<void()> createWindow;
        // Opens the feedback page; the default is the desktop's checked web-page opener (SystemDesktop).
        std::function<void(const std::u16string& url)> openUrl;
        std::function<uint32_t()> timeMs;
    };

    KYNClientShell(KYNInterfaceTable& table, Hooks hooks);
    ~KYNClientShell();

    void CreateClient();
    // The stop: feedback page, shutting-down marks, the last messages, one frame with time 0, Shutdown.
    void Shutdown();
    // Unregisters and deletes the interfaces from 15 down to 0, then the state machine.
    void DestroyClient();

    // A name for a slot's subsystem ("resource manager", ...), for placeholder interfaces.
    static std::u16string SubsystemName(int32_t id);

private:
    void CreateAndRegister(int32_t id);

    KYNInterfaceTable& m_table;
    Hooks m_hooks;
    std::unique_ptr<KYNMainInterface> m_owned[16];
};
