#include "platform/odbc/OdbcHandle.h"

#include <gtest/gtest.h>

// The driver manager must hand out an environment and a connection and free them on scope exit; a
// connection under no environment is refused rather than crashing.
TEST(OdbcHandleTest, AllocatesEnvironmentAndConnection)
{
    OdbcHandle env(SQL_HANDLE_ENV);
    ASSERT_TRUE(env.Allocate(SQL_NULL_HANDLE));
    ASSERT_TRUE(OdbcHandle::Succeeded(
        SQLSetEnvAttr(env.Get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)));
    OdbcHandle dbc(SQL_HANDLE_DBC);
    EXPECT_TRUE(dbc.Allocate(env.Get()));
    dbc.Free();
    EXPECT_FALSE(dbc.IsValid());

    OdbcHandle orphan(SQL_HANDLE_DBC);
    EXPECT_FALSE(orphan.Allocate(SQL_NULL_HANDLE));
}
