#include "database/KYNDBApprovalProcedures.h"

void AddApprovalProcedures(KYNDBDialect& dialect)
{
    dialect.AddNamedProcedure(
        u"Object_Exists", {u"blueprintID"},
        {{u"SELECT Zim FROM \"ApprovedObjects\" WHERE blueprintID = ? ORDER BY rowid LIMIT 1", {u"blueprintID"}}});
    dialect.AddNamedProcedure(
        u"Insert_Object", {u"blueprintID", u"ZIM"},
        {{u"INSERT INTO \"ApprovedObjects\" (blueprintID, Zim) VALUES (?, ?)", {u"blueprintID", u"ZIM"}}});
    dialect.AddNamedProcedure(
        u"QVP_Insert_Object", {u"blueprintID", u"qbxml", u"nif", u"hkx"},
        {{u"INSERT INTO \"QVPObjects\" (id, blueprintID, qbxml, nif, hkx) SELECT COALESCE(MAX(id), 100000) + 1, "
          u"?, ?, ?, ? FROM \"QVPObjects\"",
          {u"blueprintID", u"qbxml", u"nif", u"hkx"}},
         {u"SELECT id AS \"retZIM\" FROM \"QVPObjects\" WHERE rowid = last_insert_rowid()", {}}});
}

std::vector<std::u16string> ApprovalTablesSchema()
{
    return {
        u"CREATE TABLE \"ApprovedObjects\" (blueprintID INTEGER, Zim INTEGER)",
        u"CREATE TABLE \"QVPObjects\" (id INTEGER, blueprintID INTEGER, qbxml TEXT, nif TEXT, hkx TEXT)",
    };
}
