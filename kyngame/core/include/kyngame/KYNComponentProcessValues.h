#pragma once

// The values that components share across the process (tables built on first use, settings read once): each
// owner adds how its value is forgotten, so that a test case starts from them as a fresh client would.
class KYNComponentProcessValues
{
public:
    using Reset = void (*)();

    // Adding the same reset again changes nothing.
    static void AddReset(Reset reset);
    // Runs every added reset; the resets stay added.
    static void ResetAll();
};
