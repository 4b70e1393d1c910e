#pragma once

#include "kynutil/CritSection.h"
#include "kynutil/HttpSocket.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One status page of the monitor: the builder that produces its XML and when it is next due.
struct MonitorPage
{
    using Builder = std::function<void(std::vector<std::string>&)>;

    MonitorPage(Builder pageBuilder, int32_t pageCharset, uint32_t interval, uint32_t now);

    Builder builder;
    // 0 "US_ASCII", 1 "UTF-8", 2 "UTF-16", 3 "ISO-8859-1".
    int32_t charset;
    uint32_t intervalMs;
    uint32_t nextUpdate;
    uint32_t lastUpdate = 0;
    std::string content = "<placeholder></placeholder>";
};

// Serves named status pages to a browser: GET /name answers the page's latest text inside a pageInfo element.
// The owner refreshes the pages from its own loop with BuildPages.
class httpMonitor
{
public:
    static constexpr uint16_t kDefaultPort = 27139;
    static constexpr int kPortsTried = 25;

    explicit httpMonitor(uint16_t port = 0);
    virtual ~httpMonitor();
    httpMonitor(const httpMonitor&) = delete;
    httpMonitor& operator=(const httpMonitor&) = delete;

    // Starts the socket thread; 0 keeps the port given at construction (or the default).
    void Start(uint16_t port);
    bool AddPage(const std::string& name, MonitorPage::Builder builder, int32_t charset, uint32_t intervalMs);
    void BuildPages();

    bool IsListening() const { return mListening; }
    // The port that was free; 0 until listening.
    uint16_t GetPort() const { return mSocket.GetPort(); }

protected:
    // Runs first on the socket thread, before it looks for a port.
    virtual void OnSocketThreadStarted() {}

private:
    // Told by the socket thread once it listens or gives up; shared with the thread, because Start stops
    // waiting after a second and a late thread must still have somewhere to tell it.
    struct StartSignal
    {
        std::mutex lock;
        std::condition_variable changed;
        bool set = false;
    };

    void SocketThread(std::shared_ptr<StartSignal> ready);
    void Answer(int fd);

    CritSection mPagesLock;
    std::map<std::string, MonitorPage> mPages;
    HttpSocket mSocket;
    std::string mBindAddress = HttpSocket::kLoopback;
    std::thread mThread;
    std::atomic<bool> mStopping = false;
    std::atomic<bool> mListening = false;
    bool mStarted = false;
    uint16_t mPort;
};
