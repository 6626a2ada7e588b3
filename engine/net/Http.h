#pragma once
// HTTP client on libcurl's multi interface, polled from the frame loop: requests go out at once,
// answers are delivered in a later frame on the main thread. TLS peers are always verified; an
// extra CA file can be trusted on top of the system's.
//
//   engine::net::HttpClient http(engine::Engine::Current().loop());
//   http.Send({.method = "GET", .url = "https://host/file.json"},
//             [](const engine::net::HttpResponse& r) { if (r.Ok()) Use(r.body); });
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class FrameLoop;
}

namespace engine::net {

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;         // sent as is (POST)
  std::string contentType;  // the body's type (POST); empty: none sent
};

struct HttpResponse {
  bool completed = false;  // the exchange finished (any status); false: no connection, timeout, TLS
  long status = 0;         // HTTP status when completed
  std::string body;
  std::string error;       // why it failed (transport error or "HTTP <status>")
  bool timedOut = false;
  // Completed with a 2xx status.
  bool Ok() const { return completed && status >= 200 && status < 300; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
 public:
  // Polls once per frame in the loop's update phase.
  explicit HttpClient(FrameLoop& loop);
  // Transfers still running are dropped; their callbacks never run.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the request; the callback runs once, from Poll. Returns the request's number.
  int Send(HttpRequest request, HttpCallback callback);
  // Moves the transfers on and delivers finished ones.
  void Poll();
  size_t InFlight() const;

  // Whole-request time limit (default 30 s), for requests sent afterwards.
  void SetTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }
  double TimeoutSeconds() const { return timeoutSeconds_; }
  // A PEM file of certificates trusted in addition to the system's (empty: none).
  void SetExtraCaFile(std::string path) { extraCaFile_ = std::move(path); }
  const std::string& ExtraCaFile() const { return extraCaFile_; }

 private:
  struct Transfer;
  FrameLoop& loop_;
  int loopHandle_ = 0;
  void* multi_ = nullptr;  // CURLM
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
  int nextId_ = 1;
  double timeoutSeconds_ = 30;
  std::string extraCaFile_;
};

// application/x-www-form-urlencoded text of the fields, in order.
std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);
// Percent-encoding of everything but A-Z a-z 0-9 - . _ ~ (a space becomes %20).
std::string UrlEncode(std::string_view text);
// The reverse; '+' reads as a space. Bad escapes are kept as they stand.
std::string UrlDecode(std::string_view text);

}  // namespace engine::net
