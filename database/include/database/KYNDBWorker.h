#pragma once

#include <atomic>
#include <thread>

class KYNDBConnectionManager;
class KYNDBRequest;

// One background thread of a connection manager: takes pending requests and runs them on pooled sessions.
class KYNDBWorker
{
public:
    explicit KYNDBWorker(KYNDBConnectionManager& manager);
    // Stops after the current request; pending requests stay queued.
    ~KYNDBWorker();
    void Start();
    void Stop();

private:
    void Run();
    void RunOne();
    void Requeue();
    void Finish();

    KYNDBConnectionManager& mManager;
    KYNDBRequest* mCurrent = nullptr;
    std::atomic<bool> mRunning{true};
    std::thread mThread;
};
