#include "engine/http/curl_library.h"

#include <dlfcn.h>

#include "engine/core/log.h"

namespace eng {

namespace {

template <typename F>
bool symbol(void* lib, const char* name, F& out, std::string& missing) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out && missing.empty()) missing = name;
  return out != nullptr;
}

CurlLibrary open() {
  CurlLibrary c;
  // The soname of the ABI the headers describe (libcurl 7.x and 8.x alike).
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    c.error = std::string("libcurl not loaded: ") + (why ? why : "unknown error");
    logf("{}", c.error);
    return c;
  }
  std::string missing;
  symbol(lib, "curl_global_init", c.global_init, missing);
  symbol(lib, "curl_easy_init", c.easy_init, missing);
  symbol(lib, "curl_easy_setopt", c.easy_setopt, missing);
  symbol(lib, "curl_easy_getinfo", c.easy_getinfo, missing);
  symbol(lib, "curl_easy_cleanup", c.easy_cleanup, missing);
  symbol(lib, "curl_easy_strerror", c.easy_strerror, missing);
  symbol(lib, "curl_multi_init", c.multi_init, missing);
  symbol(lib, "curl_multi_add_handle", c.multi_add_handle, missing);
  symbol(lib, "curl_multi_remove_handle", c.multi_remove_handle, missing);
  symbol(lib, "curl_multi_perform", c.multi_perform, missing);
  symbol(lib, "curl_multi_poll", c.multi_poll, missing);
  symbol(lib, "curl_multi_info_read", c.multi_info_read, missing);
  symbol(lib, "curl_multi_cleanup", c.multi_cleanup, missing);
  symbol(lib, "curl_slist_append", c.slist_append, missing);
  symbol(lib, "curl_slist_free_all", c.slist_free_all, missing);
  if (!missing.empty()) {
    c = CurlLibrary{};
    c.error = "libcurl not loaded: it has no " + missing;
    logf("{}", c.error);
    return c;  // the library stays open: harmless, and a second attempt would fail the same way
  }
  if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    c = CurlLibrary{};
    c.error = "libcurl not loaded: its initialisation failed";
    logf("{}", c.error);
    return c;
  }
  c.loaded = true;
  return c;
}

}  // namespace

const CurlLibrary& curlLibrary() {
  // Never closed: curl's global state lives until the program ends, as it did when linked.
  static const CurlLibrary library = open();
  return library;
}

}  // namespace eng
