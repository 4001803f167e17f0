#pragma once
#include <curl/curl.h>

#include <string>

namespace eng {

/// libcurl, opened the first time a request is made rather than when the program starts: curl and
/// the TLS, name and compression libraries behind it are a large part of the program's load time,
/// and most launches (a screenshot, a headless run, the menus) never fetch anything.
struct CurlLibrary {
  /// False when the library could not be opened; `error` then says why and no pointer is set.
  bool loaded = false;
  std::string error;

  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

/// The library, opened and globally initialised on the first call (main thread); the same object
/// afterwards, whether that worked or not.
const CurlLibrary& curlLibrary();

}  // namespace eng
