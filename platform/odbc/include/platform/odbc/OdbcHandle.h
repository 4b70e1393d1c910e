#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>
#include <type_traits>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use 2-byte wide characters");

// One ODBC handle (environment, connection, statement or descriptor) freed when it goes out of scope.
class OdbcHandle
{
public:
    OdbcHandle() = default;
    explicit OdbcHandle(SQLSMALLINT type) : mType(type) {}
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;
    ~OdbcHandle() { Free(); }

    // Allocates a handle of this object's type under parent (SQL_NULL_HANDLE for an environment).
    bool Allocate(SQLHANDLE parent);
    void Free();

    SQLHANDLE Get() const { return mHandle; }
    SQLSMALLINT GetType() const { return mType; }
    bool IsValid() const { return mHandle != SQL_NULL_HANDLE; }

    static bool Succeeded(SQLRETURN code) { return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO; }

    // The program's UTF-16 text as the driver manager's wide characters (same code units).
    static SQLWCHAR* Wide(const char16_t* text)
    {
        return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text));
    }
    static SQLWCHAR* Wide(const std::u16string& text) { return Wide(text.c_str()); }

private:
    SQLSMALLINT mType = SQL_HANDLE_ENV;
    SQLHANDLE mHandle = SQL_NULL_HANDLE;
};
