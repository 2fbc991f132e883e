// PostgreSQL's client library stays out of a process that only opens database files, and comes
// in when a server is first named.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "platform/ado/ADODB.h"
#include "tests/common/TestDatabase.h"

namespace {

// A server nobody listens on: its socket folder does not exist.
constexpr const char* kServer = "postgresql://tavex@/tavex?host=/nonexistent-tavex-socket-folder";

bool ClientLibraryLoaded()
{
    void* handle = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

void OpenAndRead(const std::string& location)
{
    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(location);
    connection.Open();
    TADOQuery query;
    query.Connection = &connection;
    query.SQL.SetText("SELECT count(*) FROM users");
    query.Open();
    query.Close();
}

TEST(ClientLibrary, IsLoadedOnlyOnceAServerIsNamed)
{
    TestFolder folder;
    const std::string file = folder.Path("fit.db");
    MakeTestDatabase(file);
    OpenAndRead(file);
    EXPECT_FALSE(ClientLibraryLoaded()) << "a database file loaded the server's client library";

    EXPECT_THROW(OpenAndRead(kServer), EProviderError);
    EXPECT_TRUE(ClientLibraryLoaded());
}

} // namespace
