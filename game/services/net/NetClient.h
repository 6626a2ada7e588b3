#pragma once
// The secure client of the payment server. A request is a JSON object encrypted with AES under a
// fresh random vector, the vector wrapped with the server's RSA key, the whole signed with a
// salted MD5 and posted as a form; the answer is an envelope whose payload is AES-encrypted too.
//
//   Net::NetClient::PostWithUrl<Pay::PayConfigResp>("/up-apis-payment/payment/v1.0/configs", parameter,
//       [](bool ok, Pay::PayConfigResp config) { ... });
//
// The callback runs once, in the frame loop: (true, the decoded payload) or (false, a default T)
// for every failure, an error envelope or one below it (no connection, timeout, HTTP status,
// unreadable envelope or payload).
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "game/core/Singleton.h"

namespace engine::net {
class HttpClient;
}

namespace Net {

// The response envelope.
struct ApiResp {
  std::string data;  // Base64 of the AES-encrypted payload
  int64_t code = 0;  // 200: success
  std::string message;
  std::string description;
  int64_t timestamp = 0;
};

// The game's HTTP client for the payment subsystem; lives as long as the game.
class HttpService : public ZorviGame::Singleton<HttpService> {
 public:
  HttpService();
  ~HttpService() override;
  engine::net::HttpClient& Client() { return *client_; }

 private:
  std::unique_ptr<engine::net::HttpClient> client_;
};

class NetClient {
 public:
  static constexpr const char* Tag = "NetClient";
  using Parameter = nlohmann::ordered_json;
  using RawCallback = std::function<void(bool ok, const std::string& payload)>;

  template <class T>
  static void PostWithUrl(const std::string& url, const Parameter& parameter, std::function<void(bool, T)> resp) {
    PostRaw(url, parameter, [resp = std::move(resp), url](bool ok, const std::string& payload) {
      if (!ok) {
        if (resp) resp(false, T{});
        return;
      }
      std::optional<T> value = Covert<T>(payload);
      if (!value) {
        engine::log::Error(std::string(Tag) + "--- 收到接口:" + url + " \n 数据无法读取");
        if (resp) resp(false, T{});
        return;
      }
      if (resp) resp(true, std::move(*value));
    });
  }

  // JSON text read into T (fields by name; missing ones keep their defaults); none when it is not
  // JSON of T's shape.
  template <class T>
  static std::optional<T> Covert(const std::string& response) {
    const auto j = nlohmann::json::parse(response, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    try {
      return j.get<T>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  }

  // The exchange without the payload's type: ok with the decrypted payload text.
  static void PostRaw(const std::string& url, const Parameter& parameter, RawCallback resp);

  // Parts of a request, for the server's side and the tests.
  static std::string Timestamp();
  static std::string Sign(const std::string& signKey, const std::string& requestData, const std::string& timestamp);
};

void from_json(const nlohmann::json& j, ApiResp& r);

}  // namespace Net

namespace Net::Encrypt {

struct MD5Helper {
  // 32 upper-case hexadecimal digits.
  static std::string CreateMD5(const std::string& input);
};

}  // namespace Net::Encrypt

namespace Encrypt {

// AES-CBC with PKCS#7; key and vector are the UTF-8 bytes of the texts; ciphertext as Base64.
// The two-argument forms use the AES_KEY setting. Decrypt gives none on any failure.
struct AESHelper {
  static std::string Encrypt(const std::string& str, const std::string& key, const std::string& iv);
  static std::optional<std::string> Decrypt(const std::string& str, const std::string& key, const std::string& iv);
  static std::string Encrypt(const std::string& str, const std::string& iv);
  static std::optional<std::string> Decrypt(const std::string& str, const std::string& iv);
  // keyLength characters drawn uniformly from A-Z, a-z, 0-9.
  static std::string GenerateIV(int keyLength);
};

}  // namespace Encrypt
