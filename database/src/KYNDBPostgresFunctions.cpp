#include "database/KYNDBPostgresFunctions.h"

#include <algorithm>

namespace
{
// The step's '?' marks (outside quotes) replaced by the positions ($1 ...) of the parameters they take.
std::u16string WithPositions(const KYNDBDialect::NamedProcedure::Step& step,
                             const std::vector<std::u16string>& parameters)
{
    std::u16string text;
    size_t next = 0;
    char16_t quote = 0;
    for (char16_t c : step.text)
    {
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            text += c;
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        if (c != u'?' || next >= step.parameters.size())
        {
            text += c;
            continue;
        }
        const auto at = std::find(parameters.begin(), parameters.end(), step.parameters[next++]);
        const size_t position = static_cast<size_t>(at - parameters.begin()) + 1;
        std::u16string digits;
        for (size_t n = position; n > 0; n /= 10)
            digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
        text += u"$" + digits;
    }
    return text;
}

bool Selects(const std::u16string& text)
{
    return text.rfind(u"SELECT", 0) == 0;
}
} // namespace

std::u16string PostgresFunction(const std::u16string& procedure, const KYNDBDialect::NamedProcedure& body,
                                const KYNDBFunctionTypes& types)
{
    std::u16string text = u"CREATE OR REPLACE FUNCTION \"" + procedure + u"\"(";
    for (size_t i = 0; i < body.parameters.size(); ++i)
    {
        const std::u16string& name = body.parameters[i];
        const auto type = types.parameters.find(name);
        text += (i == 0 ? u"\"" : u", \"") + name + u"\" " +
                (type != types.parameters.end() ? type->second : std::u16string(u"BIGINT")) +
                u" DEFAULT NULL";
    }
    // Steps name the tables' columns, which share names with parameters; the parameters are taken by
    // position.
    text +=
        u") RETURNS " + types.returns + u" LANGUAGE plpgsql AS $kyn$\n#variable_conflict use_column\nBEGIN\n";
    for (const KYNDBDialect::NamedProcedure::Step& step : body.steps)
        text += (Selects(step.text) ? u"RETURN QUERY " : u"") + WithPositions(step, body.parameters) + u";\n";
    text += u"END\n$kyn$";
    return text;
}

std::u16string PostgresFunction(const std::u16string& procedure,
                                const KYNDBDialect::NamedStatement& statement,
                                const KYNDBFunctionTypes& types)
{
    return PostgresFunction(
        procedure,
        KYNDBDialect::NamedProcedure{statement.parameters, {{statement.text, statement.parameters}}}, types);
}
