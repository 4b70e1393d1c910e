#pragma once

#include "kynresmgr2/ResMgrRawFileLoader.h"

#include <functional>

// Loads physics files: the loading thread only reads the bytes (none when the file is missing); the main
// thread hands them to the resource manager, which turns them into the requester's physics object.
class ResMgrHKXLoader : public ResMgrRawFileLoader
{
public:
    using MainThreadCompletion = std::function<void(ResMgrRequestResourceMsg& request)>;

    explicit ResMgrHKXLoader(MainThreadCompletion complete) : m_complete(std::move(complete)) {}

    void Complete(ResMgrRequestResourceMsg& request) override { m_complete(request); }

private:
    MainThreadCompletion m_complete;
};
