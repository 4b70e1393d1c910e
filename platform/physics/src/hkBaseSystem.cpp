/*
 * Starts and stops the kit, with the memory system's started flag as the one record of its state,
 * so a second init or a quit without an init changes nothing and returns false.
 */
#include "platform/physics/hkBaseSystem.h"

#include "platform/physics/hkMemorySystem.h"

#include <utility>

bool hkBaseSystem::init(hkError::Sink errorSink)
{
    if (hkMemorySystem::getInstance().isStarted())
        return false;
    hkMemorySystem::getInstance().start();
    hkError::getInstance().setSink(std::move(errorSink));
    return true;
}

bool hkBaseSystem::quit()
{
    if (!hkMemorySystem::getInstance().isStarted())
        return false;
    hkError::getInstance().setSink(nullptr);
    hkMemorySystem::getInstance().stop();
    return true;
}

bool hkBaseSystem::isInitialized()
{
    return hkMemorySystem::getInstance().isStarted();
}
