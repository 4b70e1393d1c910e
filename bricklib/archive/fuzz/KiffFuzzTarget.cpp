// Mounts fuzzed bytes as a chunked archive, reads every file and edits it.
#include "ArchiveExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArchiveExercise::ExerciseKiff(data, size);
    return 0;
}
