/*
 * Drives one easy handle on a multi handle in a loop of perform, check and poll, so that a wake-up
 * from another thread can end the transfer early.
 */
#include "data/CurlPerform.h"

CURLcode CurlPerform::run(CURLM* multi, CURL* easy, const std::function<bool()>& stop)
{
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    CURLcode rc = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            rc = CURLE_OUT_OF_MEMORY;
            break;
        }
        if (!running) {
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE)
                    rc = msg->data.result;
            break;
        }
        // Tested before the poll, so a stop already requested does not wait.
        if (stop()) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    return rc;
}
