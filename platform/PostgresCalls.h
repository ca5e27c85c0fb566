#pragma once
// For the code that speaks to a PostgreSQL server: libpq's functions by their own
// names, called through the table of the libpq loaded on first use
// (PostgresLibrary.h). Include this instead of <libpq-fe.h>.
#include "PostgresLibrary.h"

#define PELLINOR_LIBPQ_CALL_MACROS
#define PQconnectdbParams (::platform::libpq().PQconnectdbParams)
#define PQstatus (::platform::libpq().PQstatus)
#define PQerrorMessage (::platform::libpq().PQerrorMessage)
#define PQfinish (::platform::libpq().PQfinish)
#define PQreset (::platform::libpq().PQreset)
#define PQsetNoticeProcessor (::platform::libpq().PQsetNoticeProcessor)
#define PQexec (::platform::libpq().PQexec)
#define PQexecParams (::platform::libpq().PQexecParams)
#define PQresultStatus (::platform::libpq().PQresultStatus)
#define PQresultErrorMessage (::platform::libpq().PQresultErrorMessage)
#define PQresultErrorField (::platform::libpq().PQresultErrorField)
#define PQclear (::platform::libpq().PQclear)
#define PQcmdTuples (::platform::libpq().PQcmdTuples)
#define PQntuples (::platform::libpq().PQntuples)
#define PQnfields (::platform::libpq().PQnfields)
#define PQfname (::platform::libpq().PQfname)
#define PQftype (::platform::libpq().PQftype)
#define PQgetvalue (::platform::libpq().PQgetvalue)
#define PQgetlength (::platform::libpq().PQgetlength)
#define PQgetisnull (::platform::libpq().PQgetisnull)
#define PQunescapeBytea (::platform::libpq().PQunescapeBytea)
#define PQfreemem (::platform::libpq().PQfreemem)
#define PQtransactionStatus (::platform::libpq().PQtransactionStatus)
#define PQconninfoParse (::platform::libpq().PQconninfoParse)
#define PQconninfoFree (::platform::libpq().PQconninfoFree)
#define PQencryptPasswordConn (::platform::libpq().PQencryptPasswordConn)
