// The libcurl functions the program calls, forwarding to libcurl opened on first use. Without
// the library every call fails the way libcurl reports a failure (null handle, error code).
#define CURL_DISABLE_TYPECHECK
#include "data/DataLibraries.h"

#include <cstdarg>
#include <curl/curl.h>
#include <string>

// Defines the curl functions the program calls and passes each one on to the shared library, so
// libcurl is not needed at program start. One SharedLibrary object, built on first use, serves all
// of them. Functions with a fixed signature come from the forwarding macros; the error text and
// the two variadic functions are written out, because their fallback or their arguments need code
// of their own.
SharedLibrary& DataLibraries::curl()
{
    static SharedLibrary lib(RACESHEET_CURL_SONAME);
    return lib;
}

namespace {
SharedLibrary& curlLib()
{
    return DataLibraries::curl();
}
}

// In each entry the parameters stand first with their types and then as the arguments of the
// forwarded call. The last item is the value returned without the library; the void forwarders
// have none.
RACESHEET_FORWARD(curlLib(), CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
RACESHEET_FORWARD(curlLib(), CURL*, curl_easy_init, (void), (), nullptr)
RACESHEET_FORWARD_VOID(curlLib(), curl_easy_cleanup, (CURL* h), (h))
RACESHEET_FORWARD_VOID(curlLib(), curl_easy_reset, (CURL* h), (h))
RACESHEET_FORWARD(curlLib(), CURLcode, curl_easy_perform, (CURL* h), (h), CURLE_FAILED_INIT)
RACESHEET_FORWARD(curlLib(), CURLM*, curl_multi_init, (void), (), nullptr)
RACESHEET_FORWARD(curlLib(), CURLMcode, curl_multi_cleanup, (CURLM* m), (m), CURLM_BAD_HANDLE)
RACESHEET_FORWARD(curlLib(), CURLMcode, curl_multi_add_handle, (CURLM* m, CURL* h), (m, h), CURLM_BAD_HANDLE)
RACESHEET_FORWARD(curlLib(), CURLMcode, curl_multi_remove_handle, (CURLM* m, CURL* h), (m, h), CURLM_BAD_HANDLE)
RACESHEET_FORWARD(curlLib(), CURLMcode, curl_multi_perform, (CURLM* m, int* running), (m, running), CURLM_BAD_HANDLE)
RACESHEET_FORWARD(curlLib(), CURLMcode, curl_multi_poll,
                  (CURLM* m, struct curl_waitfd* extra, unsigned int count, int timeoutMs, int* ready),
                  (m, extra, count, timeoutMs, ready), CURLM_BAD_HANDLE)
RACESHEET_FORWARD(curlLib(), CURLMcode, curl_multi_wakeup, (CURLM* m), (m), CURLM_BAD_HANDLE)
RACESHEET_FORWARD(curlLib(), CURLMsg*, curl_multi_info_read, (CURLM* m, int* left), (m, left), nullptr)
RACESHEET_FORWARD(curlLib(), struct curl_slist*, curl_slist_append, (struct curl_slist* list, const char* text),
                  (list, text), nullptr)
RACESHEET_FORWARD_VOID(curlLib(), curl_slist_free_all, (struct curl_slist* list), (list))
RACESHEET_FORWARD(curlLib(), CURLU*, curl_url, (void), (), nullptr)
RACESHEET_FORWARD_VOID(curlLib(), curl_url_cleanup, (CURLU* u), (u))
RACESHEET_FORWARD(curlLib(), CURLUcode, curl_url_set, (CURLU* u, CURLUPart part, const char* text, unsigned int flags),
                  (u, part, text, flags), CURLUE_BAD_HANDLE)

const char* curl_easy_strerror(CURLcode code)
{
    static const auto real = curlLib().function<decltype(&curl_easy_strerror)>("curl_easy_strerror");
    if (real)
        return real(code);
    // Kept static because the caller gets a bare pointer into the string, which has to stay valid
    // after the return.
    static const std::string why = "libcurl could not be loaded: " + curlLib().error();
    return why.c_str();
}

// The value's type follows from the option's number range, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* h, CURLoption option, ...)
{
    static const auto real = curlLib().function<decltype(&curl_easy_setopt)>("curl_easy_setopt");
    if (!real)
        return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode rc;
    // The branches must stay in ascending order, since each tests only the upper bound of its
    // range. CURLOPT_TIMEOUT is 13, below 10000, so a long is read; CURLOPT_URL is 10002 and goes
    // to the pointer branch. Reading another type than the caller passed is undefined behaviour.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = real(h, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        rc = real(h, option, va_arg(ap, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = real(h, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        rc = real(h, option, va_arg(ap, curl_off_t));
    else
        rc = real(h, option, va_arg(ap, void*));
    va_end(ap);
    return rc;
}

// Every CURLINFO value is written through a pointer.
CURLcode curl_easy_getinfo(CURL* h, CURLINFO info, ...)
{
    static const auto real = curlLib().function<decltype(&curl_easy_getinfo)>("curl_easy_getinfo");
    if (!real)
        return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    // One void* serves every result type, as it is merely handed on and libcurl writes through it
    // according to info.
    void* out = va_arg(ap, void*);
    va_end(ap);
    return real(h, info, out);
}
