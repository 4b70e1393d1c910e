#pragma once

#include "kynutil/LocaleMLImport.h"
#include "kynutil/LocaleMLSource.h"

#include <string>

// LocaleML is the program's locale file: a "localization" root of version 1.0 to 1.2 with locales, phrases
// and fonts, names and texts in UTF-8.

// Hands the locales, phrases and fonts of the file at path (UTF-8) to import in file order; false, after an
// Error(), when the file does not load or is not a supported LocaleML document.
bool ReadLocaleML(const std::string& path, LocaleMLImport& import);

// Writes source as a version 1.2 file; true when it was saved.
bool WriteLocaleML(const std::string& path, const LocaleMLSource& source);
