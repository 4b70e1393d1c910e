#include "database/KYNDBDialect.h"
#include "database/KYNDBQueryBuilder.h"

#include <gtest/gtest.h>

TEST(KYNDBDialectTest, OnlyIdentifierSafeNamesPass)
{
    struct Case
    {
        const char16_t* name;
        bool safe;
    };
    const Case cases[] = {
        {u"Objects", true},    {u"_x9", true},     {u"RenderComponent", true},
        {u"", false},          {u"9lives", false}, {u"Objects]; DROP TABLE x--", false},
        {u"a b", false},       {u"a\"b", false},   {u"name'", false},
        {u"tab\u00e9", false}, {u"a.b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KYNDBDialect::IsSafeIdentifier(c.name), c.safe) << std::string(c.name, c.name + 3);
    EXPECT_FALSE(KYNDBDialect::IsSafeIdentifier(std::u16string(129, u'a')));
    EXPECT_TRUE(KYNDBDialect::IsSafeProcedureName(u"dbo.Object_Exists"));
    EXPECT_FALSE(KYNDBDialect::IsSafeProcedureName(u"a.b.c"));
    EXPECT_FALSE(KYNDBDialect::IsSafeProcedureName(u"x}; {call y"));
}

TEST(KYNDBDialectTest, ConnectionStringQuotesEveryValue)
{
    KYNDBDialect server = KYNDBDialect::SqlServer();
    EXPECT_EQ(server.BuildConnectionString(u"host", u"game", u"me", u"pw"),
              u"DRIVER={SQL Server Native Client "
              u"10.0};UID={me};PWD={pw};DATABASE={game};SERVER={host};CharSet=utf8");
    // A user without a password logs in with the trusted form.
    EXPECT_EQ(server.BuildConnectionString(u"host", u"game", u"me", u""),
              u"DRIVER={SQL Server Native Client 10.0};Trusted_Connection=yes;DATABASE={game};SERVER={host};"
              u"CharSet=utf8");
    // A hostile password cannot end its value and add keys: '}' is doubled inside the braces.
    EXPECT_EQ(
        server.BuildConnectionString(u"h", u"d", u"u", u"x};DRIVER={evil"),
        u"DRIVER={SQL Server Native Client 10.0};UID={u};PWD={x}};DRIVER={evil};DATABASE={d};SERVER={h};"
        u"CharSet=utf8");
    // The embedded driver takes values unbraced, so a value that could add keys is refused.
    EXPECT_EQ(KYNDBDialect::Sqlite().BuildConnectionString(u"ignored", u"/tmp/a.db", u"", u""),
              u"DRIVER={SQLite3};DATABASE=/tmp/a.db");
    EXPECT_EQ(KYNDBDialect::Sqlite().BuildConnectionString(u"", u"/tmp/a.db;Driver=x", u"", u""), u"");
    EXPECT_EQ(KYNDBDialect::Postgres().BuildConnectionString(u"localhost", u"game", u"u", u"p"),
              u"DRIVER={PostgreSQL "
              u"Unicode};UID=u;PWD=p;DATABASE=game;SERVER=localhost;ClientEncoding=UTF8;BoolsAsChar=0");
    // That driver keeps braces as part of a value, so it too refuses a value that could add keys.
    EXPECT_EQ(KYNDBDialect::Postgres().BuildConnectionString(u"h", u"game", u"u", u"p;Pqopt=x"), u"");
}

TEST(KYNDBDialectTest, QuotesIdentifiersInTheDriversStyle)
{
    EXPECT_EQ(KYNDBDialect::SqlServer().QuoteIdentifier(u"T"), u"[T]");
    EXPECT_EQ(KYNDBDialect::Sqlite().QuoteIdentifier(u"T"), u"\"T\"");
    EXPECT_EQ(KYNDBDialect::Postgres().QuoteIdentifier(u"T"), u"\"T\"");
    // That server's LIKE takes text only, so both sides are cast.
    std::vector<KynNamedValue> criteria = {KynNamedValue(u"id", int32_t(5))};
    EXPECT_EQ(KYNDBQueryBuilder::BuildSelect(KYNDBDialect::Postgres(), u"T", criteria),
              u"SELECT * from \"T\" WHERE CAST(\"id\" AS TEXT) LIKE CAST(? AS TEXT)  ");
}
