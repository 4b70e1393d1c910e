// Our procedure bodies as PostgreSQL functions, read as text (the procedure tests run them on the server).
#include "database/KYNDBPostgresFunctions.h"

#include <gtest/gtest.h>

TEST(KYNDBPostgresFunctions, StepsBecomeOneFunctionTakingItsParametersByPosition)
{
    // The second step's mark takes "a", the first parameter; marks inside quotes are no marks.
    const KYNDBDialect::NamedProcedure body{
        {u"a", u"b"},
        {{u"INSERT INTO \"T\" (x, y) VALUES (?, '?')", {u"b"}},
         {u"SELECT x AS \"X?\" FROM \"T\" WHERE y = ? OR y = ?", {u"a", u"b"}}}};
    KYNDBFunctionTypes types;
    types.parameters[u"b"] = u"TEXT";
    types.returns = u"TABLE(\"X\" INTEGER)";
    EXPECT_EQ(PostgresFunction(u"P", body, types),
              u"CREATE OR REPLACE FUNCTION \"P\"(\"a\" BIGINT DEFAULT NULL, \"b\" TEXT DEFAULT NULL) RETURNS "
              u"TABLE(\"X\" INTEGER) LANGUAGE plpgsql AS $kyn$\n#variable_conflict use_column\nBEGIN\n"
              u"INSERT INTO \"T\" (x, y) VALUES ($2, '?');\n"
              u"RETURN QUERY SELECT x AS \"X?\" FROM \"T\" WHERE y = $1 OR y = $2;\nEND\n$kyn$");

    // A named statement is one step taking every parameter; without answer rows the function answers none.
    const KYNDBDialect::NamedStatement statement{u"DELETE FROM \"T\" WHERE x = ?", {u"x"}};
    EXPECT_EQ(
        PostgresFunction(u"Q", statement, KYNDBFunctionTypes{}),
        u"CREATE OR REPLACE FUNCTION \"Q\"(\"x\" BIGINT DEFAULT NULL) RETURNS SETOF INTEGER LANGUAGE plpgsql "
        u"AS $kyn$\n#variable_conflict use_column\nBEGIN\nDELETE FROM \"T\" WHERE x = $1;\nEND\n$kyn$");
}
