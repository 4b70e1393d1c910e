#pragma once

// The quit that game code asks of the main loop (a movie's "quit", the front end's exit button): the message
// pump in use ends the loop with the exit code at its next drain, before that pass's frame.
void PostClientQuit(int exitCode);
// True once for each posted quit, with its exit code.
bool TakeClientQuit(int& exitCode);
