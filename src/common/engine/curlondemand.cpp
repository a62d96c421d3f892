// libcurl is loaded at the first transfer rather than with the program: with the libraries it
// needs (TLS, Kerberos, LDAP, SSH and more) it took about a tenth of the program's start-up,
// for the few commands that go to the network. These are the libcurl calls the program makes,
// each handing on to the library's own; where libcurl cannot be loaded a transfer fails as one
// whose handle could not be made.

#include <QLibrary>

#include <curl/curl.h>

#include <cstdarg>
#include <mutex>

namespace {

struct CurlCalls
{
    CURLcode (*globalInit)(long) = nullptr;
    CURL *(*easyInit)() = nullptr;
    void (*easyCleanup)(CURL *) = nullptr;
    CURLcode (*easySetopt)(CURL *, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL *) = nullptr;
    CURLcode (*easyGetinfo)(CURL *, CURLINFO, ...) = nullptr;
    const char *(*easyStrerror)(CURLcode) = nullptr;
    curl_slist *(*slistAppend)(curl_slist *, const char *) = nullptr;
    void (*slistFreeAll)(curl_slist *) = nullptr;
    bool loaded = false;
};

template <typename Call> void curlResolve(QLibrary &library, const char *name, Call *call)
{
    *call = reinterpret_cast<Call>(library.resolve(name));
}

const CurlCalls &curlCalls()
{
    static CurlCalls calls;
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded to the end of the process, as a linked library would be.
        static QLibrary library(QStringLiteral("curl"), 4);
        if (!library.load())
            return;
        CurlCalls found;
        curlResolve(library, "curl_global_init", &found.globalInit);
        curlResolve(library, "curl_easy_init", &found.easyInit);
        curlResolve(library, "curl_easy_cleanup", &found.easyCleanup);
        curlResolve(library, "curl_easy_setopt", &found.easySetopt);
        curlResolve(library, "curl_easy_perform", &found.easyPerform);
        curlResolve(library, "curl_easy_getinfo", &found.easyGetinfo);
        curlResolve(library, "curl_easy_strerror", &found.easyStrerror);
        curlResolve(library, "curl_slist_append", &found.slistAppend);
        curlResolve(library, "curl_slist_free_all", &found.slistFreeAll);
        found.loaded = found.globalInit && found.easyInit && found.easyCleanup &&
                       found.easySetopt && found.easyPerform && found.easyGetinfo &&
                       found.easyStrerror && found.slistAppend && found.slistFreeAll;
        if (found.loaded)
            calls = found;
    });
    return calls;
}

} // namespace

// The names in parentheses: curl.h may define a type-checking macro of the same name.
extern "C" {

CURLcode(curl_global_init)(long flags)
{
    const CurlCalls &c = curlCalls();
    return c.loaded ? c.globalInit(flags) : CURLE_FAILED_INIT;
}

CURL *(curl_easy_init)(void)
{
    const CurlCalls &c = curlCalls();
    return c.loaded ? c.easyInit() : nullptr;
}

void(curl_easy_cleanup)(CURL *curl)
{
    const CurlCalls &c = curlCalls();
    if (c.loaded)
        c.easyCleanup(curl);
}

CURLcode(curl_easy_setopt)(CURL *curl, CURLoption option, ...)
{
    const CurlCalls &c = curlCalls();
    if (!c.loaded)
        return CURLE_FAILED_INIT;
    // The one value after the option is of the kind its number's range names, as libcurl
    // itself reads it.
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        const long value = va_arg(args, long);
        result = c.easySetopt(curl, option, value);
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        const curl_off_t value = va_arg(args, curl_off_t);
        result = c.easySetopt(curl, option, value);
    } else {
        void *value = va_arg(args, void *);
        result = c.easySetopt(curl, option, value);
    }
    va_end(args);
    return result;
}

CURLcode(curl_easy_perform)(CURL *curl)
{
    const CurlCalls &c = curlCalls();
    return c.loaded ? c.easyPerform(curl) : CURLE_FAILED_INIT;
}

CURLcode(curl_easy_getinfo)(CURL *curl, CURLINFO info, ...)
{
    const CurlCalls &c = curlCalls();
    if (!c.loaded)
        return CURLE_FAILED_INIT;
    // Every answer is written through a pointer.
    va_list args;
    va_start(args, info);
    void *target = va_arg(args, void *);
    va_end(args);
    return c.easyGetinfo(curl, info, target);
}

const char *(curl_easy_strerror)(CURLcode code)
{
    const CurlCalls &c = curlCalls();
    return c.loaded ? c.easyStrerror(code) : "libcurl could not be loaded";
}

curl_slist *(curl_slist_append)(curl_slist *list, const char *text)
{
    const CurlCalls &c = curlCalls();
    return c.loaded ? c.slistAppend(list, text) : nullptr;
}

void(curl_slist_free_all)(curl_slist *list)
{
    const CurlCalls &c = curlCalls();
    if (c.loaded)
        c.slistFreeAll(list);
}

} // extern "C"
