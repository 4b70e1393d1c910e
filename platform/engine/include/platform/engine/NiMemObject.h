#pragma once

// Base of the engine's heap objects; allocation goes through the ordinary C++ heap.
class NiMemObject
{
};
