/*
 * Answers HTTP requests on a loopback port with whatever the test's handler returns, and records
 * each request it could read. The constructor opens the port and starts the Serve thread, which
 * accepts connections and gives each a thread running Answer; that reads one request, calls the
 * handler, replies and closes. Handlers can therefore run at the same time on several threads. The
 * request list is shared under m_mutex, and m_stopping tells the threads to finish when the
 * destructor runs.
 */
#include "testing/http_standin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "testing/patience.h"

namespace velmor::testing {

namespace {

// Decodes a form-encoded piece: "a%20b+c" becomes "a b c". A percent sign without two hex digits
// after it is kept as it stands, so "5%" stays "5%".
std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      // Any other status, such as 302, gets this neutral phrase; clients go by the number.
      return "Status";
  }
}

void SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has
    // hung up into an error return; a SIGPIPE would by default end the whole test process.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

void SendBody(int fd, const StandinResponse& response) {
  if (response.framing != BodyFraming::Chunked) {
    SendAll(fd, response.body);
    return;
  }
  constexpr size_t kChunk = 4096;
  // Each chunk is its size in hex, the data and a line end: a body of 5000 bytes goes out as
  // "1000" with 4096 bytes, then "388" with 904.
  for (size_t at = 0; at < response.body.size(); at += kChunk) {
    const size_t n = std::min(kChunk, response.body.size() - at);
    char size[24];
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    SendAll(fd, size + response.body.substr(at, n) + "\r\n");
  }
  // The chunk of size zero ends the body; an empty body consists of this alone.
  SendAll(fd, "0\r\n\r\n");
}

}  // namespace

// Splits before decoding, so an encoded "%26" stays inside its value. "a=1&b&a=2" gives a = "2"
// and b = "": the last of equal names wins, and a name without "=" has an empty value.
std::map<std::string, std::string> StandinRequest::QueryValues() const {
  std::map<std::string, std::string> values;
  size_t start = 0;
  // `start` may equal the size after a trailing "&"; the pair is then empty and is skipped.
  while (start <= query.size() && !query.empty()) {
    const size_t end = query.find('&', start);
    const std::string pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t eq = pair.find('=');
    if (!pair.empty()) values[Decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : Decode(pair.substr(eq + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return values;
}

HttpStandin::HttpStandin(Handler handler) : m_handler(std::move(handler)) {
  m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listenFd < 0) throw std::runtime_error("stand-in: socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, so tests running side by side do not collide.
  address.sin_port = 0;
  if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listenFd, 16) != 0)
    throw std::runtime_error("stand-in: bind failed");
  socklen_t length = sizeof address;
  ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
  // The chosen port is known only after bind, so it is read back from the socket.
  m_port = ntohs(address.sin_port);
  // Started last, since Serve uses the socket. The socket already listens, so a client may connect
  // as soon as the constructor returns.
  m_thread = std::thread([this] { Serve(); });
}

HttpStandin::~HttpStandin() {
  m_stopping = true;
  // Serve joins its connection threads before it returns, so no handler runs after this. The
  // listening socket is closed only then, as Serve polls it until the end.
  m_thread.join();
  ::close(m_listenFd);
}

std::string HttpStandin::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::vector<StandinRequest> HttpStandin::Requests() const {
  // The list is copied under the lock because connection threads may be adding to it.
  std::lock_guard lock(m_mutex);
  return m_requests;
}

void HttpStandin::Serve() {
  // One thread per connection, so that a silent answer holds up no other.
  std::vector<std::thread> connections;
  while (!m_stopping) {
    pollfd p{m_listenFd, POLLIN, 0};
    // The short timeout is what lets the loop notice m_stopping when nobody connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    connections.emplace_back([this, fd] { Answer(fd); });
  }
  for (auto& connection : connections) connection.join();
}

void HttpStandin::Answer(int fd) {
  std::string data;
  char buffer[65536];
  size_t headerEnd = std::string::npos;
  size_t contentLength = 0;
  // A request arrives at once; a slow one on a busy machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
    // The blank line may arrive split over two reads, so all the data so far is searched until it
    // is found; the length is then read just once.
    if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
      std::string lower = data.substr(0, headerEnd);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The leading line break makes the name match only at the start of a line. The 17 characters
      // skipped are that break (2) and "content-length:" (15); stoul passes over the space that
      // follows.
      if (const size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
        contentLength = std::stoul(lower.substr(at + 17));
    }
    // Complete once the head, its 4 closing bytes and the body are in: a head of 100 bytes and a
    // length of 20 need 124. Without a length header the body counts as empty.
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
  }
  // The head never came in full, so the connection is closed with nothing recorded. A body cut
  // short does not end here: the request goes on with the part that came.
  if (headerEnd == std::string::npos) {
    ::close(fd);
    return;
  }
  StandinRequest request;
  const std::string head = data.substr(0, headerEnd);
  const size_t lineEnd = head.find("\r\n");
  const std::string first = head.substr(0, lineEnd);
  // The target lies between the first and the last space: "GET /a?b=1 HTTP/1.1" gives "/a?b=1",
  // then path "/a" and query "b=1", both still encoded.
  const size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
  request.method = first.substr(0, sp1);
  request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  const size_t q = request.target.find('?');
  request.path = request.target.substr(0, q);
  request.query = q == std::string::npos ? "" : request.target.substr(q + 1);
  // With a request line alone there are no headers to read, and the loop is skipped.
  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(pos, end - pos);
    if (const size_t colon = line.find(':'); colon != std::string::npos) {
      // Names are stored in lower case, so handlers and tests must look them up that way. A
      // repeated header keeps its last value.
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      size_t v = colon + 1;
      while (v < line.size() && line[v] == ' ') ++v;
      request.headers[name] = line.substr(v);
    }
    pos = end + 2;
  }
  // Bytes beyond the announced length are dropped.
  request.body = data.substr(headerEnd + 4, contentLength);
  {
    // Recorded before the handler runs, so a client that has its answer can count on finding the
    // request in Requests(). The lock is released before the handler is called, which may thus
    // call Requests() itself.
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
  }
  const StandinResponse response = m_handler(request);
  if (response.silent) {
    while (!m_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::close(fd);
    return;
  }
  if (response.delayMs > 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(response.delayMs);
    // Sleeps in short steps so that destruction cuts the delay short; the answer is still sent
    // then.
    while (!m_stopping && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  out += "Content-Type: " + response.contentType + "\r\n";
  // With any other framing neither header is sent, and the client knows the end of the body by the
  // close of the connection.
  if (response.framing == BodyFraming::Length)
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  else if (response.framing == BodyFraming::Chunked)
    out += "Transfer-Encoding: chunked\r\n";
  // These are added to the headers above and do not replace them.
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  out += "Connection: close\r\n\r\n";
  SendAll(fd, out);
  // A HEAD request gets the same headers, body length included, but no body.
  if (request.method != "HEAD") SendBody(fd, response);
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

}  // namespace velmor::testing
