#pragma once

#include <cstdint>
#include <cstdio>

class ResMgrLoadObjectMsg;

// Writes the object, sound and particle records of a scene file (".lvl") from the load requests that make
// them, in the layout SceneLoader reads. Every write is checked: a record that did not reach the file whole
// answers false, so that the saver fails the section and commits nothing.
class SceneRecordWriter
{
public:
    // recordID is the object id the record stores (the saver draws a new one per record); the kind, glom id,
    // transform, configuration text and named-entry block come from the request.
    static bool WriteObject(FILE* file, uint64_t recordID, const ResMgrLoadObjectMsg& object);
    // Position and configuration text.
    static bool WriteSound(FILE* file, const ResMgrLoadObjectMsg& sound);
    // Position, rotation and the "name" value with its terminator.
    static bool WriteParticle(FILE* file, const ResMgrLoadObjectMsg& particle);
};
