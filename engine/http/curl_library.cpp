#include "engine/http/curl_library.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace eng {

namespace {

CurlLibrary failed(std::string why) {
  CurlLibrary c;
  c.error = std::move(why);
  logf("{}", c.error);
  return c;
}

CurlLibrary open() {
  CurlLibrary c;
  // The soname of the ABI the headers describe (libcurl 7.x and 8.x alike).
  SharedLibrary lib("libcurl.so.4", "libcurl");
  lib.symbol("curl_global_init", c.global_init);
  lib.symbol("curl_easy_init", c.easy_init);
  lib.symbol("curl_easy_setopt", c.easy_setopt);
  lib.symbol("curl_easy_getinfo", c.easy_getinfo);
  lib.symbol("curl_easy_cleanup", c.easy_cleanup);
  lib.symbol("curl_easy_strerror", c.easy_strerror);
  lib.symbol("curl_multi_init", c.multi_init);
  lib.symbol("curl_multi_add_handle", c.multi_add_handle);
  lib.symbol("curl_multi_remove_handle", c.multi_remove_handle);
  lib.symbol("curl_multi_perform", c.multi_perform);
  lib.symbol("curl_multi_poll", c.multi_poll);
  lib.symbol("curl_multi_info_read", c.multi_info_read);
  lib.symbol("curl_multi_cleanup", c.multi_cleanup);
  lib.symbol("curl_slist_append", c.slist_append);
  lib.symbol("curl_slist_free_all", c.slist_free_all);
  // A library that lacks a symbol stays open: harmless, and a second attempt would fail the same way.
  if (std::string why = lib.failure(); !why.empty()) return failed(std::move(why));
  if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return failed("libcurl not loaded: its initialisation failed");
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
