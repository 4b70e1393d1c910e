#include "database/KYNDBPostgresFunctions.h"

#include <algorithm>
#include <set>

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

// The tables whose new ids a step numbers from the highest one (an insert taking MAX(id)), in one order, so
// that two functions locking the same tables never wait on each other crosswise.
std::set<std::u16string> NumberedTables(const KYNDBDialect::NamedProcedure& body)
{
    static const std::u16string kInsert = u"INSERT INTO \"";
    std::set<std::u16string> tables;
    for (const KYNDBDialect::NamedProcedure::Step& step : body.steps)
    {
        if (step.text.rfind(kInsert, 0) != 0 || step.text.find(u"MAX(id)") == std::u16string::npos)
            continue;
        const size_t end = step.text.find(u'"', kInsert.size());
        if (end != std::u16string::npos)
            tables.insert(step.text.substr(kInsert.size(), end - kInsert.size()));
    }
    return tables;
}
} // namespace

bool StepAnswersRows(const std::u16string& text)
{
    return text.rfind(u"SELECT", 0) == 0 || text.find(u" RETURNING ") != std::u16string::npos;
}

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
    // Two callers numbering rows of one table at once would both take the same highest id: the table is
    // held against other writers (readers go on) until the caller's transaction ends.
    for (const std::u16string& table : NumberedTables(body))
        text += u"LOCK TABLE \"" + table + u"\" IN SHARE ROW EXCLUSIVE MODE;\n";
    for (const KYNDBDialect::NamedProcedure::Step& step : body.steps)
        text += (StepAnswersRows(step.text) ? u"RETURN QUERY " : u"") + WithPositions(step, body.parameters) +
                u";\n";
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
