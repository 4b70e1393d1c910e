#include "database/KYNODBCSession.h"

#include "kynutil/KynLogger.h"
#include "platform/odbc/OdbcHandle.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr size_t kPieceBytes = 8192;
constexpr size_t kShortTextChars = 256;
constexpr size_t kMaxProcedureChars = 1023;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::u16string ResultKey(int32_t n, const char16_t* rest)
{
    std::string narrow = "Result[" + std::to_string(n) + "]";
    return std::u16string(narrow.begin(), narrow.end()) + rest;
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
} // namespace

// Storage that must stay put while a statement runs: scalars bound in place and the records of values sent
// in pieces at execution.
struct KYNODBCSession::BoundValue
{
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
    SQLLEN indicator = 0;
    const uint8_t* data = nullptr;
    size_t byteCount = 0;
    bool atExecution = false;
};

KYNODBCSession::KYNODBCSession(KYNDBDialect dialect) : mDialect(std::move(dialect)) {}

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

int32_t KYNODBCSession::ReportODBCDiagnostics(int16_t handleType, void* handle)
{
    int32_t errorClass = kFailure;
    for (SQLSMALLINT record = 1; record < 20; ++record)
    {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[256] = {};
        SQLSMALLINT length = 0;
        if (!OdbcHandle::Succeeded(
                SQLGetDiagRecW(handleType, handle, record, state, &native, message, 255, &length)))
            break;
        const char16_t* stateText = reinterpret_cast<const char16_t*>(state);
        GetKynLogger().LogF(4, u"[%s][%d] %s\n", stateText, static_cast<int>(native),
                            reinterpret_cast<const char16_t*>(message));
        // A later record that says more than a plain failure overrides an earlier one.
        int32_t recordClass = ClassifySQLState(stateText);
        if (recordClass != kFailure)
            errorClass = recordClass;
    }
    return errorClass;
}

bool KYNODBCSession::Connect(const std::u16string& server, const std::u16string& database,
                             const std::u16string& user, const std::u16string& password, int32_t loginTimeout,
                             int32_t queryTimeout)
{
    KYNDBSession::Connect(server, database, user, password, loginTimeout, queryTimeout);
    if (!mEnvironment)
    {
        auto env = std::make_unique<OdbcHandle>(SQL_HANDLE_ENV);
        if (!env->Allocate(SQL_NULL_HANDLE))
            return false;
        if (!OdbcHandle::Succeeded(SQLSetEnvAttr(env->Get(), SQL_ATTR_ODBC_VERSION,
                                                 reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
            return false;
        mEnvironment = std::move(env);
    }
    Disconnect();
    auto dbc = std::make_unique<OdbcHandle>(SQL_HANDLE_DBC);
    if (!dbc->Allocate(mEnvironment->Get()))
        return false;
    SQLPOINTER timeout = reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(loginTimeout));
    SQLSetConnectAttrW(dbc->Get(), SQL_ATTR_LOGIN_TIMEOUT, timeout, 0);
    SQLSetConnectAttrW(dbc->Get(), SQL_ATTR_CONNECTION_TIMEOUT, timeout, 0);

    std::u16string text = mDialect.BuildConnectionString(server, database, user, password);
    if (text.empty())
        return false;
    if (text.size() > 2048)
    {
        GetKynLogger().Log(u"DB connection string too long.", 4);
        return false;
    }
    SQLWCHAR completed[1024];
    SQLSMALLINT completedLength = 0;
    SQLRETURN code = SQLDriverConnectW(dbc->Get(), nullptr, OdbcHandle::Wide(text), SQL_NTS, completed, 1024,
                                       &completedLength, SQL_DRIVER_NOPROMPT);
    if (!OdbcHandle::Succeeded(code))
    {
        ReportODBCDiagnostics(SQL_HANDLE_DBC, dbc->Get());
        return false;
    }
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

bool KYNODBCSession::Disconnect()
{
    if (!mConnection)
        return true;
    Rollback();
    SQLDisconnect(mConnection->Get());
    mConnection.reset();
    return true;
}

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
    if (code == SQL_SUCCESS_WITH_INFO)
        ReportODBCDiagnostics(SQL_HANDLE_DBC, mConnection->Get());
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

bool KYNODBCSession::BindParameters(void* statement, const KYNDBParamList& params,
                                    std::vector<BoundValue>& bound)
{
    bound.assign(params.size(), BoundValue{});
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
                slot.indicator = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(slot.byteCount));
                value = &slot;
            }
            indicator = &slot.indicator;
            break;
        }
        case KYNDBParam::VT_BLOB:
        case KYNDBParam::VT_ARRAY_UI1:
        {
            size_t count = 0;
            v.GetBlob(slot.data, count);
            slot.byteCount = count;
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

bool KYNODBCSession::SendDataAtExecution(void* statement, int16_t& code)
{
    while (code == SQL_NEED_DATA)
    {
        SQLPOINTER token = nullptr;
        code = SQLParamData(statement, &token);
        if (code != SQL_NEED_DATA)
            break;
        const BoundValue* slot = static_cast<const BoundValue*>(token);
        size_t sent = 0;
        do
        {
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

int32_t KYNODBCSession::Execute(const std::u16string& text, const KYNDBParamList& params,
                                KynNameValue& result, int32_t kind)
{
    if (!IsConnected())
        return kConnectionLost;
    std::u16string statementText = BuildStatementText(text, params.size(), kind);
    if (statementText.empty())
        return kFailure;
    if (kind == kProcedure && !mDialect.callProcedures)
    {
        GetKynLogger().LogString(u"Procedures are not supported by this database: " + text, 4);
        return kFailure;
    }
    OdbcHandle statement(SQL_HANDLE_STMT);
    if (!statement.Allocate(mConnection->Get()))
    {
        ReportODBCDiagnostics(SQL_HANDLE_DBC, mConnection->Get());
        return kFailure;
    }
    SQLSetStmtAttrW(statement.Get(), SQL_ATTR_QUERY_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(mQueryTimeout)), 0);
    result.SetBool(u"ADO.Result", false);
    std::vector<BoundValue> bound;
    if (!BindParameters(statement.Get(), params, bound))
        return kFailure;
    int16_t code = SQLExecDirectW(statement.Get(), OdbcHandle::Wide(statementText), SQL_NTS);
    bool ran =
        code == SQL_NEED_DATA ? SendDataAtExecution(statement.Get(), code) : OdbcHandle::Succeeded(code);
    if (!ran)
        return ReportODBCDiagnostics(SQL_HANDLE_STMT, statement.Get());
    int32_t n = 0;
    for (;;)
    {
        bool counted = false;
        int32_t fetched = FetchResultSet(statement.Get(), result, n, counted);
        if (fetched != kSuccess)
            return DropResultSets(result, n, fetched);
        if (counted)
            ++n;
        SQLRETURN more = SQLMoreResults(statement.Get());
        if (more == SQL_NO_DATA)
            break;
        if (!OdbcHandle::Succeeded(more))
        {
            int32_t errorClass = ReportODBCDiagnostics(SQL_HANDLE_STMT, statement.Get());
            GetKynLogger().LogF(4, u"DB statement failed after %d result sets", static_cast<int>(n));
            return DropResultSets(result, n, errorClass);
        }
    }
    result.SetBool(u"ADO.Result", true);
    result.SetInt32(u"Result.Count", n);
    return kSuccess;
}

int32_t KYNODBCSession::DropResultSets(KynNameValue& result, int32_t readCount, int32_t errorClass)
{
    // A statement that failed part-way answers no rows at all: rows of a set cut short, or of sets before
    // it, would pass for the statement's whole answer.
    for (int32_t i = 0; i <= readCount; ++i)
        result.RemovePrefix(ResultKey(i, u"."));
    return errorClass;
}

int32_t KYNODBCSession::FetchResultSet(void* statement, KynNameValue& result, int32_t n, bool& counted)
{
    counted = false;
    SQLSMALLINT count = 0;
    // A statement without a result set (an insert, an update) has nothing to fetch and is not counted.
    if (!OdbcHandle::Succeeded(SQLNumResultCols(statement, &count)) || count <= 0)
        return kSuccess;
    SQLRETURN code = SQLFetch(statement);
    if (code == SQL_NO_DATA)
    {
        result.SetInt32(ResultKey(n, u".RowCount"), 0);
        counted = true;
        return kSuccess;
    }
    auto failed = [&](uint32_t rowsRead)
    {
        int32_t errorClass = ReportODBCDiagnostics(SQL_HANDLE_STMT, statement);
        GetKynLogger().LogF(4, u"DB fetch failed after %u rows of result set %d; the statement failed",
                            static_cast<unsigned>(rowsRead), static_cast<int>(n));
        return errorClass;
    };
    if (!OdbcHandle::Succeeded(code))
        return failed(0);

    struct Column
    {
        SQLUSMALLINT number;
        std::u16string name;
        SQLSMALLINT type;
        // A value of this integer column has been kept beyond 32 bits (and said so).
        bool widened = false;
    };
    std::vector<Column> columns;
    for (SQLUSMALLINT i = 1; i <= count; ++i)
    {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!OdbcHandle::Succeeded(
                SQLDescribeColW(statement, i, name, 256, &nameLength, &type, &size, &digits, &nullable)))
            continue;
        columns.push_back({i, reinterpret_cast<const char16_t*>(name), type});
        if (columns.size() == 1)
            result.SetWString(ResultKey(n, u".Index"), columns[0].name);
    }

    std::vector<uint8_t> value;
    uint8_t piece[kPieceBytes];
    uint32_t row = 0;
    do
    {
        std::string rowPrefix = ".Row[" + std::to_string(row) + "].";
        for (Column& column : columns)
        {
            std::u16string key =
                ResultKey(n, std::u16string(rowPrefix.begin(), rowPrefix.end()).c_str()) + column.name;
            SQLSMALLINT cType = SQL_C_DEFAULT;
            size_t terminator = 0;
            if (IsWideText(column.type) || (mDialect.narrowTextAsWide && IsNarrowText(column.type)))
                cType = SQL_C_WCHAR, terminator = 2;
            else if (IsNarrowText(column.type))
                cType = SQL_C_CHAR, terminator = 1;
            else if (IsBinary(column.type) || column.type == SQL_GUID)
                cType = SQL_C_BINARY;
            // Integers are fetched in 64 bits: a driver may describe a 64-bit column (SQLite's INTEGER) as a
            // 32-bit one, and a 32-bit fetch would keep only the low bits of a larger value.
            else if (column.type == SQL_INTEGER || column.type == SQL_SMALLINT ||
                     column.type == SQL_TINYINT || column.type == SQL_BIGINT)
                cType = SQL_C_SBIGINT;
            else if (column.type == SQL_BIT)
                cType = SQL_C_BIT;
            else if (column.type == SQL_REAL)
                cType = SQL_C_FLOAT;
            else if (column.type == SQL_FLOAT || column.type == SQL_DOUBLE)
                cType = SQL_C_DOUBLE;
            else if (column.type == SQL_TYPE_TIMESTAMP || column.type == SQL_TIMESTAMP)
                cType = SQL_C_TYPE_TIMESTAMP;
            else
            {
                GetKynLogger().LogF(4, u"Unsupported DB type: %d for column: %s",
                                    static_cast<int>(column.type), key.c_str());
                continue;
            }
            value.clear();
            SQLLEN indicator = 0;
            bool isNull = false;
            for (;;)
            {
                code = SQLGetData(statement, column.number, cType, piece, sizeof(piece), &indicator);
                if (code == SQL_NO_DATA)
                    break;
                if (!OdbcHandle::Succeeded(code))
                    return failed(row);
                if (indicator == SQL_NULL_DATA)
                {
                    isNull = true;
                    break;
                }
                bool truncated =
                    indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) + terminator > sizeof(piece);
                if (code == SQL_SUCCESS_WITH_INFO && truncated)
                {
                    value.insert(value.end(), piece, piece + sizeof(piece) - terminator);
                    continue;
                }
                size_t length = cType == SQL_C_WCHAR || cType == SQL_C_CHAR || cType == SQL_C_BINARY
                                    ? static_cast<size_t>(indicator)
                                    : sizeof(piece);
                value.insert(value.end(), piece, piece + std::min(length, sizeof(piece)));
                break;
            }
            if (isNull)
            {
                result.SetNone(key);
                continue;
            }
            if (cType == SQL_C_WCHAR)
            {
                std::u16string text(value.size() / 2, u'\0');
                std::memcpy(text.data(), value.data(), text.size() * 2);
                text.resize(std::char_traits<char16_t>::length(text.c_str()));
                result.SetWString(key, text);
            }
            else if (cType == SQL_C_CHAR || column.type == SQL_GUID)
            {
                std::string text(value.begin(), value.end());
                text.resize(std::strlen(text.c_str()));
                result.SetString(key, text);
            }
            else if (cType == SQL_C_BINARY)
                result.SetBlob(key, value);
            else if (cType == SQL_C_SBIGINT)
            {
                int64_t v = 0;
                std::memcpy(&v, piece, sizeof(v));
                if (column.type == SQL_BIGINT)
                {
                    result.SetInt64(key, v);
                }
                else if (v >= INT32_MIN && v <= INT32_MAX)
                {
                    // A value of a 32-bit column keeps the 32-bit type its readers expect.
                    result.SetInt32(key, static_cast<int32_t>(v));
                }
                else
                {
                    if (!column.widened)
                        GetKynLogger().LogF(
                            3, u"DB column %s holds integers beyond 32 bits; kept as 64-bit values",
                            column.name.c_str());
                    column.widened = true;
                    result.SetInt64(key, v);
                }
            }
            else if (cType == SQL_C_BIT)
                result.SetBool(key, piece[0] != 0);
            else if (cType == SQL_C_FLOAT)
            {
                float v = 0;
                std::memcpy(&v, piece, sizeof(v));
                result.SetFloat(key, v);
            }
            else if (cType == SQL_C_DOUBLE)
            {
                double v = 0;
                std::memcpy(&v, piece, sizeof(v));
                result.SetDouble(key, v);
            }
            else
            {
                SQL_TIMESTAMP_STRUCT ts = {};
                std::memcpy(&ts, piece, sizeof(ts));
                int64_t seconds = DaysFromCivil(ts.year, ts.month, ts.day) * 86400 + ts.hour * 3600 +
                                  ts.minute * 60 + ts.second;
                result.SetInt64(key, seconds);
            }
        }
        ++row;
        code = SQLFetch(statement);
    } while (OdbcHandle::Succeeded(code));
    if (code != SQL_NO_DATA)
        return failed(row);
    result.SetInt32(ResultKey(n, u".RowCount"), static_cast<int32_t>(row));
    counted = true;
    return kSuccess;
}
