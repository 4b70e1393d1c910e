#pragma once

#include "database/KYNDBDialect.h"

#include <string>
#include <vector>

// The stored procedures the world editor's mission editor calls, as our own bodies for the embedded database,
// over tables of our own ("Missions", "MissionText", "MissionTasks", "SkillBehavior", "Emotes") beside the
// object tables of EditorTablesSchema. The editor relies only on the procedure names, their parameters and
// the columns they answer. "Mission_Update" takes the mission's "id" first, finds its row by it and answers
// it as "RetMissionID" (no row when the mission does not exist), as "Mission_Insert" answers the new id.
void AddMissionProcedures(KYNDBDialect& dialect);

// The parameters of "Mission_Insert" (and of "Mission_Update" after its "id"), and of the two text procedures
// after their "id", in the order the procedures take them.
const std::vector<std::u16string>& MissionSaveParameters();
const std::vector<std::u16string>& MissionTextParameters();

// The mission tables, for a database made for them (one statement per entry); on a server whose procedures
// are functions called by name (PostgreSQL) also the bodies, as functions of the same steps, and the task
// table numbers its rows in a column "rowid" of its own (the server has no row numbers).
std::vector<std::u16string> MissionTablesSchema(const KYNDBDialect& dialect = KYNDBDialect::Sqlite());
