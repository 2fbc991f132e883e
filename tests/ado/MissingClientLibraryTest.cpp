// Run where the client library found by its name holds none of its functions, as when a wrong
// or broken one is installed: naming a server is a refusal in plain words, never a crash, and a
// database file still opens.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ado/ADODB.h"
#include "tests/common/TestDatabase.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kServer = "postgresql://tavex@/tavex?host=/nonexistent-tavex-socket-folder";

void Open(const std::string& location)
{
    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(location);
    connection.Open();
}

TEST(MissingClientLibrary, ServerIsRefusedInPlainWords)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Open(kServer);
            ADD_FAILURE() << "a server opened without its client library";
        } catch (const EProviderError& error) {
            EXPECT_EQ(error.Plain(), "Не удаётся открыть базу данных \"сервер\": не удаётся загрузить клиентскую "
                                     "библиотеку PostgreSQL (пакет libpq5). Установите пакет libpq5 или выберите "
                                     "базу данных в файле");
            EXPECT_THAT(error.Message(), HasSubstr("нет функции PQ"));
            EXPECT_THAT(error.Message(), Not(HasSubstr("nonexistent-tavex-socket-folder")));
        }
    }
    EXPECT_EQ(DatabaseNameOf(kServer), "сервер");
}

TEST(MissingClientLibrary, FileStillOpens)
{
    TestFolder folder;
    MakeTestDatabase(folder.Path("fit.db"));
    EXPECT_NO_THROW(Open(folder.Path("fit.db")));
}

} // namespace
