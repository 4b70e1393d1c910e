#pragma once

#include "database/KYNDBDialect.h"

#include <string>
#include <vector>

// The stored procedures of the world editor's approval of player-built property models, as our own bodies for
// the embedded database: "Object_Exists" and "Insert_Object" on the approval database (table
// "ApprovedObjects"), "QVP_Insert_Object" on the game data (table "QVPObjects", whose new template numbers
// start above 100000). The editor relies only on the names, parameters and answered columns.
void AddApprovalProcedures(KYNDBDialect& dialect);

// The tables the bodies use, for a database made for them (one statement per entry); on a server whose
// procedures are functions called by name (PostgreSQL) also the bodies, as functions of the same steps, and
// the approvals number their rows in a column "rowid" of their own.
std::vector<std::u16string> ApprovalTablesSchema(const KYNDBDialect& dialect = KYNDBDialect::Sqlite());
