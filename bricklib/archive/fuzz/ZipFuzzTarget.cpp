// Mounts fuzzed bytes as a zip archive, reads every member and edits it.
#include "ArchiveExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArchiveExercise::ExerciseZip(data, size);
    return 0;
}
