// libpq is loaded when it is first called, which is after the server engine's Qt driver has
// loaded it to open a server company: linked to the program, it and the libraries it needs
// (TLS, Kerberos, LDAP and more, twenty in all) took about a tenth of every start-up, also of
// those that only ever open company files. These are the libpq calls the program makes on the
// driver's connections and results, each handing on to the library's own, which is the very
// copy the driver runs on (one library of one name is loaded once in a process). Where libpq
// cannot be loaded a call fails as libpq's own fails on no connection, and the error texts
// say in Croatian that the library is missing. PQexec and PQgetResult, the calls that wait for
// the server's answer, are the driver's too (every program exports them): their waits are
// bounded (serverwait.h).

#include "ondemandlibrary.h"
#include "serverwait.h"

#include <libpq-fe.h>

namespace {

zorvu::core::OnDemandLibrary &libpq()
{
    // Never destroyed: a connection may be finished by another static's destructor.
    // clang-format off
    static auto *library = new zorvu::core::OnDemandLibrary(
        ZORVU_LIBPQ_SONAME, "libpq (PostgreSQL)",
        {"PQclear",           "PQconnectdbParams",   "PQconninfo",         "PQconninfoFree",
         "PQconsumeInput",    "PQdb",                "PQenterPipelineMode", "PQerrorMessage",
         "PQexec",            "PQexitPipelineMode",  "PQfinish",           "PQflush",
         "PQftype",           "PQgetResult",         "PQgetisnull",        "PQgetlength",
         "PQgetvalue",        "PQhost",              "PQisBusy",           "PQisnonblocking",
         "PQnfields",         "PQntuples",           "PQpipelineStatus",   "PQpipelineSync",
         "PQport",            "PQresultErrorField",  "PQresultErrorMessage", "PQresultStatus",
         "PQsendFlushRequest", "PQsendQuery",        "PQsendQueryParams",  "PQserverVersion",
         "PQsocket",          "PQstatus",            "PQtransactionStatus", "PQuser"});
    // clang-format on
    return *library;
}

template <typename Function> Function pqCall(const char *name)
{
    return libpq().function<Function>(name);
}

// The missing library's text as the error texts give it, which the callers copy.
char *libpqMissingText()
{
    return const_cast<char *>(libpq().userTextUtf8());
}

} // namespace

extern "C" {

void PQclear(PGresult *res)
{
    static const auto call = pqCall<decltype(&PQclear)>("PQclear");
    if (call)
        call(res);
}

PGconn *PQconnectdbParams(const char *const *keywords, const char *const *values, int expand_dbname)
{
    static const auto call = pqCall<decltype(&PQconnectdbParams)>("PQconnectdbParams");
    return call ? call(keywords, values, expand_dbname) : nullptr;
}

PQconninfoOption *PQconninfo(PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQconninfo)>("PQconninfo");
    return call ? call(conn) : nullptr;
}

void PQconninfoFree(PQconninfoOption *connOptions)
{
    static const auto call = pqCall<decltype(&PQconninfoFree)>("PQconninfoFree");
    if (call)
        call(connOptions);
}

int PQconsumeInput(PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQconsumeInput)>("PQconsumeInput");
    return call ? call(conn) : 0;
}

char *PQdb(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQdb)>("PQdb");
    return call ? call(conn) : nullptr;
}

int PQenterPipelineMode(PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQenterPipelineMode)>("PQenterPipelineMode");
    return call ? call(conn) : 0;
}

char *PQerrorMessage(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQerrorMessage)>("PQerrorMessage");
    return call ? call(conn) : libpqMissingText();
}

// The library's own PQexec waits for the answer inside the library: this one sends the query
// and takes its results through PQgetResult below, as the library's does, so the wait is
// bounded. A pipeline (which the library refuses at once) and a copy in progress are left to
// the library's own.
PGresult *PQexec(PGconn *conn, const char *query)
{
    static const auto call = pqCall<decltype(&PQexec)>("PQexec");
    if (!call)
        return nullptr;
    if (!conn || PQpipelineStatus(conn) != PQ_PIPELINE_OFF)
        return call(conn, query);
    const auto copying = [](ExecStatusType status) {
        return status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
    };
    // Results of an earlier query nobody took are dropped first, as the library does.
    while (PGresult *left = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(left);
        PQclear(left);
        if (copying(status))
            return call(conn, query);
        if (PQstatus(conn) == CONNECTION_BAD)
            return nullptr;
    }
    if (!PQsendQuery(conn, query))
        return nullptr;
    // The last result stands for the query, as the library's PQexec gives it.
    PGresult *last = nullptr;
    while (PGresult *result = PQgetResult(conn)) {
        PQclear(last);
        last = result;
        if (copying(PQresultStatus(result)) || PQstatus(conn) == CONNECTION_BAD)
            break;
    }
    return last;
}

int PQexitPipelineMode(PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQexitPipelineMode)>("PQexitPipelineMode");
    return call ? call(conn) : 0;
}

void PQfinish(PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQfinish)>("PQfinish");
    if (call)
        call(conn);
}

int PQflush(PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQflush)>("PQflush");
    return call ? call(conn) : -1;
}

Oid PQftype(const PGresult *res, int field_num)
{
    static const auto call = pqCall<decltype(&PQftype)>("PQftype");
    return call ? call(res, field_num) : InvalidOid;
}

PGresult *PQgetResult(PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQgetResult)>("PQgetResult");
    if (!call)
        return nullptr;
    // A link given up is closed by then: the library's own call fails at once.
    zorvu::core::awaitServerAnswer(conn);
    return call(conn);
}

int PQgetisnull(const PGresult *res, int tup_num, int field_num)
{
    static const auto call = pqCall<decltype(&PQgetisnull)>("PQgetisnull");
    return call ? call(res, tup_num, field_num) : 1;
}

int PQgetlength(const PGresult *res, int tup_num, int field_num)
{
    static const auto call = pqCall<decltype(&PQgetlength)>("PQgetlength");
    return call ? call(res, tup_num, field_num) : 0;
}

char *PQgetvalue(const PGresult *res, int tup_num, int field_num)
{
    static const auto call = pqCall<decltype(&PQgetvalue)>("PQgetvalue");
    return call ? call(res, tup_num, field_num) : nullptr;
}

char *PQhost(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQhost)>("PQhost");
    return call ? call(conn) : nullptr;
}

int PQisBusy(PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQisBusy)>("PQisBusy");
    return call ? call(conn) : 0;
}

int PQisnonblocking(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQisnonblocking)>("PQisnonblocking");
    return call ? call(conn) : 0;
}

int PQnfields(const PGresult *res)
{
    static const auto call = pqCall<decltype(&PQnfields)>("PQnfields");
    return call ? call(res) : 0;
}

int PQntuples(const PGresult *res)
{
    static const auto call = pqCall<decltype(&PQntuples)>("PQntuples");
    return call ? call(res) : 0;
}

PGpipelineStatus PQpipelineStatus(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQpipelineStatus)>("PQpipelineStatus");
    return call ? call(conn) : PQ_PIPELINE_OFF;
}

int PQpipelineSync(PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQpipelineSync)>("PQpipelineSync");
    return call ? call(conn) : 0;
}

char *PQport(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQport)>("PQport");
    return call ? call(conn) : nullptr;
}

char *PQresultErrorField(const PGresult *res, int fieldcode)
{
    static const auto call = pqCall<decltype(&PQresultErrorField)>("PQresultErrorField");
    return call ? call(res, fieldcode) : nullptr;
}

char *PQresultErrorMessage(const PGresult *res)
{
    static const auto call = pqCall<decltype(&PQresultErrorMessage)>("PQresultErrorMessage");
    return call ? call(res) : libpqMissingText();
}

ExecStatusType PQresultStatus(const PGresult *res)
{
    static const auto call = pqCall<decltype(&PQresultStatus)>("PQresultStatus");
    return call ? call(res) : PGRES_FATAL_ERROR;
}

int PQsendFlushRequest(PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQsendFlushRequest)>("PQsendFlushRequest");
    return call ? call(conn) : 0;
}

int PQsendQuery(PGconn *conn, const char *query)
{
    static const auto call = pqCall<decltype(&PQsendQuery)>("PQsendQuery");
    return call ? call(conn, query) : 0;
}

int PQsendQueryParams(PGconn *conn, const char *command, int nParams, const Oid *paramTypes,
                      const char *const *paramValues, const int *paramLengths,
                      const int *paramFormats, int resultFormat)
{
    static const auto call = pqCall<decltype(&PQsendQueryParams)>("PQsendQueryParams");
    return call ? call(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                       resultFormat)
                : 0;
}

int PQserverVersion(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQserverVersion)>("PQserverVersion");
    return call ? call(conn) : 0;
}

int PQsocket(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQsocket)>("PQsocket");
    return call ? call(conn) : -1;
}

ConnStatusType PQstatus(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQstatus)>("PQstatus");
    return call ? call(conn) : CONNECTION_BAD;
}

PGTransactionStatusType PQtransactionStatus(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQtransactionStatus)>("PQtransactionStatus");
    return call ? call(conn) : PQTRANS_UNKNOWN;
}

char *PQuser(const PGconn *conn)
{
    static const auto call = pqCall<decltype(&PQuser)>("PQuser");
    return call ? call(conn) : nullptr;
}

} // extern "C"
