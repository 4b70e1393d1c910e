#include "database/KYNDBApprovalProcedures.h"

#include "database/KYNDBPostgresFunctions.h"

#include <map>

void AddApprovalProcedures(KYNDBDialect& dialect)
{
    dialect.AddNamedProcedure(
        u"Object_Exists", {u"blueprintID"},
        {{u"SELECT Zim FROM \"ApprovedObjects\" WHERE blueprintID = ? ORDER BY rowid LIMIT 1",
          {u"blueprintID"}}});
    dialect.AddNamedProcedure(
        u"Insert_Object", {u"blueprintID", u"ZIM"},
        {{u"INSERT INTO \"ApprovedObjects\" (blueprintID, Zim) VALUES (?, ?)", {u"blueprintID", u"ZIM"}}});
    dialect.AddNamedProcedure(u"QVP_Insert_Object", {u"blueprintID", u"qbxml", u"nif", u"hkx"},
                              {{u"INSERT INTO \"QVPObjects\" (id, blueprintID, qbxml, nif, hkx) SELECT "
                                u"COALESCE(MAX(id), 100000) + 1, ?, ?, ?, ? FROM \"QVPObjects\" "
                                // The insert answers its own id: a read of the highest afterwards would
                                // answer another approval's row.
                                u"RETURNING id AS \"retZIM\"",
                                {u"blueprintID", u"qbxml", u"nif", u"hkx"}}});
}

std::vector<std::u16string> ApprovalTablesSchema(const KYNDBDialect& dialect)
{
    const bool server = dialect.namedCallParameters;
    // Blueprint ids take 64 bits. The server has no row numbers: the approvals, read in the order of their
    // inserts, number theirs.
    std::vector<std::u16string> schema = {
        std::u16string(u"CREATE TABLE \"ApprovedObjects\" (blueprintID BIGINT, Zim INTEGER") +
            (server ? u", rowid BIGSERIAL)" : u")"),
        u"CREATE TABLE \"QVPObjects\" (id INTEGER, blueprintID BIGINT, qbxml TEXT, nif TEXT, hkx TEXT)",
    };
    if (!server)
        return schema;
    KYNDBDialect bodies;
    AddApprovalProcedures(bodies);
    const std::map<std::u16string, std::u16string> answers = {
        {u"Object_Exists", u"TABLE(\"Zim\" INTEGER)"}, {u"QVP_Insert_Object", u"TABLE(\"retZIM\" INTEGER)"}};
    for (const auto& [name, procedure] : bodies.namedProcedures)
    {
        KYNDBFunctionTypes types;
        for (const char16_t* text : {u"qbxml", u"nif", u"hkx"})
            types.parameters[text] = u"TEXT";
        const auto answer = answers.find(name);
        if (answer != answers.end())
            types.returns = answer->second;
        schema.push_back(PostgresFunction(name, procedure, types));
    }
    return schema;
}
