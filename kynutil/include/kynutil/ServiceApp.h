#pragma once

// The work of a program that may run as a service: its work loop and the way to end it.
class ServiceApp
{
public:
    virtual ~ServiceApp() = default;
    // Returns when the work is done or stopped.
    virtual void Run(bool asService) = 0;
    // Called on another thread while Run runs; Run must return soon after.
    virtual void Stop() = 0;
};
