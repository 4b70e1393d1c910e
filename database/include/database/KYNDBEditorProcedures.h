#pragma once

#include "database/KYNDBDialect.h"

#include <string>
#include <vector>

// The stored procedures the world editor's NPC creator calls, as our own bodies for the embedded database,
// over tables named and shaped as the game data's. The editor relies only on the procedure names, their
// parameters and, where a procedure makes a row, the new id in the first row's column kEditorNewIDColumn; an
// edit passes the id of the row to change and gets that id back. A parameter the caller leaves out is null.
void AddEditorProcedures(KYNDBDialect& dialect);

// The column our bodies answer a made or edited row's id in (a function's answer needs a name).
constexpr const char16_t* kEditorNewIDColumn = u"NewID";

// The tables the bodies write, for a database made for them (one statement per entry); on a server whose
// procedures are functions called by name (PostgreSQL) also the bodies, as functions of the same steps.
std::vector<std::u16string> EditorTablesSchema(const KYNDBDialect& dialect = KYNDBDialect::Sqlite());
