#include "database/KYNDBDialect.h"

#include "kynutil/KynLogger.h"

#include <algorithm>

// Sets just the driver, so the field defaults of the class are the SQL Server settings; changing
// one changes this dialect.
KYNDBDialect KYNDBDialect::SqlServer()
{
    KYNDBDialect dialect;
    dialect.driver = u"SQL Server Native Client 10.0";
    return dialect;
}

// Starts from the SQL Server defaults and overrides what does not fit an embedded database.
KYNDBDialect KYNDBDialect::Sqlite(const std::u16string& driver)
{
    KYNDBDialect dialect;
    dialect.driver = driver;
    dialect.quoteOpen = u'"';
    dialect.quoteClose = u'"';
    dialect.nameParameters = false;
    dialect.narrowTextAsWide = true;
    dialect.narrowConnect = true;
    dialect.callProcedures = false;
    dialect.bracedValues = false;
    // An empty key makes BuildConnectionString leave the server out altogether.
    dialect.serverKey.clear();
    dialect.attributes.clear();
    dialect.trustedConnection = false;
    // The embedded database has no server to cancel a statement: a write waiting on another connection's
    // lock would otherwise wait the driver's own 100 seconds.
    dialect.lockWaitKey = u"Timeout";
    return dialect;
}

KYNDBDialect KYNDBDialect::Postgres(const std::u16string& driver)
{
    // Quoting, unnamed parameters, UTF-8 text and unbraced connection values (the driver keeps braces as
    // part of the value) as the embedded driver; a server with procedures.
    KYNDBDialect dialect = Sqlite(driver);
    // These lines replace settings made by Sqlite. Anything not set again here is inherited, so a
    // change to Sqlite reaches this dialect too.
    dialect.callProcedures = true;
    dialect.narrowConnect = false;
    dialect.namedCallParameters = true;
    dialect.lockWaitKey.clear();
    dialect.serverKey = u"SERVER";
    dialect.likeAsText = true;
    // Truth values as bits, not as the characters '0' and '1'.
    dialect.attributes = u";ClientEncoding=UTF8;BoolsAsChar=0";
    return dialect;
}

// Accepts 1 to 128 ASCII letters, digits and underscores, not starting with a digit: "Objects" and
// "_tmp1" pass, "2nd" and "a b" do not.
bool KYNDBDialect::IsSafeIdentifier(const std::u16string& name)
{
    if (name.empty() || name.size() > 128 || (name[0] >= u'0' && name[0] <= u'9'))
        return false;
    for (char16_t c : name)
    {
        bool ok =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

// Allows one optional prefix before a dot, as in "dbo.GetRows". "a.b.c" is refused because its
// second half, "b.c", still holds a dot, and ".x" because its first half is empty.
bool KYNDBDialect::IsSafeProcedureName(const std::u16string& name)
{
    size_t dot = name.find(u'.');
    if (dot == std::u16string::npos)
        return IsSafeIdentifier(name);
    return IsSafeIdentifier(name.substr(0, dot)) && IsSafeIdentifier(name.substr(dot + 1));
}

// Quote characters inside the name are not doubled, so the name must have passed IsSafeIdentifier,
// which lets none through.
std::u16string KYNDBDialect::QuoteIdentifier(const std::u16string& name) const
{
    return std::u16string(1, quoteOpen) + name + std::u16string(1, quoteClose);
}

namespace
{
// Bound by position, a parameter out of its place would answer another question.
bool ParametersAreOwn(const std::u16string& procedure, const std::vector<std::u16string>& names,
                      const KYNDBParamList& params)
{
    // Equal sizes are required first, which keeps the index into params in range. Registered names
    // carry no '@' while the call's do: for {a, b}, "@a", "@b" passes and "@b", "@a" is refused.
    bool same = names.size() == params.size();
    for (size_t i = 0; same && i < names.size(); ++i)
        same = params[i].name == u"@" + names[i];
    if (!same)
        GetKynLogger().LogString(u"Refused a call of " + procedure + u" whose parameters are not its own", 4);
    return same;
}
} // namespace

// The parameters must be listed in the order of the marks in the text. Registering the same
// procedure again replaces the earlier entry.
void KYNDBDialect::AddNamedStatement(const std::u16string& procedure, const std::u16string& text,
                                     const std::vector<std::u16string>& parameters)
{
    namedStatements[procedure] = NamedStatement{text, parameters};
}

// Gives the statement to run in place of a procedure. The caller's parameters are bound as they
// come, so their order has to match the registered one.
std::u16string KYNDBDialect::NamedStatementText(const std::u16string& procedure,
                                                const KYNDBParamList& params) const
{
    const auto found = namedStatements.find(procedure);
    if (found == namedStatements.end())
    {
        GetKynLogger().LogString(u"Procedures are not supported by this database: " + procedure, 4);
        return {};
    }
    if (!ParametersAreOwn(procedure, found->second.parameters, params))
        return {};
    return found->second.text;
}

// Unlike a named statement, a procedure can have several steps, and each lists its own parameters
// in the order of its marks.
void KYNDBDialect::AddNamedProcedure(const std::u16string& procedure,
                                     const std::vector<std::u16string>& parameters,
                                     const std::vector<NamedProcedure::Step>& steps)
{
    namedProcedures[procedure] = NamedProcedure{parameters, steps};
}

bool KYNDBDialect::HasNamedProcedure(const std::u16string& procedure) const
{
    return namedProcedures.count(procedure) != 0;
}

// Returns the steps in their registered order, each with its parameters copied into the order it
// needs. With parameters {a, b} and a step taking {b, a, a}, a call giving "@a" = 1 leads to null,
// 1, 1.
std::vector<KYNDBDialect::BoundStep> KYNDBDialect::NamedProcedureSteps(const std::u16string& procedure,
                                                                       const KYNDBParamList& params) const
{
    const auto found = namedProcedures.find(procedure);
    if (found == namedProcedures.end())
    {
        GetKynLogger().LogString(u"Procedures are not supported by this database: " + procedure, 4);
        return {};
    }
    const NamedProcedure& named = found->second;
    // Bound by name into each step, so the caller's order does not matter; a parameter left out (an edit's
    // id, an icon it has none of) is null, one that is not the procedure's own or comes twice is refused.
    std::vector<const KYNDBParam*> given(named.parameters.size(), nullptr);
    for (const KYNDBParam& param : params)
    {
        size_t at = 0;
        while (at < named.parameters.size() && param.name != u"@" + named.parameters[at])
            ++at;
        // Reaching the end of the list means the name is unknown; a filled slot means the caller
        // gave it twice.
        if (at == named.parameters.size() || given[at] != nullptr)
        {
            GetKynLogger().LogString(u"Refused a call of " + procedure + u" whose parameters are not its own",
                                     4);
            return {};
        }
        // Points into the caller's list, which outlives this function; the values are copied when
        // they are bound below.
        given[at] = &param;
    }
    std::vector<BoundStep> steps;
    for (const NamedProcedure::Step& step : named.steps)
    {
        KYNDBParamList bound;
        for (const std::u16string& name : step.parameters)
        {
            const auto at = std::find(named.parameters.begin(), named.parameters.end(), name);
            // Registration does not compare step names with the procedure's list, so a mismatch
            // shows up here, at the first call that reaches the step.
            if (at == named.parameters.end())
            {
                GetKynLogger().LogString(u"Refused a call of " + procedure + u" whose step takes " + name +
                                             u", which the procedure does not have",
                                         4);
                return {};
            }
            const KYNDBParam* param = given[static_cast<size_t>(at - named.parameters.begin())];
            // A missing parameter is still added as null, because leaving it out would shift every
            // later value to the wrong mark.
            bound.push_back(param != nullptr ? *param : KYNDBParam{u"@" + name, KYNDBParam::VT_NULL, {}});
        }
        steps.emplace_back(step.text, std::move(bound));
    }
    return steps;
}

// Inside braces a closing brace ends the value unless it is doubled, so "a}b" becomes "{a}}b}".
// Semicolons and opening braces need no change there.
std::u16string KYNDBDialect::QuoteConnectionValue(const std::u16string& value)
{
    std::u16string out = u"{";
    for (char16_t c : value)
    {
        out += c;
        if (c == u'}')
            out += u'}';
    }
    out += u'}';
    return out;
}

// Puts the string together from the dialect's keys. An empty result means that a value was refused
// and no connection should be tried.
std::u16string KYNDBDialect::BuildConnectionString(const std::u16string& server,
                                                   const std::u16string& database, const std::u16string& user,
                                                   const std::u16string& password) const
{
    bool refused = false;
    // Without braces there is no way to quote, and a ';' in a value would start a new setting. The
    // lambda notes the refusal in a flag, which is checked once after all values have been added.
    auto value = [&](const std::u16string& v)
    {
        if (bracedValues)
            return QuoteConnectionValue(v);
        if (v.find_first_of(u";{}") != std::u16string::npos)
            refused = true;
        return v;
    };
    // The driver name is braced in every dialect, whatever bracedValues says.
    std::u16string text = u"DRIVER=" + QuoteConnectionValue(driver) + u";";
    // A user without a password, or the reverse, counts as no login at all, and neither is
    // written.
    if (user.empty() || password.empty())
    {
        if (trustedConnection)
            text += u"Trusted_Connection=yes;";
    }
    else
    {
        text += u"UID=" + value(user) + u";PWD=" + value(password) + u";";
    }
    text += databaseKey + u"=" + value(database);
    if (!serverKey.empty())
        text += u";" + serverKey + u"=" + value(server);
    // Follows the last value directly, so attributes must begin with their own ';'.
    text += attributes;
    if (refused)
    {
        GetKynLogger().Log(u"Refused a DB connection value holding ';', '{' or '}'.", 4);
        return {};
    }
    return text;
}
