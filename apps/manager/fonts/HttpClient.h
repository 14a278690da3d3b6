// Two blocking HTTP(S) GET requests for the console: the answer's body as
// text (the update check) and as bytes (an add-on pack). Each waits on the
// calling thread until the request has finished, failed or timed out, never
// throws, and gives an empty result for every failure.
//
// Both are built on the platform's one libcurl request: certificates are
// verified, connect and overall time-outs and a size cap always apply, and
// up to five redirections to http(s) addresses are followed.
// The overall time-outs are settings: "FONT_SERVICE_TIMEOUT_MS" (text GET,
// default 30 s) and "FONT_DOWNLOAD_TIMEOUT_MS" (byte GET, default 10 min).
#pragma once

#include <wx/buffer.h>
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace velmor::fonts {

class HttpClient {
 public:
  // The body as UTF-8 text. Empty for an address that is not an http(s)
  // address, a transport failure or time-out, an HTTP status of 400 or more,
  // and a body that is not valid UTF-8. A transfer under way stops (empty
  // result) once `cancel` turns true.
  static wxString MakeHttpsRequest(const wxString& address, const std::atomic<bool>* cancel = nullptr);

  // The body's bytes. Empty (length 0) for an address that is not an http(s)
  // address (logged as "Invalid URL: %s"), a transport failure or time-out,
  // an HTTP status of 400 or more, an empty body, and a body that is UTF-8
  // text beginning with "{" (an error answer in place of a file).
  // A transfer under way stops (empty result) once `cancel` turns true.
  static wxMemoryBuffer MakeHttpsBinaryRequest(const wxString& address, const std::atomic<bool>* cancel = nullptr);

  // Like MakeHttpsBinaryRequest, but the body goes straight into the file at
  // `path` (created or emptied) as it arrives, so that no more than a small
  // buffer of it is ever in memory. True when the whole answer was written;
  // false for every failure of MakeHttpsBinaryRequest (the file may then
  // hold part of the answer: the caller removes it). `bytes` (when given)
  // receives the length written.
  static bool DownloadToFile(const wxString& address, const std::string& path,
                             const std::atomic<bool>* cancel = nullptr, std::uint64_t* bytes = nullptr);

  // True for an address the client sends: "http://" or "https://" (either
  // case) and a host, printable ASCII without blanks or the characters a URL
  // may not hold unescaped.
  static bool IsAcceptableAddress(const std::string& address);
};

}  // namespace velmor::fonts
