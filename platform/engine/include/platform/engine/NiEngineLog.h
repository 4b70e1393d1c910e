#pragma once

// The engine layer's error lines (printf format), logged at level 4 through the process logger.
void NiEngineLog(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));
