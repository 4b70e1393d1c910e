/*
 * Allocate frees the held handle first, so one object never owns two; a failed allocation leaves
 * it empty.
 */
#include "platform/odbc/OdbcHandle.h"

bool OdbcHandle::Allocate(SQLHANDLE parent)
{
    Free();
    SQLHANDLE handle = SQL_NULL_HANDLE;
    if (!Succeeded(SQLAllocHandle(mType, parent, &handle)))
        return false;
    mHandle = handle;
    return true;
}

void OdbcHandle::Free()
{
    if (mHandle == SQL_NULL_HANDLE)
        return;
    SQLFreeHandle(mType, mHandle);
    mHandle = SQL_NULL_HANDLE;
}
