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

TEST(KYNDBPostgresFunctions, TablesNumberedFromTheirHighestIdAreLockedAndInsertsAnswerTheirRows)
{
    const KYNDBDialect::NamedProcedure body{
        {u"n"},
        {{u"INSERT INTO \"B\" (id, n) SELECT COALESCE(MAX(id), 0) + 1, ? FROM \"B\" RETURNING id AS \"X\"",
          {u"n"}},
         {u"INSERT INTO \"A\" (id) SELECT MAX(id) FROM \"A\"", {}},
         {u"INSERT INTO \"C\" (id) VALUES (1)", {}}}};
    KYNDBFunctionTypes types;
    types.returns = u"TABLE(\"X\" INTEGER)";
    EXPECT_EQ(
        PostgresFunction(u"P", body, types),
        u"CREATE OR REPLACE FUNCTION \"P\"(\"n\" BIGINT DEFAULT NULL) RETURNS TABLE(\"X\" INTEGER) LANGUAGE "
        u"plpgsql AS $kyn$\n#variable_conflict use_column\nBEGIN\n"
        u"LOCK TABLE \"A\" IN SHARE ROW EXCLUSIVE MODE;\nLOCK TABLE \"B\" IN SHARE ROW EXCLUSIVE MODE;\n"
        u"RETURN QUERY INSERT INTO \"B\" (id, n) SELECT COALESCE(MAX(id), 0) + 1, $1 FROM \"B\" RETURNING id "
        u"AS "
        u"\"X\";\n"
        u"INSERT INTO \"A\" (id) SELECT MAX(id) FROM \"A\";\nINSERT INTO \"C\" (id) VALUES (1);\nEND\n$kyn$");
}
