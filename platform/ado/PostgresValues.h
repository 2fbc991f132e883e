#pragma once
// The values of a server's result read into the components' own. The server writes a result in
// text or in binary; either form of a value reads the same through every accessor, as its text
// form reads: a day "YYYY-MM-DD", with " HH:MM:SS" only for a time of day; a number as the digits
// the server would write. A whole day of the years 1 to 9999 written in binary is kept as a Day.

#include <libpq-fe.h>

#include "platform/ado/ADODB.h"
#include "platform/ado/ClientLibrary.h"

namespace ado::postgres {

// Whether values of the type hold a day or a time, which the components show as dates.
bool IsDateType(Oid type);

// Whether values of the type are read here from their binary form too; those of every other type
// only from their text.
bool ReadsInBinary(Oid type);

// Reads one value of `result` into `value`, which holds none yet; `pq` is the client library that
// gave the result. `binary` says in which form the server wrote the column. Raises EProviderError
// for a binary value whose length its type does not have.
void ReadValue(const ClientLibrary& pq, const PGresult* result, int row, int column, Oid type, bool binary,
               TFieldValue& value);

} // namespace ado::postgres
