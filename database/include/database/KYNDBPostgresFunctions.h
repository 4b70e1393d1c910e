#pragma once

#include "database/KYNDBDialect.h"

#include <map>
#include <string>

// Our procedure bodies as PostgreSQL functions: the steps a named procedure runs on the embedded database
// become one PL/pgSQL function of the same name, its parameters in the procedure's order, each of the given
// type and null when the caller leaves it out (the server's dialect calls them by name, so that a left-out
// parameter moves none of the others). A step that selects answers its rows (RETURN QUERY), the others run
// in order; a table whose new ids a step numbers from the highest one is locked against other writers first;
// the function is one statement, so a failing step undoes the earlier ones. The steps' text must be SQL that
// both databases read; their '?' marks become the parameters they name.
struct KYNDBFunctionTypes
{
    // A parameter's type by name; one not listed is an integer (BIGINT, which takes the 32-bit values too).
    std::map<std::u16string, std::u16string> parameters;
    // What the function answers, e.g. u"TABLE(\"NewID\" INTEGER)"; without answer rows u"SETOF INTEGER".
    std::u16string returns = u"SETOF INTEGER";
};

// Whether a step answers rows: a select, or a statement that answers what it wrote (RETURNING).
bool StepAnswersRows(const std::u16string& text);

std::u16string PostgresFunction(const std::u16string& procedure, const KYNDBDialect::NamedProcedure& body,
                                const KYNDBFunctionTypes& types);
// The same for a named statement (one step taking all the procedure's parameters).
std::u16string PostgresFunction(const std::u16string& procedure,
                                const KYNDBDialect::NamedStatement& statement,
                                const KYNDBFunctionTypes& types);
