/*
 * Sends one encrypted, signed POST to the payment server and turns the answer into a success flag
 * and plain text. PostRaw drives it: it checks the settings, encrypts and signs the JSON, and
 * sends the form through the client that HttpService owns. The reply must then pass the transport,
 * envelope and decryption checks in that order; the first to fail logs a line and ends in
 * resp(false, {}). The AES helpers at the end are used by PostRaw and read the key from the
 * settings in force at each call.
 */
#include "game/services/net/NetClient.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/crypto/Crypto.h"
#include "engine/net/Http.h"
#include "game/services/net/PaySettings.h"

namespace Net {

namespace crypto = engine::crypto;

// The JSON library finds this when Covert asks for an ApiResp. An absent or null field keeps its
// default, so an envelope without a code stays at 0 and PostRaw counts it as an error.
void from_json(const nlohmann::json& j, ApiResp& r) {
  // Fields by name; one of the wrong type makes the envelope unreadable.
  auto str = [&j](const char* key, std::string& out) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) out = it->get<std::string>();
  };
  auto num = [&j](const char* key, int64_t& out) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) out = it->get<int64_t>();
  };
  str("data", r.data);
  num("code", r.code);
  str("message", r.message);
  str("description", r.description);
  num("timestamp", r.timestamp);
}

HttpService::HttpService()
    : client_(std::make_unique<engine::net::HttpClient>(engine::Engine::Current().loop())) {}
// Defined here because the header only forward-declares HttpClient, and unique_ptr needs the
// complete type to delete it.
HttpService::~HttpService() = default;

std::string NetClient::Timestamp() {
  using namespace std::chrono;
  return std::to_string(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// The salt stands before, between and after the two parts: key K, data D and time 7 give the MD5
// of "KDK7K". The server has to join them in the same order.
std::string NetClient::Sign(const std::string& signKey, const std::string& requestData, const std::string& timestamp) {
  return Encrypt::MD5Helper::CreateMD5(signKey + requestData + signKey + timestamp + signKey);
}

// Bad settings or a failed encryption call resp before this returns, so callers must finish their
// own setup first. After that point resp runs from the Send callback.
void NetClient::PostRaw(const std::string& url, const Parameter& parameter, RawCallback resp) {
  const PaySettings& settings = PaySettings::Get();
  const std::string address = "https://" + settings.Host + url;
  auto fail = [resp](const std::string& line) {
    engine::log::Error(line);
    if (resp) resp(false, {});
  };
  if (!settings.ApiConfigured()) {
    fail(std::string(Tag) + "--- 支付服务未配置,请求未发送:" + url);
    return;
  }
  const std::string body = parameter.dump();
  engine::log::Info("NetClient--- 请求接口:" + address + "\n 请求参数:" + body);

  // Sixteen characters fill one AES block. The vector is new for each request, so the server can
  // decrypt only with the RSA-wrapped copy in the header.
  const std::string iv = ::Encrypt::AESHelper::GenerateIV(16);
  const std::string requestData = ::Encrypt::AESHelper::Encrypt(body, iv);
  const auto encodedIv = crypto::RsaEncryptText(settings.PUBLIC_KEY_RSA_XML, iv);
  // Empty text can only mean failure here: padding makes even the shortest body at least one
  // cipher block long.
  if (requestData.empty() || !encodedIv) {
    fail(std::string(Tag) + "--- 请求加密失败(公钥或密钥无效):" + url);
    return;
  }
  // Read once and used for both the signature and the header; a second reading could fall in the
  // next second and break the match.
  const std::string timestamp = Timestamp();
  const std::string sign = Sign(settings.SIGN_KEY, requestData, timestamp);

  engine::net::HttpRequest request;
  request.method = "POST";
  request.url = address;
  request.headers = {{"s-encode-v1", settings.ClientToken},
                     {"s-encode-rsa", *encodedIv},
                     {"s-encode-sign", sign},
                     {"s-encode-timestamp", timestamp}};
  request.contentType = "application/x-www-form-urlencoded";
  // Base64 may contain '+', which a form reader takes for a space, so the text has to be
  // form-encoded. The signature covers the text before this step.
  request.body = engine::net::FormEncode({{"request_data", requestData}});

  auto& http = HttpService::Instance()->Client();
  http.SetExtraCaFile(settings.CAFile);
  // The callback holds copies of the address and resp, since the locals here are gone when the
  // reply arrives.
  http.Send(std::move(request), [address, fail, resp](const engine::net::HttpResponse& r) {
    const std::string head = std::string(Tag) + "--- 收到接口:" + address + " \n ";
    if (!r.Ok()) {
      fail(head + "请求失败:" + r.error);
      return;
    }
    if (r.body.empty()) {
      fail("NetClient--- 收到接口:" + address + "\n 返回数据为空");
      return;
    }
    const auto envelope = Covert<ApiResp>(r.body);
    if (!envelope) {
      fail(head + "返回数据无法读取");
      return;
    }
    // This code is separate from the HTTP status: a reply can arrive with HTTP success and still
    // carry an error.
    if (envelope->code != 200) {
      fail(head + "错误码:" + std::to_string(envelope->code) + ", 错误信息:" + envelope->description + ", " +
           envelope->message);
      return;
    }
    // Responses use the fixed vector, not the request's random one.
    const auto payload = ::Encrypt::AESHelper::Decrypt(envelope->data, PaySettings::Get().AES_INITVECTOR);
    // Tests for a result, not for content: an empty payload passes here and is rejected later by
    // PostWithUrl, as it is not JSON.
    if (!payload) {
      fail(head + "返回数据无法解密");
      return;
    }
    engine::log::Info("NetClient--- 收到接口:" + address + "\n 收到数据:" + *payload);
    if (resp) resp(true, *payload);
  });
}

}  // namespace Net

namespace Net::Encrypt {

std::string MD5Helper::CreateMD5(const std::string& input) { return engine::crypto::Md5Hex(input); }

}  // namespace Net::Encrypt

namespace Encrypt {

// A failed encryption becomes empty text, so callers have to test for it.
std::string AESHelper::Encrypt(const std::string& str, const std::string& key, const std::string& iv) {
  return engine::crypto::AesEncryptText(str, key, iv).value_or(std::string());
}

std::optional<std::string> AESHelper::Decrypt(const std::string& str, const std::string& key, const std::string& iv) {
  return engine::crypto::AesDecryptText(str, key, iv);
}

std::string AESHelper::Encrypt(const std::string& str, const std::string& iv) {
  return Encrypt(str, Net::PaySettings::Get().AES_KEY, iv);
}

std::optional<std::string> AESHelper::Decrypt(const std::string& str, const std::string& iv) {
  return Decrypt(str, Net::PaySettings::Get().AES_KEY, iv);
}

// Zero and negative lengths give an empty text; cast directly, -1 would become a huge size.
std::string AESHelper::GenerateIV(int keyLength) {
  return engine::crypto::RandomText(keyLength > 0 ? static_cast<size_t>(keyLength) : 0);
}

}  // namespace Encrypt
