/*
 * Runs HTTP exchanges over one curl multi handle. send() wraps a request in a Transfer and puts it
 * in `open`, or puts the bare request in `refused` when curl gives no handle. poll() lets curl
 * work, then completes, releases and removes each finished transfer, and runs the callbacks last.
 * The request is shared with the caller, who can read the result after the Transfer is gone.
 */
#include "engine/http/http_client.h"

#include <algorithm>
#include <cassert>

#include "engine/http/curl_library.h"

namespace eng {

namespace {

// At least 1, because curl reads a timeout of 0 as "use the default" or "no limit": 0.0004 s would
// truncate to 0 and becomes 1 ms.
long millis(float seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0f)); }

}  // namespace

struct HttpClient::Impl {
  // What curl needs for one running request. `cap` is copied at the start, so a later configure()
  // doesn't change it.
  struct Transfer {
    HttpRequestPtr req;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::size_t cap = 0;
    bool overCap = false;
    char errbuf[CURL_ERROR_SIZE] = {};
  };

  // Made with the first request (curl is loaded then).
  CURLM* multi = nullptr;
  // Held by pointer because curl keeps the addresses of the Transfer and its errbuf, which must
  // not move when the vector grows or shrinks.
  std::vector<std::unique_ptr<Transfer>> open;
  // Requests that could not start (no curl): they complete on the next poll().
  std::vector<HttpRequestPtr> refused;

  // Curl calls this during multi_perform for each piece of the body. With a cap of 1000, 900 bytes
  // stored and 200 arriving, 1100 > 1000 stops the transfer; a body of exactly 1000 passes.
  static size_t onData(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    if (t->req->body_.size() + len > t->cap) {
      t->overCap = true;
      return 0;  // makes curl abort with CURLE_WRITE_ERROR
    }
    t->req->body_.append(data, len);
    return len;
  }

  // The easy handle leaves the multi handle before it is cleaned up, and the headers are freed
  // last because curl uses the list without copying it.
  void release(Transfer& t) {
    const CurlLibrary& curl = curlLibrary();
    curl.multi_remove_handle(multi, t.easy);
    curl.easy_cleanup(t.easy);
    curl.slist_free_all(t.headers);
    t.easy = nullptr;
    t.headers = nullptr;
  }

  // Must run before release(), since the status is read from the easy handle.
  void complete(Transfer& t, CURLcode code) {
    HttpRequest& r = *t.req;
    const CurlLibrary& curl = curlLibrary();
    long status = 0;
    curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status_ = static_cast<int>(status);
    // A size announced too large ends in CURLE_FILESIZE_EXCEEDED, an unannounced one in onData().
    // Tested first, so the error names the limit and not a write failure.
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
      r.error_ = "response body larger than " + std::to_string(t.cap) + " bytes";
      r.body_.clear();
    } else if (code != CURLE_OK) {
      r.error_ = t.errbuf[0] ? t.errbuf : curl.easy_strerror(code);
    } else if (status < 200 || status >= 300) {
      // Redirects are not followed: a 3xx (a captive portal's, say) delivered nothing either.
      r.error_ = "HTTP " + std::to_string(status);
    }
    r.done_ = true;
  }
};

HttpClient::HttpClient(HttpSettings settings) : impl_(std::make_unique<Impl>()), settings_(settings) {}

HttpClient::~HttpClient() {
  for (auto& t : impl_->open) {
    impl_->release(*t);
    t->req->error_ = "cancelled";
    t->req->done_ = true;
  }
  for (auto& r : impl_->refused) {
    r->error_ = "cancelled";
    r->done_ = true;
  }
  if (impl_->multi) curlLibrary().multi_cleanup(impl_->multi);
}

HttpRequestPtr HttpClient::get(std::string url, HttpRequest::Callback onDone) {
  return send(HttpMethod::Get, std::move(url), {}, std::move(onDone));
}

HttpRequestPtr HttpClient::send(HttpMethod method, std::string url, std::string jsonBody,
                                HttpRequest::Callback onDone) {
  auto req = std::make_shared<HttpRequest>();
  req->method_ = method;
  req->url_ = std::move(url);
  req->requestBody_ = std::move(jsonBody);
  req->onDone_ = std::move(onDone);

  const CurlLibrary& curl = curlLibrary();
  if (curl.loaded && !impl_->multi) impl_->multi = curl.multi_init();
  CURL* e = impl_->multi ? curl.easy_init() : nullptr;
  if (!e) {
    req->error_ = curl.loaded ? "request not started: curl has no handle for it" : curl.error;
    // Marked done only by the next poll(), so a callback never runs inside send().
    impl_->refused.push_back(req);
    return req;
  }
  auto t = std::make_unique<Impl::Transfer>();
  t->req = req;
  t->cap = settings_.maxBodyBytes;
  t->easy = e;
  curl.easy_setopt(e, CURLOPT_URL, req->url_.c_str());
  curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM from the resolver: this is the main thread
  curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(settings_.connectTimeout));
  curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(settings_.totalTimeout));
  curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxBodyBytes));
  curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onData);
  // Stays valid when `t` is moved into `open`: only the owning pointer moves.
  curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
  switch (method) {
    case HttpMethod::Get:
      curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::Post:
      curl.easy_setopt(e, CURLOPT_POST, 1L);
      break;
    case HttpMethod::Delete:
      curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
      break;
  }
  // A POST without a body still sets an empty one; otherwise curl would ask its read callback for
  // data.
  if (!req->requestBody_.empty() || method == HttpMethod::Post) {
    t->headers = curl.slist_append(t->headers, "Content-Type: application/json");
    curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // Curl doesn't copy this body. It must stay unchanged until release(), which the Transfer's
    // share in the request allows.
    curl.easy_setopt(e, CURLOPT_POSTFIELDS, req->requestBody_.c_str());
    curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req->requestBody_.size()));
  }
  curl.multi_add_handle(impl_->multi, e);
  impl_->open.push_back(std::move(t));
  return req;
}

void HttpClient::poll() {
  if (impl_->open.empty() && impl_->refused.empty()) return;
  std::vector<HttpRequestPtr> finished = std::move(impl_->refused);
  impl_->refused.clear();
  for (auto& r : finished) r->done_ = true;
  const CurlLibrary& curl = curlLibrary();
  int running = 0;
  if (!impl_->open.empty()) curl.multi_perform(impl_->multi, &running);
  int left = 0;
  // The message dies with its handle's removal, so its result is used before release().
  while (CURLMsg* m = impl_->multi ? curl.multi_info_read(impl_->multi, &left) : nullptr) {
    if (m->msg != CURLMSG_DONE) continue;
    auto it = std::find_if(impl_->open.begin(), impl_->open.end(),
                           [&](const auto& t) { return t->easy == m->easy_handle; });
    assert(it != impl_->open.end());
    if (it == impl_->open.end()) continue;
    Impl::Transfer& t = **it;
    impl_->complete(t, m->data.result);
    impl_->release(t);
    finished.push_back(std::move(t.req));
    impl_->open.erase(it);
  }
  // Callbacks may start new requests: they run once the bookkeeping is done.
  for (auto& r : finished) {
    // Moved out so that the request drops the callback and its captures after the run, even if
    // they hold the request itself.
    HttpRequest::Callback cb = std::move(r->onDone_);
    if (cb) cb(*r);
  }
}

void HttpClient::waitAndPoll(int timeoutMs) {
  if (!impl_->open.empty()) {
    const CurlLibrary& curl = curlLibrary();
    int running = 0;
    // Lets new transfers open their sockets first, so that multi_poll has something to wait on.
    curl.multi_perform(impl_->multi, &running);
    curl.multi_poll(impl_->multi, nullptr, 0, timeoutMs, nullptr);
  }
  poll();
}

std::size_t HttpClient::inFlight() const { return impl_->open.size() + impl_->refused.size(); }

}  // namespace eng
