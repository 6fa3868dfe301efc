#pragma once
// A libcurl transfer that another thread can stop at once: the easy handle runs on a multi handle
// of the transfer's own, which the stopping thread wakes with curl_multi_wakeup, and the transfer
// ends at the first wake-up after which stop() holds, not at libcurl's next call of a callback.
#include <curl/curl.h>

#include <functional>

namespace CurlPerform {

// Runs easy on multi to its end: its result; CURLE_ABORTED_BY_CALLBACK when stopped;
// CURLE_OUT_OF_MEMORY when the multi handle fails. easy is taken off multi again.
CURLcode run(CURLM* multi, CURL* easy, const std::function<bool()>& stop);

}
