#pragma once

#include "bricklib/TestQVDBS.h"

#include <cstddef>
#include <cstdlib>

namespace BrikFuzz
{

// Inputs past this size are skipped: a model file of build mode stays far below it.
constexpr size_t kMaxInput = size_t(1) << 20;

// One test database for the whole run, as loading it is the slow part.
inline BRIK::Testing::TestQVDBS& Database()
{
    static BRIK::Testing::TestQVDBS dbs;
    if (!dbs.IsLoaded())
        std::abort();
    return dbs;
}

} // namespace BrikFuzz
