#pragma once
// PostgreSQL's client library, loaded when a server is first named rather than linked: it brings
// some two dozen libraries of its own (TLS, Kerberos, LDAP), which a start over a database file
// would load and relocate for nothing.

#include <libpq-fe.h>

namespace ado {

// Every function of the client library the server provider calls.
#define TAVEX_CLIENT_LIBRARY_FUNCTIONS(F)                                                                              \
    F(PQclear) F(PQcmdStatus) F(PQcmdTuples) F(PQconnectdbParams) F(PQconnectionNeedsPassword) F(PQconninfoFree)       \
    F(PQconninfoParse) F(PQconsumeInput) F(PQerrorMessage) F(PQfformat) F(PQfinish) F(PQfname) F(PQfreemem)            \
    F(PQftype) F(PQgetResult) F(PQgetisnull) F(PQgetlength) F(PQgetvalue) F(PQisBusy) F(PQnfields) F(PQntuples)        \
    F(PQresultErrorField) F(PQresultErrorMessage) F(PQresultStatus) F(PQsendDescribePrepared) F(PQsendPrepare)         \
    F(PQsendQuery) F(PQsendQueryParams) F(PQsendQueryPrepared) F(PQsetNoticeProcessor) F(PQsocket) F(PQstatus)         \
    F(PQtransactionStatus) F(PQunescapeBytea)

// The library's functions by their own names, each of the type its header declares.
struct ClientLibrary {
#define TAVEX_CLIENT_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
    TAVEX_CLIENT_LIBRARY_FUNCTIONS(TAVEX_CLIENT_LIBRARY_POINTER)
#undef TAVEX_CLIENT_LIBRARY_POINTER
};

// The client library, loaded and its functions found on the first call, the same ever after.
// Raises EProviderError when it cannot be loaded or lacks one of them; a later call tries again
// (the package may have been installed meanwhile).
const ClientLibrary& Pq();

} // namespace ado
