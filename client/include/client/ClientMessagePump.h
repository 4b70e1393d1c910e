#pragma once

// Source of the main thread's window and system messages; tells the loop when the quit has come.
class ClientMessagePump
{
public:
    virtual ~ClientMessagePump() = default;

    // Handles every waiting message. Returns false, with the loop's result, when the quit (or an error) came;
    // messages behind the quit are left waiting.
    virtual bool DrainMessages(int& result) = 0;
    // Ends each frame by showing it. A windowed pump waits there for the display, which paces the loop; a
    // pump without a window shows nothing and does not wait.
    virtual void PresentFrame() {}
};
