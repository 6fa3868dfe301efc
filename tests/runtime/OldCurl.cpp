// A libcurl from before 7.68 as far as the program can tell: every function it calls except
// curl_multi_wakeup. None of them works; the program must not get as far as calling one.
extern "C" {
int curl_global_init(long) { return 2; }
void* curl_easy_init() { return nullptr; }
void curl_easy_cleanup(void*) {}
void curl_easy_reset(void*) {}
int curl_easy_perform(void*) { return 2; }
int curl_easy_setopt(void*, int, ...) { return 2; }
int curl_easy_getinfo(void*, int, ...) { return 2; }
const char* curl_easy_strerror(int) { return "not a working libcurl"; }
void* curl_multi_init() { return nullptr; }
int curl_multi_cleanup(void*) { return 1; }
int curl_multi_add_handle(void*, void*) { return 1; }
int curl_multi_remove_handle(void*, void*) { return 1; }
int curl_multi_perform(void*, int*) { return 1; }
int curl_multi_poll(void*, void*, unsigned int, int, int*) { return 1; }
void* curl_multi_info_read(void*, int*) { return nullptr; }
void* curl_slist_append(void*, const char*) { return nullptr; }
void curl_slist_free_all(void*) {}
void* curl_url() { return nullptr; }
void curl_url_cleanup(void*) {}
int curl_url_set(void*, int, const char*, unsigned int) { return 1; }
}
