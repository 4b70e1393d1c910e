#pragma once

#include <functional>
#include <optional>
#include <string>

// The zone dialogs answer later, on the main thread, through these; a cancel answers nothing chosen.
using QMLoadDialogAnswer = std::function<void(bool loaded)>;
using QMSaveDialogAnswer = std::function<void(const std::optional<std::u16string>& chosenFile)>;
// What runs a dialog: it keeps the answer and calls it once the user has chosen. A host without dialogs
// leaves it empty, and the request is answered as cancelled at once.
using QMLoadDialogRunner = std::function<void(QMLoadDialogAnswer answer)>;
using QMSaveDialogRunner = std::function<void(QMSaveDialogAnswer answer)>;
