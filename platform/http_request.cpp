/*
 * Runs one blocking transfer on a libcurl easy handle. LoadCurl resolves the library's functions
 * once and keeps the outcome, good or bad, for the process. PerformHttpRequest then ties a
 * stack-held Transfer to the handle, and curl hands it to OnData and OnProgress while perform
 * runs. Those callbacks stop a transfer by their return value and first note the reason in the
 * response, because curl's own code would say only that a callback gave up.
 */
#include "platform/http_request.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <string>

namespace velmor::platform {

namespace {

struct Transfer {
  const HttpRequest* request;
  HttpResponse* response;
  std::uint64_t received = 0;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  t->received += n;
  // Tested before the bytes are passed on, so the chunk that crosses the cap is dropped whole:
  // with a cap of 10 and chunks of 6 and 6, the count reaches 12 and only the first 6 were
  // delivered. Exactly 10 is accepted.
  if (t->received > t->request->maxBodyBytes) {
    t->response->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  if (t->request->sink) {
    if (!t->request->sink(data, n)) {
      t->response->cancelled = true;
      return 0;
    }
  } else {
    t->response->body.append(data, n);
  }
  return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A nonzero return makes curl abort the transfer; the flag is tested first, so a cancelled one
  // reports no further progress.
  if (t->request->cancel && t->request->cancel->load()) {
    t->response->cancelled = true;
    return 1;
  }
  if (t->request->progress) t->request->progress(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
  return 0;
}

// The functions of libcurl used here, loaded with the library at the first
// request: a program that makes none (most start without one) does not load
// the library and the two dozen it needs, which costs a start a good part of
// its time and memory.
struct Curl {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) setopt = nullptr;
  decltype(&curl_easy_perform) perform = nullptr;
  decltype(&curl_easy_getinfo) getinfo = nullptr;
  decltype(&curl_easy_strerror) strerror = nullptr;
  decltype(&curl_easy_cleanup) cleanup = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  std::string error;  // why the library is not there
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

const Curl& LoadCurl() {
  // Static initialisation runs once even when threads race for the first request; a failed load is
  // kept too and is not retried.
  static const Curl curl = [] {
    Curl c;
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      c.error = std::string("libcurl cannot be loaded: ") + (why ? why : "");
      return c;
    }
    // Loaded once for the whole program, never unloaded.
    if (!Find(library, "curl_global_init", c.globalInit) || !Find(library, "curl_easy_init", c.easyInit) ||
        !Find(library, "curl_easy_setopt", c.setopt) || !Find(library, "curl_easy_perform", c.perform) ||
        !Find(library, "curl_easy_getinfo", c.getinfo) || !Find(library, "curl_easy_strerror", c.strerror) ||
        !Find(library, "curl_easy_cleanup", c.cleanup) || !Find(library, "curl_slist_append", c.slistAppend) ||
        !Find(library, "curl_slist_free_all", c.slistFreeAll)) {
      c.error = "libcurl lacks a function";
      // A null easyInit is the one sign of failure the caller tests, and it may already have been
      // found when a later name is missing.
      c.easyInit = nullptr;
      return c;
    }
    c.globalInit(CURL_GLOBAL_DEFAULT);
    return c;
  }();
  return curl;
}

}  // namespace

const char* RedirectProtocolsFor(std::string_view url) {
  constexpr std::string_view kHttps = "https";
  const std::string_view scheme = url.substr(0, url.find(':'));
  bool secure = scheme.size() == kHttps.size() && url.size() > scheme.size();
  for (std::size_t i = 0; secure && i < kHttps.size(); ++i)
    secure = std::tolower(static_cast<unsigned char>(scheme[i])) == kHttps[i];
  return secure ? "https" : "http,https";
}

HttpResponse PerformHttpRequest(const HttpRequest& request) {
  HttpResponse response;
  const Curl& api = LoadCurl();
  if (!api.easyInit) {
    response.error = api.error;
    return response;
  }
  CURL* curl = api.easyInit();
  if (!curl) {
    response.error = "cannot start a transfer";
    return response;
  }
  Transfer transfer{&request, &response};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) headers = api.slistAppend(headers, (name + ": " + value).c_str());

  api.setopt(curl, CURLOPT_URL, request.url.c_str());
  api.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(request.url));
  api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api.setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  api.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  api.setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
  api.setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  api.setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Lets curl refuse by announced length before the body comes; OnData covers answers that
  // announce none.
  api.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  api.setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  api.setopt(curl, CURLOPT_WRITEDATA, &transfer);
  api.setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  api.setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Curl calls the progress function, and with it the cancel check, only while this is 0.
  api.setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (headers) api.setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == "POST") {
    api.setopt(curl, CURLOPT_POST, 1L);
    // Curl keeps this pointer without copying; the caller's request outlives the blocking perform.
    // The explicit size lets the body hold NUL bytes.
    api.setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    api.setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method == "HEAD") {
    api.setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET") {
    api.setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // POSTFIELDS alone would make this a POST; the custom word set above, such as PUT, still
    // replaces the method name.
    if (!request.body.empty()) {
      api.setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      api.setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
  }

  const CURLcode rc = api.perform(curl);
  api.getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  if (char* type = nullptr; api.getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
    response.contentType = type;
  if (rc == CURLE_OK) {
    response.completed = true;
  } else {
    // Curl can stop by itself on the announced length, before OnData has set the flag.
    if (rc == CURLE_FILESIZE_EXCEEDED) response.tooLarge = true;
    response.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
    if (response.tooLarge)
      response.error = "the answer is larger than allowed";
    else if (response.cancelled)
      response.error = "cancelled";
    else
      response.error = api.strerror(rc);
    if (!request.sink) response.body.clear();
  }
  // Freed only after perform, since the handle refers to the list rather than copying it.
  api.slistFreeAll(headers);
  api.cleanup(curl);
  return response;
}

}  // namespace velmor::platform
