/*
 * Runs HTTP requests without blocking the frame: sending sets up a libcurl easy handle and queues
 * it on a shared multi handle, and a poll in each frame's update moves the transfers on and hands
 * finished ones to their callbacks. Each transfer owns the strings and buffers libcurl points
 * into, so it must outlive its handle's use. The text helpers at the end encode and decode URL and
 * form data on their own.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cctype>
#include <mutex>

#include "engine/time/Time.h"

namespace engine::net {

namespace {

// curl_global_init must come before other libcurl use; call_once makes clients created at the same
// moment wait for it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl may deliver the body in several pieces, so each is appended. Returning any other count
// than was offered would abort the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Adds the extra CA file to the connection's trust store, keeping the system's certificates.
CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
  // The store is borrowed from the SSL context, so it isn't freed here. The casts need a libcurl
  // built on OpenSSL. An error return fails the connection instead of going on without the extra
  // certificates.
  const auto* path = static_cast<const std::string*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (!store || X509_STORE_load_file(store, path->c_str()) != 1) return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

}  // namespace

// Kept behind a unique_ptr so its address stays fixed: libcurl holds pointers to body, error,
// caFile, the headers and the request body. The destructor's body runs before the members are
// destroyed, so the handle is closed while those buffers still exist.
struct HttpClient::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpRequest request;
  HttpCallback callback;
  std::string body;
  std::string caFile;
  char error[CURL_ERROR_SIZE] = {};
  ~Transfer() {
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }
};

HttpClient::HttpClient(FrameLoop& loop) : loop_(loop) {
  GlobalInit();
  multi_ = curl_multi_init();
  // The callback captures this, so the loop must outlive the client, whose destructor takes the
  // callback out again.
  loopHandle_ = loop_.Add(FrameLoop::Phase::Update, [this] { Poll(); });
}

// Polling stops first, then each easy handle leaves the multi handle before it is closed, and the
// multi handle goes last, the order libcurl requires.
HttpClient::~HttpClient() {
  loop_.Remove(loopHandle_);
  for (auto& [easy, t] : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  transfers_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

size_t HttpClient::InFlight() const { return transfers_.size(); }

// Queues the request without waiting; the callback can't run inside this call, as results are read
// in Poll. Any method other than "POST" goes out as a GET, and its body isn't sent.
int HttpClient::Send(HttpRequest request, HttpCallback callback) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->callback = std::move(callback);
  t->caFile = extraCaFile_;
  CURL* e = curl_easy_init();
  t->easy = e;
  curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
  // Keeps libcurl from using signals for timeouts, which isn't safe in a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Milliseconds: 2.5 s becomes 2500. To libcurl a total of 0 means no limit.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000));
  // Only web addresses; verification of the peer and its name is never switched off.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!t->caFile.empty()) {
    // Turns off libcurl's cached certificate store, so that the extra CA isn't added to a store
    // other connections share.
    curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t->caFile);
  }
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  if (t->request.method == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // With the size given, libcurl doesn't look for a terminating zero, so the body may hold
    // binary data. POSTFIELDS doesn't copy it, which is why the pointer is into the Transfer.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->request.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.c_str());
    if (!t->request.contentType.empty())
      t->headers = curl_slist_append(t->headers, ("Content-Type: " + t->request.contentType).c_str());
  }
  // No "Expect: 100-continue" round trip.
  t->headers = curl_slist_append(t->headers, "Expect:");
  for (const auto& [name, value] : t->request.headers)
    t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  const int id = nextId_++;
  curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
  // Keyed by the easy handle because that is what libcurl's completion messages carry.
  transfers_[e] = std::move(t);
  return id;
}

void HttpClient::Poll() {
  if (transfers_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  // Finished transfers are taken out first: a callback may send the next request.
  std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> done;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = transfers_.find(msg->easy_handle);
    if (it == transfers_.end()) continue;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    curl_multi_remove_handle(multi, t->easy);
    HttpResponse r;
    const CURLcode code = msg->data.result;
    if (code == CURLE_OK) {
      r.completed = true;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
      // A 404 is still a completed exchange: completed stays true, the body is delivered, and
      // error reads "HTTP 404".
      if (r.status < 200 || r.status >= 300) r.error = "HTTP " + std::to_string(r.status);
      r.body = std::move(t->body);
    } else {
      r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
      // The buffer starts out zeroed, so an empty one means libcurl left no detail and its general
      // text for the code is used.
      r.error = t->error[0] ? std::string(t->error) : std::string(curl_easy_strerror(code));
    }
    done.emplace_back(std::move(t), std::move(r));
  }
  // A request sent from a callback joins transfers_ and is first moved on by the next Poll.
  for (auto& [t, r] : done)
    if (t->callback) t->callback(r);
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // Bytes are taken as unsigned: a negative char would be out of range for isalnum and would index
  // kHex wrongly. Text is encoded byte by byte, so C3 A9 becomes %C3%A9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string UrlDecode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each input character is read once and output isn't decoded again: "%2B" gives 2 * 16 + 11 =
    // 43, a plus sign that stays one, and "%2541" gives "%41". The length test comes before the
    // digits are read, so a cut-off "%4" at the end is copied as is.
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
               hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Even a field with empty name and value writes "=", so a non-empty out means a field came
    // before. {a, "1 2"} and {b, "x&y"} give a=1%202&b=x%26y.
    if (!out.empty()) out += '&';
    out += UrlEncode(name) + "=" + UrlEncode(value);
  }
  return out;
}

}  // namespace engine::net
