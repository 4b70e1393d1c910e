/*
 * Runs statements, table reads and procedure calls over one ODBC connection and turns the answers
 * into keyed values ("Result[n].Row[r].column") or into rows filed in a map. Start is the shared
 * first half: it builds the text, allocates the statement, binds the parameters and executes,
 * sending long values in pieces. From there Execute reads result sets through FetchResultSet into
 * the keyed answer, while ExecuteRows reads one set through FetchRows and files its rows in the
 * order the keyed answer would list them. Where the dialect has no callable procedures, a named
 * one runs as a series of steps inside a savepoint. Failures come back as an error class taken
 * from the driver's diagnostics. Connect must have succeeded first, and parameters and their bound
 * storage must stay put until execution has ended.
 */
#include "database/KYNODBCSession.h"

#include "database/KYNDBQueryBuilder.h"
#include "database/KYNDBRowFiler.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/odbc/OdbcHandle.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace
{
// The piece size for sending as well as for reading long values. It has to stay even, or a piece
// of UTF-16 text would end in the middle of a character unit.
constexpr size_t kPieceBytes = 8192;
// Text of 255 characters is still bound in place; from 256 on it is sent in pieces at execution.
constexpr size_t kShortTextChars = 256;
// Limits the whole "{call ...}" text, braces and parameter marks included, not the procedure name
// alone.
constexpr size_t kMaxProcedureChars = 1023;
// A call by parameter name writes each name beside its mark: the mission save's 41 take some 1,400
// characters.
constexpr size_t kMaxNamedCallChars = 4095;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // January and February count as the last months of the year before, which puts the leap day at
    // the very end of a year. 1970-01-01 is thus worked out as month 10 of 1969: era 4, year 369
    // of the era, day 306, and in the end 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division has to round down for years before 0: y = -1 gives -400 / 400 = -1 and year 399 of
    // that era, where plain division would give era 0 and a negative year in it.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0 for
    // March, 31 for April, 61 for May.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days; 719468 is the distance from 0000-03-01, where this
    // count starts, to 1970-01-01.
    return era * 146097 + doe - 719468;
}

// Builds the keys that writers and readers of an answer share: ResultKey(2, u".RowCount") is
// "Result[2].RowCount". Copying character by character is enough because the narrow part is ASCII.
std::u16string ResultKey(int32_t n, const char16_t* rest)
{
    std::string narrow = "Result[" + std::to_string(n) + "]";
    return std::u16string(narrow.begin(), narrow.end()) + rest;
}

// The rows of a named procedure's steps gathered as one result set ("Result[0]"), in the order the steps
// answered them.
class ProcedureAnswer
{
public:
    // Takes over result sets 0 up to sets - 1 of a step's answer and renumbers their rows to
    // follow those already gathered. After a step with two rows, the next step's
    // "Result[0].Row[0].Id" is stored as "Result[0].Row[2].Id".
    void Append(const KynNameValue& step, int32_t sets)
    {
        for (int32_t set = 0; set < sets; ++set)
        {
            const std::u16string prefix = ResultKey(set, u".Row[");
            // The key column's name comes from the first set answered; later sets don't replace
            // it.
            if (!mAnswered)
                mIndex = step.GetWString(ResultKey(set, u".Index"));
            mAnswered = true;
            for (const auto& [key, value] : step.GetEntries())
            {
                if (key.compare(0, prefix.size(), prefix) != 0)
                    continue;
                // The search starts at the row number, so it finds the bracket that closes the
                // number even when a column name holds one too. The rest of the key is taken from
                // that bracket on, as in "].Id".
                const size_t close = key.find(u']', prefix.size());
                if (close == std::u16string::npos)
                    continue;
                const int32_t row = RowNumber(key.substr(prefix.size(), close - prefix.size()));
                if (row < 0)
                    continue;
                mRows.SetValue(ResultKey(0, u".Row[") + Digits(mRowCount + row) + key.substr(close), value);
            }
            // The offset moves on only after the set's entries are all stored, since every row of
            // one set must be shifted by the same amount. FetchResultSet writes a RowCount for an
            // empty set as well, which then adds 0.
            mRowCount += step.GetInt32(ResultKey(set, u".RowCount"));
        }
    }
    // Tells apart steps that answered no result set, which give a count of 0, and steps that
    // answered a set without rows, which give one set with a RowCount of 0.
    void MoveInto(KynNameValue& result)
    {
        if (!mAnswered)
        {
            result.SetInt32(u"Result.Count", 0);
            return;
        }
        for (const auto& [key, value] : mRows.GetEntries())
            result.SetValue(key, value);
        if (!mIndex.empty())
            result.SetWString(ResultKey(0, u".Index"), mIndex);
        result.SetInt32(ResultKey(0, u".RowCount"), mRowCount);
        result.SetInt32(u"Result.Count", 1);
    }

private:
    // Reads a row number out of a key, or gives -1 when the text is empty or holds anything but
    // digits.
    static int32_t RowNumber(const std::u16string& digits)
    {
        int32_t row = 0;
        for (char16_t c : digits)
        {
            // The bound is tested before the multiplication: the largest value let through is
            // 100000000, which becomes at most 1000000009 and so still fits 32 bits.
            if (c < u'0' || c > u'9' || row > 100000000)
                return -1;
            row = row * 10 + (c - u'0');
        }
        return digits.empty() ? -1 : row;
    }
    static std::u16string Digits(int32_t n)
    {
        const std::string narrow = std::to_string(n);
        return std::u16string(narrow.begin(), narrow.end());
    }

    // Keys are stored in their final "Result[0].Row[n]." form, so MoveInto can copy them
    // unchanged.
    KynNameValue mRows;
    std::u16string mIndex;
    // Rows gathered so far, which is also the number the next set's row 0 receives.
    int32_t mRowCount = 0;
    bool mAnswered = false;
};

// An insert of one row answering what it wrote ("INSERT INTO "T" ... RETURNING list") as the insert alone and
// a select of the list from the row the connection inserted last, if the insert wrote one.
bool SplitReturning(const std::u16string& text, std::u16string& insert, std::u16string& written)
{
    // INSERT INTO "T" (a) VALUES (?) RETURNING id is split into INSERT INTO "T" (a) VALUES (?) and
    // SELECT id FROM "T" WHERE rowid = last_insert_rowid() AND changes() > 0. Any other text gives
    // false and leaves both outputs as they were.
    static const std::u16string kInsert = u"INSERT INTO \"";
    static const std::u16string kReturning = u" RETURNING ";
    // The last occurrence counts, so the same word inside an earlier quoted value does not cut the
    // insert short.
    const size_t returning = text.rfind(kReturning);
    if (text.rfind(kInsert, 0) != 0 || returning == std::u16string::npos)
        return false;
    const size_t tableEnd = text.find(u'"', kInsert.size());
    if (tableEnd == std::u16string::npos)
        return false;
    // The parameter marks stay with the insert. The select is run without parameters, so the
    // RETURNING list must not contain a mark.
    insert = text.substr(0, returning);
    // The table name is copied with both its quotes: kInsert has 13 characters and ends in the
    // opening quote, so for "T" the copy starts at 12 and takes 14 - 13 + 2 = 3 characters. The
    // test of changes() is needed because last_insert_rowid() keeps the row of an earlier insert
    // when this one wrote nothing.
    written = u"SELECT " + text.substr(returning + kReturning.size()) + u" FROM " +
              text.substr(kInsert.size() - 1, tableEnd - kInsert.size() + 2) +
              u" WHERE rowid = last_insert_rowid() AND changes() > 0";
    return true;
}

bool IsWideText(SQLSMALLINT type)
{
    return type == SQL_WCHAR || type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR;
}
bool IsNarrowText(SQLSMALLINT type)
{
    return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR;
}
bool IsBinary(SQLSMALLINT type)
{
    return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

// Whether a fetched value is as long as its bytes say (text and binary) rather than its C type's size.
bool IsVariable(SQLSMALLINT cType)
{
    return cType == SQL_C_WCHAR || cType == SQL_C_CHAR || cType == SQL_C_BINARY;
}

// A value cut short by a buffer of that many bytes (the terminator included).
bool Truncated(SQLLEN indicator, size_t terminator, size_t bytes)
{
    // In a piece of 8192 bytes, wide text of 8190 bytes just fits with its terminator of 2, and
    // 8192 bytes do not. A driver that cannot tell the length counts as having cut the value.
    // Nulls must be sorted out before the call: their indicator of -1 plus 2 wraps round to 1 and
    // would pass for a value that fits.
    return indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) + terminator > bytes;
}

// Calls visit for each row number below count in the order a keyed answer lists "Row[n]." keys: ordered as
// text, where "]" sorts after every digit, so a number's longer relatives come before it (0, 10, 11, 1, 2).
template <typename Visit> void VisitBelow(uint64_t number, uint64_t count, Visit& visit)
{
    // Goes depth first through the numbers that extend this one by a digit, and visits the number
    // itself last. For number 1 and count 12 the order is 10, 11, 1.
    for (uint64_t digit = 0; digit < 10; ++digit)
    {
        const uint64_t longer = number * 10 + digit;
        // The candidates grow with the digit, so once one reaches the count the remaining ones do
        // too.
        if (longer >= count)
            break;
        VisitBelow(longer, count, visit);
    }
    visit(number);
}

// Visits each row number below count exactly once, without leading zeros. A count of 0 visits
// nothing.
template <typename Visit> void VisitInKeyOrder(uint64_t count, Visit visit)
{
    if (count == 0)
        return;
    // Row 0 is handled apart: extending 0 by the digit 0 gives 0 again, so VisitBelow would never
    // come to an end with it.
    visit(0);
    for (uint64_t first = 1; first < 10 && first < count; ++first)
        VisitBelow(first, count, visit);
}
} // namespace

// One column of a result set as its driver describes it.
struct KYNODBCSession::Column
{
    // The driver's own column number, counted from 1. It is kept because DescribeColumns passes
    // over columns it cannot describe, after which a position in the vector no longer tells the
    // number.
    SQLUSMALLINT number;
    std::u16string name;
    SQLSMALLINT type;
    // A value of this integer column has been kept beyond 32 bits (and said so).
    bool widened = false;
    // How its values are fetched; false where this client has no conversion for the type.
    bool supported = false;
    // The C type asked of the driver, which StoreCell later uses to decide how the bytes are read.
    SQLSMALLINT cType = SQL_C_DEFAULT;
    // Bytes the driver adds to end a text: 2 for wide, 1 for narrow, 0 for everything else. They
    // take up buffer space but are not counted in the indicator.
    size_t terminator = 0;
    // The size as the driver reports it. It only serves to choose a buffer size in FetchRows,
    // where values that turn out longer are read again.
    SQLULEN describedSize = 0;
};

// Storage that must stay put while a statement runs: scalars bound in place and the records of values sent
// in pieces at execution.
struct KYNODBCSession::BoundValue
{
    // The driver is given this address when a parameter is bound and reads the value only when the
    // statement runs.
    union
    {
        int8_t i8;
        uint8_t u8;
        int16_t i16;
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        uint64_t u64;
        float f;
        double d;
    } scalar = {};
    // Also read by the driver at execution: a null mark, the mark for text that ends at its
    // terminator, or the encoded length of a value sent in pieces.
    SQLLEN indicator = 0;
    // Points into the caller's parameter list and owns nothing, so that list must outlive the
    // execution.
    const uint8_t* data = nullptr;
    size_t byteCount = 0;
    bool atExecution = false;
};

KYNODBCSession::KYNODBCSession(KYNDBDialect dialect) : mDialect(std::move(dialect)) {}

// The order is fixed by ODBC: an open transaction is ended and the connection closed first, then
// the connection handle goes, and the environment it was allocated from goes last.
KYNODBCSession::~KYNODBCSession()
{
    Disconnect();
    mConnection.reset();
    mEnvironment.reset();
}

int32_t KYNODBCSession::ClassifySQLState(const std::u16string& state)
{
    // Class 08 is the standard's connection exceptions (08S01 link failure, 08003 no connection, 08006 a
    // connection that failed while in use); 57P01 and 57P02 are a server that ended the session by command
    // or by its own crash. Each leaves the session unusable, so the manager must let it go.
    if (state.size() == 5 && state.compare(0, 2, u"08") == 0)
        return kConnectionLost;
    if (state == u"57P01" || state == u"57P02")
        return kConnectionLost;
    // The driver's own query timeout, and a server that cancelled the statement at its statement timeout.
    if (state == u"HYT00" || state == u"57014")
        return kTimedOut;
    return kFailure;
}

// Boils several records down to one class. The last record with a special class wins, and an
// ordinary failure never replaces one: a timeout record followed by a general error still gives
// kTimedOut.
int32_t KYNODBCSession::ClassifyDiagnostics(const std::vector<DiagnosticRecord>& records, bool lockWaitCodes)
{
    // The embedded driver's native error is the database's own result code: busy (5) and locked (6) are a
    // wait for another connection that ran past the lock timeout the session gave it.
    constexpr int32_t kBusy = 5, kLocked = 6;
    int32_t errorClass = kFailure;
    for (const DiagnosticRecord& record : records)
    {
        int32_t recordClass = ClassifySQLState(record.state);
        // The native code is looked at only for a dialect that sets a lock wait, since the same
        // numbers mean other things to other drivers. A match overrides what the record's state
        // said.
        if (lockWaitCodes && (record.native == kBusy || record.native == kLocked))
            recordClass = kTimedOut;
        if (recordClass != kFailure)
            errorClass = recordClass;
    }
    return errorClass;
}

// Logs and classifies what the driver recorded on a handle, up to 19 records. It has to run right
// after the failed call and before the handle is released, because the next ODBC call on the same
// handle discards the records.
int32_t KYNODBCSession::ReportODBCDiagnostics(int16_t handleType, void* handle) const
{
    std::vector<DiagnosticRecord> records;
    for (SQLSMALLINT record = 1; record < 20; ++record)
    {
        // Five characters of state and the terminator.
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        // The driver is told of 255 characters, one less than there are, so the last one stays
        // zero. A longer message is logged cut short.
        SQLWCHAR message[256] = {};
        SQLSMALLINT length = 0;
        if (!OdbcHandle::Succeeded(
                SQLGetDiagRecW(handleType, handle, record, state, &native, message, 255, &length)))
            break;
        const char16_t* stateText = reinterpret_cast<const char16_t*>(state);
        GetKynLogger().LogF(4, u"[%s][%d] %s\n", stateText, static_cast<int>(native),
                            reinterpret_cast<const char16_t*>(message));
        records.push_back({stateText, static_cast<int32_t>(native)});
    }
    // A dialect with a lock wait setting is the one whose native codes are read as busy and
    // locked.
    return ClassifyDiagnostics(records, !mDialect.lockWaitKey.empty());
}

// The connection text as the narrow driver reads it, in UTF-8. Callers hand over paths decoded from UTF-8,
// and also paths widened a byte to a character (the narrow host path as it stands); the latter are taken
// back byte for byte, as the driver manager used to take every character.
std::string KYNODBCSession::NarrowConnectionText(const std::u16string& text)
{
    // Characters up to 0xFF may be bytes in disguise, and decoding them as UTF-8 settles it.
    // U+00C3 U+00A9 gives the bytes C3 A9, which decode without a replacement character and are
    // passed on as they are. A lone U+00E9 gives the byte E9, which is not valid UTF-8, so the
    // text is encoded instead and becomes C3 A9.
    const bool widenedBytes = std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
    if (widenedBytes)
    {
        std::string low = WStringToString(text);
        if (UTF8ToWString(low).find(u'\uFFFD') == std::u16string::npos)
            return low;
    }
    return WStringToUTF8(text);
}

bool KYNODBCSession::Connect(const std::u16string& server, const std::u16string& database,
                             const std::u16string& user, const std::u16string& password, int32_t loginTimeout,
                             int32_t queryTimeout)
{
    KYNDBSession::Connect(server, database, user, password, loginTimeout, queryTimeout);
    // The environment is made by the first Connect and kept across reconnects.
    if (!mEnvironment)
    {
        auto env = std::make_unique<OdbcHandle>(SQL_HANDLE_ENV);
        if (!env->Allocate(SQL_NULL_HANDLE))
            return false;
        // ODBC demands the version before a connection handle can be allocated from the
        // environment. The environment is stored only after this has worked, so a failure here
        // lets the next Connect start afresh.
        if (!OdbcHandle::Succeeded(SQLSetEnvAttr(env->Get(), SQL_ATTR_ODBC_VERSION,
                                                 reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
            return false;
        mEnvironment = std::move(env);
    }
    // A connection from an earlier Connect is rolled back and closed before a new one is tried, so
    // a failed attempt leaves the session unconnected.
    Disconnect();
    auto dbc = std::make_unique<OdbcHandle>(SQL_HANDLE_DBC);
    if (!dbc->Allocate(mEnvironment->Get()))
        return false;
    // ODBC passes integer attributes in the pointer argument itself. Both timeouts take the login
    // timeout and must be set before connecting; a driver that knows neither still connects, as
    // the results are not looked at.
    SQLPOINTER timeout = reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(loginTimeout));
    SQLSetConnectAttrW(dbc->Get(), SQL_ATTR_LOGIN_TIMEOUT, timeout, 0);
    SQLSetConnectAttrW(dbc->Get(), SQL_ATTR_CONNECTION_TIMEOUT, timeout, 0);

    std::u16string text = mDialect.BuildConnectionString(server, database, user, password);
    if (text.empty())
        return false;
    // The query timeout in seconds is passed on as a lock wait in milliseconds: 30 adds "=30000"
    // after the key. The product is taken in 64 bits because large timeouts would overflow 32.
    // Without a positive timeout the driver keeps its own setting.
    if (!mDialect.lockWaitKey.empty() && queryTimeout > 0)
    {
        const std::string milliseconds = std::to_string(static_cast<int64_t>(queryTimeout) * 1000);
        text += u";" + mDialect.lockWaitKey + u"=" + std::u16string(milliseconds.begin(), milliseconds.end());
    }
    if (text.size() > 2048)
    {
        // The text is built from the password among other things, so log lines about it must not
        // quote it.
        GetKynLogger().Log(u"DB connection string too long.", 4);
        return false;
    }
    SQLSMALLINT completedLength = 0;
    SQLRETURN code = SQL_ERROR;
    // Both calls hand over the same settings, but the narrow one counts its output buffer in bytes
    // and the wide one in characters. The completed text they give back is not used.
    if (mDialect.narrowConnect)
    {
        std::string narrow = NarrowConnectionText(text);
        SQLCHAR completed[4096];
        code = SQLDriverConnect(dbc->Get(), nullptr, reinterpret_cast<SQLCHAR*>(narrow.data()), SQL_NTS,
                                completed, sizeof completed, &completedLength, SQL_DRIVER_NOPROMPT);
    }
    else
    {
        SQLWCHAR completed[1024];
        code = SQLDriverConnectW(dbc->Get(), nullptr, OdbcHandle::Wide(text), SQL_NTS, completed, 1024,
                                 &completedLength, SQL_DRIVER_NOPROMPT);
    }
    if (!OdbcHandle::Succeeded(code))
    {
        // Read here because the handle that holds the records is released on return.
        ReportODBCDiagnostics(SQL_HANDLE_DBC, dbc->Get());
        return false;
    }
    // The member is set only for an established connection, which is what lets IsConnected treat a
    // null handle as not connected.
    mConnection = std::move(dbc);
    return true;
}

bool KYNODBCSession::IsConnected()
{
    if (!mEnvironment || !mConnection)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    // Drivers that cannot tell keep the connection for live.
    if (!OdbcHandle::Succeeded(
            SQLGetConnectAttrW(mConnection->Get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)))
        return true;
    return dead == SQL_CD_FALSE;
}

// Succeeds at once when there is no connection, so it can be called repeatedly.
bool KYNODBCSession::Disconnect()
{
    if (!mConnection)
        return true;
    // ODBC refuses to disconnect while a transaction is open, hence the rollback first. On a dead
    // connection it fails without effect, and the handle is released all the same.
    Rollback();
    SQLDisconnect(mConnection->Get());
    mConnection.reset();
    return true;
}

// ODBC has no call that begins a transaction: with autocommit off, the next statement opens one,
// and it lasts until EndTransaction.
bool KYNODBCSession::BeginTransaction()
{
    if (!IsConnected())
        return false;
    if (!OdbcHandle::Succeeded(SQLSetConnectAttrW(mConnection->Get(), SQL_ATTR_AUTOCOMMIT,
                                                  reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
    {
        ReportODBCDiagnostics(SQL_HANDLE_DBC, mConnection->Get());
        return false;
    }
    return true;
}

// Ends the transaction for Commit and Rollback alike. If the driver refuses, autocommit stays off,
// so a rollback can still follow a failed commit.
bool KYNODBCSession::EndTransaction(int16_t completion)
{
    if (!IsConnected())
        return false;
    SQLRETURN code = SQLEndTran(SQL_HANDLE_DBC, mConnection->Get(), completion);
    if (!OdbcHandle::Succeeded(code))
    {
        ReportODBCDiagnostics(SQL_HANDLE_DBC, mConnection->Get());
        return false;
    }
    // The transaction did end here; the driver's remarks are only logged and do not change the
    // result.
    if (code == SQL_SUCCESS_WITH_INFO)
        ReportODBCDiagnostics(SQL_HANDLE_DBC, mConnection->Get());
    // Must come after SQLEndTran: switching autocommit on while a transaction is open commits it,
    // which would turn a rollback into a commit.
    SQLSetConnectAttrW(mConnection->Get(), SQL_ATTR_AUTOCOMMIT,
                       reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return true;
}

bool KYNODBCSession::Commit()
{
    return EndTransaction(SQL_COMMIT);
}

bool KYNODBCSession::Rollback()
{
    return EndTransaction(SQL_ROLLBACK);
}

// Writes the text for a call by position. Statements pass through unchanged, while table and
// procedure names are checked first because a name cannot be bound as a parameter. An empty text
// means refused, and Start answers it with kFailure.
std::u16string KYNODBCSession::BuildStatementText(const std::u16string& text, size_t paramCount,
                                                  int32_t kind) const
{
    if (kind == kStatement)
        return text;
    if (kind == kTable)
    {
        if (!KYNDBDialect::IsSafeIdentifier(text))
        {
            GetKynLogger().LogString(u"Refused unsafe table name: " + text, 4);
            return {};
        }
        return u"SELECT * from " + mDialect.QuoteIdentifier(text);
    }
    if (!KYNDBDialect::IsSafeProcedureName(text))
    {
        GetKynLogger().LogString(u"Refused unsafe procedure name: " + text, 4);
        return {};
    }
    // Uses the ODBC escape that drivers translate into their own call syntax. Two parameters give
    // "{call P( ?, ?)}" and none give "{call P}".
    std::u16string call = u"{call " + text;
    if (paramCount > 0)
    {
        call += u"(";
        for (size_t i = 0; i < paramCount; ++i)
            call += i == 0 ? u" ?" : u", ?";
        call += u")";
    }
    call += u"}";
    if (call.size() > kMaxProcedureChars)
    {
        GetKynLogger().Log(u"Procedure call too long.", 4);
        return {};
    }
    return call;
}

// Writes a call by parameter name where the dialect wants one, and otherwise falls back to the
// form by position. Procedure s.f with @Id and @Name becomes SELECT * FROM s.f(Id => ?, Name => ?)
// with each name quoted. The marks stand in the order of the list, which is how BindParameters
// numbers them.
std::u16string KYNODBCSession::BuildStatementText(const std::u16string& text, const KYNDBParamList& params,
                                                  int32_t kind) const
{
    if (kind != kProcedure || !mDialect.namedCallParameters)
        return BuildStatementText(text, params.size(), kind);
    if (!KYNDBDialect::IsSafeProcedureName(text))
    {
        GetKynLogger().LogString(u"Refused unsafe procedure name: " + text, 4);
        return {};
    }
    // Schema and procedure are quoted separately, since quoting them together would make one name
    // with a dot in it.
    const size_t dot = text.find(u'.');
    std::u16string call =
        u"SELECT * FROM " +
        (dot == std::u16string::npos ? mDialect.QuoteIdentifier(text)
                                     : mDialect.QuoteIdentifier(text.substr(0, dot)) + u"." +
                                           mDialect.QuoteIdentifier(text.substr(dot + 1))) +
        u"(";
    for (size_t i = 0; i < params.size(); ++i)
    {
        const std::u16string& name = params[i].name;
        const std::u16string bare = !name.empty() && name[0] == u'@' ? name.substr(1) : name;
        if (!KYNDBDialect::IsSafeIdentifier(bare))
        {
            GetKynLogger().LogString(u"Refused a call of " + text + u" with an unsafe parameter name", 4);
            return {};
        }
        call += (i == 0 ? u"" : u", ") + mDialect.QuoteIdentifier(bare) + u" => ?";
    }
    call += u")";
    if (call.size() > kMaxNamedCallChars)
    {
        GetKynLogger().Log(u"Procedure call too long.", 4);
        return {};
    }
    return call;
}

// Gives the driver the addresses of all parameter values; apart from numbers kept in the slots,
// nothing is copied. Both the list and the slots must therefore stay unchanged until the statement
// has run.
bool KYNODBCSession::BindParameters(void* statement, const KYNDBParamList& params,
                                    std::vector<BoundValue>& bound)
{
    // All slots are made before the first address is taken, as growing the vector later would move
    // those the driver already knows.
    bound.assign(params.size(), BoundValue{});
    // Stays null when the dialect does not name parameters or the driver offers no descriptor;
    // parameters are then matched by position alone.
    SQLHDESC descriptor = SQL_NULL_HANDLE;
    if (mDialect.nameParameters)
        SQLGetStmtAttrW(statement, SQL_ATTR_IMP_PARAM_DESC, &descriptor, 0, nullptr);
    for (size_t i = 0; i < params.size(); ++i)
    {
        const KYNDBParam& param = params[i];
        BoundValue& slot = bound[i];
        SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
        SQLSMALLINT cType = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN columnSize = 0;
        // The default suits numbers: the value sits in the slot, and a null indicator pointer
        // tells the driver that it is not null.
        SQLPOINTER value = &slot.scalar;
        SQLLEN* indicator = nullptr;
        const KynTypedValue& v = param.value;
        switch (param.type)
        {
        case KYNDBParam::VT_BSTR:
        {
            const char16_t* text = u"";
            v.GetWideData(text);
            size_t chars = std::char_traits<char16_t>::length(text);
            // Some drivers refuse a column size of 0, so an empty text is declared with size 1
            // while its actual length remains 0.
            columnSize = chars == 0 ? 1 : chars;
            cType = SQL_C_WCHAR;
            if (chars < kShortTextChars)
            {
                sqlType = SQL_WVARCHAR;
                value = const_cast<char16_t*>(text);
                slot.indicator = SQL_NTS;
            }
            else
            {
                sqlType = SQL_WLONGVARCHAR;
                slot.atExecution = true;
                slot.data = reinterpret_cast<const uint8_t*>(text);
                slot.byteCount = chars * 2;
                // The macro packs the length into a negative number: 300 characters are 600 bytes
                // and give -600 - 100 = -700. Any change in how slot->byteCount is set must be
                // reflected here as well.
                slot.indicator = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(slot.byteCount));
                // For a value sent at execution the driver does not read this pointer but hands it
                // back from SQLParamData, where SendDataAtExecution turns it into the slot again.
                value = &slot;
            }
            indicator = &slot.indicator;
            break;
        }
        case KYNDBParam::VT_BLOB:
        case KYNDBParam::VT_ARRAY_UI1:
        {
            const void* bytes = nullptr;
            int32_t stored = 0;
            v.GetBlobData(bytes, stored);
            const size_t count = static_cast<size_t>(stored);
            slot.data = static_cast<const uint8_t*>(bytes);
            slot.byteCount = count;
            // Blobs are sent in pieces whatever their size, an empty one included.
            slot.atExecution = true;
            cType = SQL_C_BINARY;
            sqlType = SQL_LONGVARBINARY;
            columnSize = count == 0 ? 1 : count;
            slot.indicator = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(count));
            value = &slot;
            indicator = &slot.indicator;
            break;
        }
        case KYNDBParam::VT_NULL:
            // A null carries no type of its own, so it is declared as a bit, and the indicator
            // alone makes it a null.
            cType = SQL_C_BIT;
            sqlType = SQL_BIT;
            slot.indicator = SQL_NULL_DATA;
            indicator = &slot.indicator;
            value = nullptr;
            break;
        case KYNDBParam::VT_I2:
            slot.scalar.i16 = static_cast<int16_t>(v.ReadInt32());
            cType = SQL_C_SSHORT;
            sqlType = SQL_SMALLINT;
            break;
        case KYNDBParam::VT_I4:
        case KYNDBParam::VT_INT:
            slot.scalar.i32 = v.ReadInt32();
            cType = SQL_C_SLONG;
            sqlType = SQL_INTEGER;
            break;
        case KYNDBParam::VT_UI4:
            // Unsigned 32-bit values do not fit an integer column's range; bigint holds them all.
            slot.scalar.i64 = static_cast<int64_t>(v.ReadUInt32());
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            break;
        case KYNDBParam::VT_R4:
            slot.scalar.f = v.ReadFloat();
            cType = SQL_C_FLOAT;
            sqlType = SQL_REAL;
            break;
        case KYNDBParam::VT_R8:
            slot.scalar.d = v.ReadDouble();
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            break;
        case KYNDBParam::VT_BOOL:
            slot.scalar.u8 = v.ReadBool() ? 1 : 0;
            cType = SQL_C_BIT;
            sqlType = SQL_BIT;
            break;
        case KYNDBParam::VT_I1:
            slot.scalar.i8 = static_cast<int8_t>(v.ReadInt32());
            cType = SQL_C_STINYINT;
            sqlType = SQL_TINYINT;
            break;
        case KYNDBParam::VT_I8:
            slot.scalar.i64 = v.ReadInt64();
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            break;
        case KYNDBParam::VT_UI8:
            // The same 64 bits as a signed bigint: the column type every driver has.
            slot.scalar.u64 = v.ReadUInt64();
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            break;
        default:
            // Fails the whole call before anything has been executed.
            GetKynLogger().LogF(4, u"Unsupported parameter type: %d", static_cast<int>(param.type));
            return false;
        }
        SQLRETURN code = SQLBindParameter(statement, number, SQL_PARAM_INPUT, cType, sqlType, columnSize, 0,
                                          value, 0, indicator);
        if (!OdbcHandle::Succeeded(code))
        {
            ReportODBCDiagnostics(SQL_HANDLE_STMT, statement);
            return false;
        }
        if (descriptor != SQL_NULL_HANDLE &&
            !OdbcHandle::Succeeded(
                SQLSetDescFieldW(descriptor, number, SQL_DESC_NAME, OdbcHandle::Wide(param.name), SQL_NTS)))
        {
            ReportODBCDiagnostics(SQL_HANDLE_DESC, descriptor);
            return false;
        }
    }
    return true;
}

// Plays the driver's question and answer for values bound for sending at execution. The code
// passed in is replaced by the driver's latest answer, so that after the loop it holds the outcome
// of the statement itself.
bool KYNODBCSession::SendDataAtExecution(void* statement, int16_t& code)
{
    while (code == SQL_NEED_DATA)
    {
        SQLPOINTER token = nullptr;
        // Each call ends the value sent before it and names the next one wanted. Once none is
        // left, this same call executes the statement.
        code = SQLParamData(statement, &token);
        if (code != SQL_NEED_DATA)
            break;
        const BoundValue* slot = static_cast<const BoundValue*>(token);
        size_t sent = 0;
        // The body runs once even for a value without bytes, because the driver expects a
        // SQLPutData for every value it asks for.
        do
        {
            // 20000 bytes go out as 8192, 8192 and 3616.
            size_t piece = std::min(kPieceBytes, slot->byteCount - sent);
            if (!OdbcHandle::Succeeded(SQLPutData(statement, const_cast<uint8_t*>(slot->data + sent),
                                                  static_cast<SQLLEN>(piece))))
            {
                ReportODBCDiagnostics(SQL_HANDLE_STMT, statement);
                break;
            }
            sent += piece;
        } while (sent < slot->byteCount);
    }
    return OdbcHandle::Succeeded(code);
}

// Takes a request as far as an executed statement whose results can be read. Statement and slots
// belong to the caller, which keeps them alive while it reads. A null answer means that the caller
// wants no keyed values.
int32_t KYNODBCSession::Start(const std::u16string& text, const KYNDBParamList& params, int32_t kind,
                              OdbcHandle& statement, std::vector<BoundValue>& bound, KynNameValue* answer)
{
    if (!IsConnected())
        return kConnectionLost;
    // Where the dialect cannot call procedures, the text is looked up by the procedure's name
    // instead. Either way an empty text means that there is nothing that may be run.
    const std::u16string statementText = kind == kProcedure && !mDialect.callProcedures
                                             ? mDialect.NamedStatementText(text, params)
                                             : BuildStatementText(text, params, kind);
    if (statementText.empty())
        return kFailure;
    if (!statement.Allocate(mConnection->Get()))
    {
        ReportODBCDiagnostics(SQL_HANDLE_DBC, mConnection->Get());
        return kFailure;
    }
    SQLSetStmtAttrW(statement.Get(), SQL_ATTR_QUERY_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(mQueryTimeout)), 0);
    // Set before the first step that can fail in the driver, so an answer that is never completed
    // reads as failed. Execute sets it to true once all sets have been read.
    if (answer != nullptr)
        answer->SetBool(u"ADO.Result", false);
    if (!BindParameters(statement.Get(), params, bound))
        return kFailure;
    int16_t code = SQLExecDirectW(statement.Get(), OdbcHandle::Wide(statementText), SQL_NTS);
    // A searched update or delete that matched no row answers "no data": it ran, and changed nothing.
    bool ran = code == SQL_NEED_DATA ? SendDataAtExecution(statement.Get(), code)
                                     : code == SQL_NO_DATA || OdbcHandle::Succeeded(code);
    if (!ran)
        return ReportODBCDiagnostics(SQL_HANDLE_STMT, statement.Get());
    return kSuccess;
}

// Fills the keyed answer. "ADO.Result" and "Result.Count" are written last, after every result set
// has arrived, so a count is never given for part of an answer.
int32_t KYNODBCSession::Execute(const std::u16string& text, const KYNDBParamList& params,
                                KynNameValue& result, int32_t kind)
{
    if (kind == kProcedure && !mDialect.callProcedures && mDialect.HasNamedProcedure(text))
        return ExecuteNamedProcedure(text, params, result);
    int32_t n = 0;
    const int32_t code = RunResultSets(text, params, kind, result, n);
    if (code != kSuccess)
        return code;
    result.SetBool(u"ADO.Result", true);
    result.SetInt32(u"Result.Count", n);
    return kSuccess;
}

// Runs one statement and stores its result sets from number n on, leaving n at the next free
// number. Two runs into the same answer therefore continue the numbering, which
// ExecuteNamedProcedure uses for an insert and the select that reads it back.
int32_t KYNODBCSession::RunResultSets(const std::u16string& text, const KYNDBParamList& params, int32_t kind,
                                      KynNameValue& result, int32_t& n)
{
    OdbcHandle statement(SQL_HANDLE_STMT);
    std::vector<BoundValue> bound;
    const int32_t started = Start(text, params, kind, statement, bound, &result);
    if (started != kSuccess)
        return started;
    const int32_t first = n;
    // Takes back what this run stored, the half-read set n included, and leaves sets of earlier
    // runs alone. If the run began at 1 and fails in set 2, the keys under "Result[1]." and
    // "Result[2]." go and n is 1 again.
    const auto dropOwn = [&](int32_t errorClass)
    {
        for (int32_t i = first; i <= n; ++i)
            result.RemovePrefix(ResultKey(i, u"."));
        n = first;
        return errorClass;
    };
    for (;;)
    {
        bool counted = false;
        int32_t fetched = FetchResultSet(statement.Get(), result, n, counted);
        if (fetched != kSuccess)
            return dropOwn(fetched);
        // Statements without a result set use up no number, so the numbering has no gaps.
        if (counted)
            ++n;
        // Errors of later statements in the same text show up only here, so the loop has to go on
        // until the driver says there is no more.
        SQLRETURN more = SQLMoreResults(statement.Get());
        if (more == SQL_NO_DATA)
            break;
        if (!OdbcHandle::Succeeded(more))
        {
            int32_t errorClass = ReportODBCDiagnostics(SQL_HANDLE_STMT, statement.Get());
            GetKynLogger().LogF(4, u"DB statement failed after %d result sets", static_cast<int>(n - first));
            return dropOwn(errorClass);
        }
    }
    return kSuccess;
}

// Runs the steps of a named procedure so that they take effect together or not at all, and gives
// their rows as one result set. A name or parameters for which the dialect finds no steps are a
// failure.
int32_t KYNODBCSession::ExecuteNamedProcedure(const std::u16string& procedure, const KYNDBParamList& params,
                                              KynNameValue& result)
{
    result.SetBool(u"ADO.Result", false);
    const std::vector<KYNDBDialect::BoundStep> steps = mDialect.NamedProcedureSteps(procedure, params);
    if (steps.empty())
        return kFailure;
    KynNameValue unused;
    int32_t none = 0;
    // A savepoint works both inside a transaction the caller has opened and without one, where it
    // opens its own; BeginTransaction could not be nested like that.
    int32_t code = RunResultSets(u"SAVEPOINT kyn_procedure", {}, kStatement, unused, none);
    if (code != kSuccess)
        return code;
    // The rows of every step that answers some are one result set, as a server's function answers them: an
    // insert's new id and an edit's id come from different steps, and a caller reads whichever ran.
    ProcedureAnswer answer;
    for (const auto& [text, bound] : steps)
    {
        // Each step gets an answer of its own with sets counted from 0, which is the numbering
        // Append expects.
        KynNameValue stepResult;
        int32_t sets = 0;
        std::u16string insert, written;
        if (SplitReturning(text, insert, written))
        {
            // The embedded driver answers no rows for an insert's RETURNING: the row this connection wrote
            // last is read back by its row number (nothing when the insert wrote none).
            code = RunResultSets(insert, bound, kStatement, stepResult, sets);
            if (code == kSuccess)
                code = RunResultSets(written, {}, kStatement, stepResult, sets);
        }
        else
        {
            code = RunResultSets(text, bound, kStatement, stepResult, sets);
        }
        if (code != kSuccess)
            break;
        answer.Append(stepResult, sets);
    }
    if (code != kSuccess)
    {
        // On a lost connection there is no savepoint left to go back to.
        if (code != kConnectionLost)
        {
            // Rolling back to a savepoint undoes the work but keeps the savepoint itself, so it
            // must be released as well. The outcome of both is ignored, and the caller receives
            // the error of the step that failed.
            RunResultSets(u"ROLLBACK TO kyn_procedure", {}, kStatement, unused, none);
            RunResultSets(u"RELEASE kyn_procedure", {}, kStatement, unused, none);
        }
        GetKynLogger().LogString(u"DB procedure failed; its earlier steps were undone: " + procedure, 4);
        result.SetBool(u"ADO.Result", false);
        return code;
    }
    // Comes before the rows are handed over: if the release fails, the caller gets the error and
    // no rows.
    code = RunResultSets(u"RELEASE kyn_procedure", {}, kStatement, unused, none);
    if (code != kSuccess)
        return code;
    answer.MoveInto(result);
    result.SetBool(u"ADO.Result", true);
    return kSuccess;
}

// Chooses for each column how its values will be fetched. A column the driver fails to describe is
// left out of the list altogether, whereas one of an unknown type stays in it as unsupported and
// is logged for each row.
std::vector<KYNODBCSession::Column> KYNODBCSession::DescribeColumns(void* statement, int16_t count) const
{
    std::vector<Column> columns;
    for (SQLUSMALLINT i = 1; i <= count; ++i)
    {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!OdbcHandle::Succeeded(
                SQLDescribeColW(statement, i, name, 256, &nameLength, &type, &size, &digits, &nullable)))
            continue;
        Column column{i, reinterpret_cast<const char16_t*>(name), type};
        // Taken back at the end of the chain for types without a conversion, such as SQL_DECIMAL
        // or SQL_TYPE_DATE.
        column.supported = true;
        // This test must come before the one for narrow text, or a dialect that wants narrow text
        // fetched as wide would not get it.
        if (IsWideText(type) || (mDialect.narrowTextAsWide && IsNarrowText(type)))
            column.cType = SQL_C_WCHAR, column.terminator = 2;
        else if (IsNarrowText(type))
            column.cType = SQL_C_CHAR, column.terminator = 1;
        else if (IsBinary(type) || type == SQL_GUID)
            column.cType = SQL_C_BINARY;
        // Integers are fetched in 64 bits: a driver may describe a 64-bit column (SQLite's INTEGER) as a
        // 32-bit one, and a 32-bit fetch would keep only the low bits of a larger value.
        else if (type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT)
            column.cType = SQL_C_SBIGINT;
        else if (type == SQL_BIT)
            column.cType = SQL_C_BIT;
        else if (type == SQL_REAL)
            column.cType = SQL_C_FLOAT;
        else if (type == SQL_FLOAT || type == SQL_DOUBLE)
            column.cType = SQL_C_DOUBLE;
        else if (type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP)
            column.cType = SQL_C_TYPE_TIMESTAMP;
        else
            column.supported = false;
        column.describedSize = size;
        columns.push_back(std::move(column));
    }
    return columns;
}

// The key names the row as well as the column, so a log line points at one particular cell.
void KYNODBCSession::LogUnsupported(const Column& column, const std::u16string& key)
{
    GetKynLogger().LogF(4, u"Unsupported DB type: %d for column: %s", static_cast<int>(column.type),
                        key.c_str());
}

// Reads one value of the current row whatever its length. Text and binary are collected in value,
// a fixed-size value stays in piece, which must hold kPieceBytes, and a null sets isNull. Wide
// text of 5000 characters is 10000 bytes: the first call delivers 8190 and a terminator, the
// second the remaining 1810.
bool KYNODBCSession::ReadWhole(void* statement, const Column& column, uint8_t* piece,
                               std::vector<uint8_t>& value, bool& isNull)
{
    // The vector is shared between cells, so bytes of the previous one have to go first.
    value.clear();
    isNull = false;
    for (;;)
    {
        SQLLEN indicator = 0;
        const SQLRETURN code =
            SQLGetData(statement, column.number, column.cType, piece, kPieceBytes, &indicator);
        // The driver has already handed out everything in the earlier pieces.
        if (code == SQL_NO_DATA)
            return true;
        if (!OdbcHandle::Succeeded(code))
            return false;
        if (indicator == SQL_NULL_DATA)
        {
            isNull = true;
            return true;
        }
        if (code == SQL_SUCCESS_WITH_INFO && Truncated(indicator, column.terminator, kPieceBytes))
        {
            // A cut piece is full but for the terminator the driver puts at its end, which must
            // not get into the middle of the value.
            value.insert(value.end(), piece, piece + kPieceBytes - column.terminator);
            continue;
        }
        // A fixed-size value stays in the piece it was read into.
        if (IsVariable(column.cType))
            value.insert(value.end(), piece, piece + std::min(static_cast<size_t>(indicator), kPieceBytes));
        return true;
    }
}

// Converts fetched bytes to a typed value. For text and binary, size is the length of the value;
// for the other types it is only the room in the buffer, and the C type decides how much is read.
// Numbers are copied out with memcpy because the byte buffer need not be aligned for them.
void KYNODBCSession::StoreCell(KynTypedValue& out, Column& column, const uint8_t* data, size_t size)
{
    if (column.cType == SQL_C_WCHAR)
    {
        std::u16string text(size / 2, u'\0');
        // An empty cell comes without bytes.
        if (!text.empty())
            std::memcpy(text.data(), data, text.size() * 2);
        // Ends the text at its first zero, so that a terminator counted in the length does not
        // become part of the string.
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        out.SetWString(std::move(text));
    }
    else if (column.cType == SQL_C_CHAR || column.type == SQL_GUID)
    {
        std::string text(reinterpret_cast<const char*>(data), size);
        text.resize(std::strlen(text.c_str()));
        out.SetString(text);
    }
    else if (column.cType == SQL_C_BINARY)
        out.SetBlob(data, size);
    else if (column.cType == SQL_C_SBIGINT)
    {
        int64_t v = 0;
        std::memcpy(&v, data, sizeof(v));
        // A bigint column gives 64-bit values even for small numbers, so its readers see one type
        // throughout. For narrower columns the value decides: 5 becomes a 32-bit value and
        // 3000000000 a 64-bit one.
        if (column.type == SQL_BIGINT)
        {
            out.SetInt64(v);
        }
        else if (v >= INT32_MIN && v <= INT32_MAX)
        {
            // A value of a 32-bit column keeps the 32-bit type its readers expect.
            out.SetInt32(static_cast<int32_t>(v));
        }
        else
        {
            // Logged once per column and result set, since the column descriptions are made anew
            // for each set.
            if (!column.widened)
                GetKynLogger().LogF(3, u"DB column %s holds integers beyond 32 bits; kept as 64-bit values",
                                    column.name.c_str());
            column.widened = true;
            out.SetInt64(v);
        }
    }
    else if (column.cType == SQL_C_BIT)
        out.SetBool(data[0] != 0);
    else if (column.cType == SQL_C_FLOAT)
    {
        float v = 0;
        std::memcpy(&v, data, sizeof(v));
        out.SetFloat(v);
    }
    else if (column.cType == SQL_C_DOUBLE)
    {
        double v = 0;
        std::memcpy(&v, data, sizeof(v));
        out.SetDouble(v);
    }
    else
    {
        // Timestamps are the only C type DescribeColumns assigns that is left at this point.
        SQL_TIMESTAMP_STRUCT ts = {};
        std::memcpy(&ts, data, sizeof(ts));
        // Seconds since 1970-01-01 of the date and time as stored: no time zone is applied and
        // fractions are dropped. 1970-01-02 00:01:00 gives 86400 + 60 = 86460.
        int64_t seconds =
            DaysFromCivil(ts.year, ts.month, ts.day) * 86400 + ts.hour * 3600 + ts.minute * 60 + ts.second;
        out.SetInt64(seconds);
    }
}

// The row count and set number serve the log only; the returned class is what callers act on,
// giving up the whole statement.
int32_t KYNODBCSession::FailedFetch(void* statement, uint32_t rowsRead, int32_t n) const
{
    int32_t errorClass = ReportODBCDiagnostics(SQL_HANDLE_STMT, statement);
    GetKynLogger().LogF(4, u"DB fetch failed after %u rows of result set %d; the statement failed",
                        static_cast<unsigned>(rowsRead), static_cast<int>(n));
    return errorClass;
}

// Reads the current result set into keys under "Result[n].". The flag counted tells the caller
// whether there was a set at all, since an insert succeeds without one.
int32_t KYNODBCSession::FetchResultSet(void* statement, KynNameValue& result, int32_t n, bool& counted)
{
    counted = false;
    SQLSMALLINT count = 0;
    // A statement without a result set (an insert, an update) has nothing to fetch and is not counted.
    if (!OdbcHandle::Succeeded(SQLNumResultCols(statement, &count)) || count <= 0)
        return kSuccess;
    // The first row is fetched before the columns are described, so a set without rows gets a
    // RowCount of 0 and no Index.
    SQLRETURN code = SQLFetch(statement);
    if (code == SQL_NO_DATA)
    {
        result.SetInt32(ResultKey(n, u".RowCount"), 0);
        counted = true;
        return kSuccess;
    }
    if (!OdbcHandle::Succeeded(code))
        return FailedFetch(statement, 0, n);

    std::vector<Column> columns = DescribeColumns(statement, count);
    // The first column is taken as the key column, and its name is passed on for readers that file
    // rows by it.
    if (!columns.empty())
        result.SetWString(ResultKey(n, u".Index"), columns[0].name);

    std::vector<uint8_t> value;
    uint8_t piece[kPieceBytes];
    uint32_t row = 0;
    do
    {
        std::string rowPrefix = ".Row[" + std::to_string(row) + "].";
        // Values are fetched in ascending column order, which many drivers require of SQLGetData.
        for (Column& column : columns)
        {
            // Gives keys such as "Result[0].Row[3].Name".
            std::u16string key =
                ResultKey(n, std::u16string(rowPrefix.begin(), rowPrefix.end()).c_str()) + column.name;
            if (!column.supported)
            {
                LogUnsupported(column, key);
                continue;
            }
            bool isNull = false;
            if (!ReadWhole(statement, column, piece, value, isNull))
                return FailedFetch(statement, row, n);
            if (isNull)
            {
                // A null gets a key with an empty value, whereas an unsupported column gets no key
                // at all.
                result.SetNone(key);
                continue;
            }
            KynTypedValue cell;
            if (IsVariable(column.cType))
                StoreCell(cell, column, value.data(), value.size());
            else
                StoreCell(cell, column, piece, kPieceBytes);
            result.SetValue(key, cell);
        }
        ++row;
        code = SQLFetch(statement);
    } while (OdbcHandle::Succeeded(code));
    // The loop also ends on an error, and rows read before it do not make a valid answer.
    // RunResultSets then removes their keys.
    if (code != SQL_NO_DATA)
        return FailedFetch(statement, row, n);
    // Written last, so a set that has a RowCount was read to its end.
    result.SetInt32(ResultKey(n, u".RowCount"), static_cast<int32_t>(row));
    counted = true;
    return kSuccess;
}

// Reads a table or select straight into filed rows without building a keyed answer in between.
// Nothing is filed until the statement has been read through without an error, so a failure leaves
// result as it was.
int32_t KYNODBCSession::ExecuteRows(const std::u16string& text, const KYNDBParamList& params, int32_t kind,
                                    const std::u16string& table, TMapMappedObjects& result, int32_t& rows)
{
    // A procedure may answer several result sets, which only the keyed answer lists as callers know them.
    if (kind == kProcedure)
        return KYNDBSession::ExecuteRows(text, params, kind, table, result, rows);
    rows = 0;
    OdbcHandle statement(SQL_HANDLE_STMT);
    std::vector<BoundValue> bound;
    const int32_t started = Start(text, params, kind, statement, bound, nullptr);
    if (started != kSuccess)
        return started;
    RowSet set;
    const int32_t fetched = FetchRows(statement.Get(), set);
    if (fetched != kSuccess)
        return fetched;
    // The rows are already in memory, but the driver may still report an error of the statement
    // here, so the remaining results are gone through as well.
    for (;;)
    {
        const SQLRETURN more = SQLMoreResults(statement.Get());
        if (more == SQL_NO_DATA)
            break;
        if (!OdbcHandle::Succeeded(more))
        {
            const int32_t errorClass = ReportODBCDiagnostics(SQL_HANDLE_STMT, statement.Get());
            GetKynLogger().LogF(4, u"DB statement failed after %d result sets", set.counted ? 1 : 0);
            return errorClass;
        }
        SQLSMALLINT count = 0;
        // A table or select statement has one result set; counts of changed rows that a driver adds are not
        // sets of rows.
        if (OdbcHandle::Succeeded(SQLNumResultCols(statement.Get(), &count)) && count > 0)
            GetKynLogger().Log(u"DB statement answered a further result set; its rows are not read", 4);
    }
    KYNDBRowFiler filer(table, result);
    // The value 0 stands as the key of every row when the key column is not among the filed
    // columns.
    KynNamedValue key(set.keyName, int32_t(0));
    // Rows without a single column are one empty row, as the keyed answer gives them: it lists no row key
    // at all then.
    if (!set.anyColumn && !set.rows.empty())
    {
        filer.File(key, THashColumnValues());
        rows = filer.GetCount();
        return kSuccess;
    }
    // Files the rows in the order in which the keys of a keyed answer sort, not in the order
    // fetched: with 12 rows that is 0, 10, 11, 1, 2 and so on. Each row is visited once, which is
    // why its contents can be moved out.
    VisitInKeyOrder(set.rows.size(),
                    [&](uint64_t r)
                    {
                        RowSet::Row& row = set.rows[r];
                        if (set.keyInRows)
                            key.value = std::move(row.key);
                        filer.File(key, std::move(row.columns));
                    });
    rows = filer.GetCount();
    return kSuccess;
}

// Reads the current result set into memory, through bound buffers and in blocks of rows where the
// driver allows it, otherwise value by value. A statement without a result set succeeds and leaves
// the set uncounted and empty.
int32_t KYNODBCSession::FetchRows(void* statement, RowSet& set)
{
    SQLSMALLINT count = 0;
    if (!OdbcHandle::Succeeded(SQLNumResultCols(statement, &count)) || count <= 0)
        return kSuccess;
    set.counted = true;
    std::vector<Column> columns = DescribeColumns(statement, count);
    if (!columns.empty())
        set.keyName = columns[0].name;

    // The columns of each row as the keyed answer files them: its keys in order, a name cut at its first
    // blank (and after 255 characters) and the last value under a name kept; names that come out empty are
    // passed over.
    std::map<std::u16string, size_t> lastOfName;
    // Of columns with the same full name, the last one wins. Unsupported columns are left out and
    // so cannot hide an earlier one that can be read.
    for (size_t i = 0; i < columns.size(); ++i)
    {
        if (columns[i].supported)
            lastOfName[columns[i].name] = i;
    }
    struct Placed
    {
        std::u16string name;
        size_t column;
    };
    // Cutting names can make two of them equal: "Name A" and "Name B" both become "Name", and the
    // later in sorted order, "Name B", supplies the value.
    std::vector<Placed> placed;
    for (const auto& [fullName, column] : lastOfName)
    {
        std::u16string name;
        if (!KYNDBQueryBuilder::RowColumnName(fullName, name))
            continue;
        auto same =
            std::find_if(placed.begin(), placed.end(), [&name](const Placed& p) { return p.name == name; });
        if (same == placed.end())
            placed.push_back({std::move(name), column});
        else
            same->column = column;
    }
    // The number of columns stands for "no key column". The search compares cut names, so a first
    // column with a blank in its name is not found under its full name and the rows carry no key
    // of their own.
    size_t keyColumn = columns.size();
    for (const Placed& p : placed)
    {
        if (p.name == set.keyName)
            keyColumn = p.column;
    }
    set.keyInRows = keyColumn < columns.size();
    set.anyColumn = !placed.empty();

    // Bound columns let the driver fill whole rows (and whole blocks of rows where it can still answer a
    // value cut short by its buffer); without them every value is asked for on its own.
    SQLUINTEGER extensions = 0;
    // If the driver does not answer, the flags stay 0 and nothing is bound.
    SQLGetInfoW(mConnection->Get(), SQL_GETDATA_EXTENSIONS, &extensions, sizeof(extensions), nullptr);
    // Both abilities are needed to read a cut value again: SQLGetData has to work on a bound
    // column, and on one that others follow.
    bool bind = (extensions & SQL_GD_BOUND) != 0 && (extensions & SQL_GD_ANY_COLUMN) != 0;
    bool anyVariable = false;
    for (const Column& column : columns)
        anyVariable |= column.supported && IsVariable(column.cType);
    // Fixed-size values always fit their buffers and are never asked for again, so sets made up of
    // them can come in blocks from any driver that binds. With text or binary columns the driver
    // must also allow SQLGetData inside a block.
    SQLULEN blockRows = !bind ? 1 : (!anyVariable || (extensions & SQL_GD_BLOCK) != 0) ? kBlockRows : 1;

    struct Buffer
    {
        // The room for one value; data holds blockRows such slots in a row, and indicators one
        // length for each.
        size_t bytes = 0;
        std::vector<uint8_t> data;
        std::vector<SQLLEN> indicators;
    };
    std::vector<Buffer> buffers(columns.size());
    // The statement outlives this read: it must not keep pointers into the buffers.
    struct Unbind
    {
        // Declared after the buffers, so its destructor runs before they are freed on each way out
        // of the method. Setting the array size back to 1 matters too, as ExecuteRows goes on
        // using the statement.
        void* statement;
        ~Unbind()
        {
            SQLFreeStmt(statement, SQL_UNBIND);
            SQLSetStmtAttrW(statement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
            SQLSetStmtAttrW(statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            SQLSetStmtAttrW(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        }
    } unbind{statement};
    for (size_t i = 0; bind && i < columns.size(); ++i)
    {
        const Column& column = columns[i];
        if (!column.supported)
            continue;
        Buffer& buffer = buffers[i];
        // Text gets room for the described length and a terminator: 50 wide characters take (50 +
        // 1) * 2 = 102 bytes. Very long columns are held to kBoundTextChars, and a described size
        // of 0 counts as 1; values that do not fit are read again whole.
        if (column.cType == SQL_C_WCHAR || column.cType == SQL_C_CHAR)
            buffer.bytes =
                (std::clamp<SQLULEN>(column.describedSize, 1, kBoundTextChars) + 1) * column.terminator;
        else if (column.cType == SQL_C_BINARY)
            buffer.bytes = std::clamp<SQLULEN>(column.describedSize, 16, kBoundTextChars);
        else if (column.cType == SQL_C_BIT)
            buffer.bytes = 1;
        else if (column.cType == SQL_C_FLOAT)
            buffer.bytes = 4;
        else if (column.cType == SQL_C_TYPE_TIMESTAMP)
            buffer.bytes = sizeof(SQL_TIMESTAMP_STRUCT);
        else
            buffer.bytes = 8;
        buffer.data.resize(buffer.bytes * blockRows);
        buffer.indicators.resize(blockRows);
        // A driver that refuses a binding is asked for each value instead.
        if (!OdbcHandle::Succeeded(SQLBindCol(statement, column.number, column.cType, buffer.data.data(),
                                              static_cast<SQLLEN>(buffer.bytes), buffer.indicators.data())))
        {
            // One refusal drops the bindings made so far as well, so that all columns are read the
            // same way. With bind false, the loop ends too.
            SQLFreeStmt(statement, SQL_UNBIND);
            bind = false;
            blockRows = 1;
        }
    }
    // The driver writes the number of rows into this variable on each fetch, and the state of each
    // row into the vector below, so both must stay where they are until the last fetch.
    SQLULEN fetchedRows = 0;
    std::vector<SQLUSMALLINT> statuses(blockRows, SQL_ROW_SUCCESS);
    if (blockRows > 1 &&
        (!OdbcHandle::Succeeded(SQLSetStmtAttrW(statement, SQL_ATTR_ROW_STATUS_PTR, statuses.data(), 0)) ||
         !OdbcHandle::Succeeded(SQLSetStmtAttrW(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetchedRows, 0)) ||
         !OdbcHandle::Succeeded(SQLSetStmtAttrW(statement, SQL_ATTR_ROW_ARRAY_SIZE,
                                                reinterpret_cast<SQLPOINTER>(blockRows), 0))))
        return FailedFetch(statement, 0, 0);

    std::vector<uint8_t> value;
    uint8_t piece[kPieceBytes];
    // The value of one column in row r of the block, converted as the keyed answer's rows convert it; false
    // when the driver fails to answer a value.
    const auto read = [&](size_t c, SQLULEN r, KynTypedValue& out) -> bool
    {
        Column& column = columns[c];
        // The cells are reused from row to row; without this, a null would show the value of the
        // row before.
        out.SetUnset();
        bool whole = !bind;
        const Buffer& buffer = buffers[c];
        if (bind)
        {
            const SQLLEN indicator = buffer.indicators[r];
            if (indicator == SQL_NULL_DATA)
                return true;
            // A value its buffer cut short is asked for whole; blobs are not kept in rows, so theirs are not.
            whole = IsVariable(column.cType) && Truncated(indicator, column.terminator, buffer.bytes) &&
                    (column.cType != SQL_C_BINARY || column.type == SQL_GUID);
            // SQLGetData reads from the current row, so within a block the cursor is first moved
            // to the wanted one. SQLSetPos counts from 1, hence r + 1.
            if (whole && blockRows > 1 &&
                !OdbcHandle::Succeeded(SQLSetPos(statement, static_cast<SQLSETPOSIROW>(r + 1), SQL_POSITION,
                                                 SQL_LOCK_NO_CHANGE)))
                return false;
            // A blob stays unset here, which saves reading data that the rows would not keep.
            if (!whole && column.cType == SQL_C_BINARY && column.type != SQL_GUID)
                return true;
            if (!whole)
                StoreCell(out, column, buffer.data.data() + r * buffer.bytes,
                          IsVariable(column.cType) ? std::min(static_cast<size_t>(indicator), buffer.bytes)
                                                   : buffer.bytes);
        }
        if (whole)
        {
            bool isNull = false;
            if (!ReadWhole(statement, column, piece, value, isNull))
                return false;
            if (!isNull)
                StoreCell(out, column, IsVariable(column.cType) ? value.data() : piece,
                          IsVariable(column.cType) ? value.size() : kPieceBytes);
        }
        KYNDBQueryBuilder::ConvertCell(out);
        return true;
    };

    // Holds one row at a time until its values are moved into the set.
    std::vector<KynTypedValue> cells(columns.size());
    uint32_t row = 0;
    for (;;)
    {
        const SQLRETURN code = SQLFetch(statement);
        if (code == SQL_NO_DATA)
            break;
        if (!OdbcHandle::Succeeded(code))
            return FailedFetch(statement, row, 0);
        // The last block may be short: 250 rows in blocks of 100 end with a fetch of 50, and slots
        // beyond that still hold old data.
        const SQLULEN block = blockRows > 1 ? fetchedRows : 1;
        for (SQLULEN r = 0; r < block; ++r, ++row)
        {
            // An error in a single row does not make the fetch of its block fail, so each row's
            // status has to be checked.
            if (blockRows > 1 && statuses[r] != SQL_ROW_SUCCESS && statuses[r] != SQL_ROW_SUCCESS_WITH_INFO)
                return FailedFetch(statement, row, 0);
            // Every value in column order, as the keyed answer reads them (values no row keeps too).
            for (size_t c = 0; c < columns.size(); ++c)
            {
                if (!columns[c].supported)
                {
                    const std::string prefix = "Result[0].Row[" + std::to_string(row) + "].";
                    LogUnsupported(columns[c],
                                   std::u16string(prefix.begin(), prefix.end()) + columns[c].name);
                }
                else if (!read(c, r, cells[c]))
                {
                    return FailedFetch(statement, row, 0);
                }
            }
            RowSet::Row& out = set.rows.emplace_back();
            // Copied, not moved, because the key column is also one of the placed columns moved
            // out just below. A column is placed at most once, so no cell is moved twice.
            if (keyColumn < columns.size())
                out.key = cells[keyColumn];
            for (const Placed& p : placed)
                out.columns[p.name] = std::move(cells[p.column]);
        }
    }
    return kSuccess;
}
