#pragma once

#include "database/KYNDBDialect.h"

#include <string>
#include <vector>

// The stored procedures the world editor's NPC creator calls, as our own bodies for the embedded database,
// over tables named and shaped as the game data's. The editor relies only on the procedure names, their
// parameters and, where a procedure makes a row, the new id in the first row's unnamed column; an edit
// passes the id of the row to change and gets that id back. A parameter the caller leaves out is null.
void AddEditorProcedures(KYNDBDialect& dialect);

// The tables the bodies write, for a database made for them (one statement per entry).
std::vector<std::u16string> EditorTablesSchema();
