// paysandbox: a local stand-in for the payment server, over HTTPS on loopback.
//
// It answers the two payment API requests exactly in the client's forms (every request is
// checked: client token, timestamp window, signature over the request data as sent, the
// RSA-wrapped vector, the AES body and its keys in order), serves the hosted checkout page and the
// price table, and writes the settings file that points the game at it. Keys, salt, token and a
// self-signed certificate are made at the first start and kept in its folder.
//
// Commands on standard input, one per line, each answered with one line: "mode NAME" (how to
// answer from now on; see --help), "requests" (the API requests accepted so far, as a JSON array
// of path, timestamp, sign, rsa, request_data, iv and body), "quit".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/WebView.h"
#include "engine/crypto/Crypto.h"
#include "engine/net/Http.h"

namespace fs = std::filesystem;
namespace crypto = engine::crypto;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kConfigPath = "/up-apis-payment/payment/v1.0/configs";
constexpr const char* kLinkPath = "/up-apis-payment/payment/v1.0/payment/link";
constexpr const char* kTablePath = "/wzconfig/lumarest.json";
constexpr long kTimestampWindow = 300;  // seconds either side of the server's clock

// Both the --mode option and the "mode" command accept exactly these names. The behaviour is
// spread over CheckRequest, Api and Handle, so a name added here with no branch there answers like
// "normal".
const std::vector<std::string> kModes = {"normal", "error",     "empty",  "garbage",     "badsign",
                                         "wrongkey", "http502", "slow", "emptypayload"};

// ---- Keys ----------------------------------------------------------------------------------

struct Keys {
  // signKey salts the request signature and aesKey encrypts in both directions. aesIv serves
  // replies only, since a request brings its own vector wrapped with the RSA key. Apart from the
  // TLS pair, which has its own two files, the fields are kept in server.json.
  std::string rsaPrivatePem, rsaPublicXml, signKey, aesKey, aesIv, clientToken;
  std::string tlsKeyPem, tlsCertPem;
};

// A missing or unreadable file gives an empty string, which callers treat as the failure signal.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteText(const fs::path& p, const std::string& text, bool secret) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing before the stream is tested flushes the buffer, so a write that fails at that moment,
  // for example on a full disk, also makes the result false.
  out.close();
  if (secret) fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  return static_cast<bool>(out);
}

// A self-signed certificate for 127.0.0.1 and localhost (EC P-256), valid for a year.
bool MakeCertificate(Keys& k) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    // The version field counts from zero, so 2 means X.509 version 3, which the extensions below
    // require.
    X509_set_version(cert, 2);
    // The start time serves as serial number, so certificates made at different seconds under the
    // same name differ.
    ASN1_INTEGER_set_int64(X509_get_serialNumber(cert), static_cast<int64_t>(time(nullptr)));
    // Validity starts an hour in the past, so a client whose clock runs a little behind still
    // accepts the certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("paysandbox"), -1, -1,
                               0);
    // Issuer and subject are the same name, as a self-signed certificate needs; the extension
    // context below names the certificate in both roles too.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The client checks the host against the alternative names, so both the address and localhost
    // are listed. The CA flag and the signing usage let this same certificate serve as the CA file
    // named in the client settings.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                              std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      // X509_add_ext stores a copy, so the extension is freed here in either case. After a failure
      // the loop still runs on, but ok stays false and adds nothing more.
      ok = ok && ext && X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers all the fields set above; a later change
    // would invalidate it.
    ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    BIO* kb = BIO_new(BIO_s_mem());
    BIO* cb = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(kb, key, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_X509(cb, cert);
    char* data = nullptr;
    // The pointer refers to the BIO's own memory, so the text is copied into the key set before
    // the BIO is freed.
    long n = BIO_get_mem_data(kb, &data);
    k.tlsKeyPem.assign(data, static_cast<size_t>(n));
    n = BIO_get_mem_data(cb, &data);
    k.tlsCertPem.assign(data, static_cast<size_t>(n));
    BIO_free(kb);
    BIO_free(cb);
  }
  // Both free functions accept null, so this also cleans up when only one of the two objects could
  // be made.
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

// Each byte becomes two digits: the 16 bytes asked for the client token give 32 characters.
std::string LowerHex(size_t bytes) { return crypto::ToHex(crypto::RandomBytes(bytes), false); }

// The keys of the folder, or new ones (saved there) when it has none or fresh is asked.
bool LoadOrMakeKeys(const fs::path& dir, bool fresh, Keys& k, std::string& error) {
  const fs::path file = dir / "server.json";
  if (!fresh && fs::exists(file)) {
    // Parsing without exceptions turns broken text into a discarded value, which is not an object
    // and so ends in the error below.
    auto j = nlohmann::json::parse(ReadText(file), nullptr, false);
    if (!j.is_object()) {
      error = file.string() + " is not a JSON object (start with --fresh to make new keys)";
      return false;
    }
    k.rsaPrivatePem = j.value("rsaPrivatePem", "");
    k.rsaPublicXml = j.value("rsaPublicXml", "");
    k.signKey = j.value("signKey", "");
    k.aesKey = j.value("aesKey", "");
    k.aesIv = j.value("aesIv", "");
    k.clientToken = j.value("clientToken", "");
    k.tlsKeyPem = ReadText(dir / "key.pem");
    k.tlsCertPem = ReadText(dir / "cert.pem");
    // Both AES texts are used as raw bytes, so 16 characters mean a 128-bit key and one full block
    // for the vector. A folder that fails this test is refused, not repaired, so that existing
    // keys are replaced only on --fresh.
    if (k.rsaPrivatePem.empty() || k.rsaPublicXml.empty() || k.aesKey.size() != 16 || k.aesIv.size() != 16 ||
        k.tlsKeyPem.empty() || k.tlsCertPem.empty()) {
      error = dir.string() + " holds incomplete keys (start with --fresh to make new ones)";
      return false;
    }
    return true;
  }
  auto pair = crypto::GenerateRsaKeyPair(2048);
  // The certificate goes straight into k; the RSA pair is copied in only after both have
  // succeeded.
  if (!pair || !MakeCertificate(k)) {
    error = "cannot make the keys";
    return false;
  }
  k.rsaPrivatePem = pair->privatePem;
  k.rsaPublicXml = pair->publicXml;
  // 15 printable characters for the salt; the AES key and vector from the 62 letters and digits.
  k.signKey = crypto::RandomText(15, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%*+-.=?@^_~");
  k.aesKey = crypto::RandomText(16);
  k.aesIv = crypto::RandomText(16);
  k.clientToken = LowerHex(16);
  std::error_code ec;
  // A failure here is not examined because the first WriteText into the missing folder then fails
  // and reports it.
  fs::create_directories(dir, ec);
  Json j = {{"rsaPrivatePem", k.rsaPrivatePem}, {"rsaPublicXml", k.rsaPublicXml}, {"signKey", k.signKey},
            {"aesKey", k.aesKey},               {"aesIv", k.aesIv},               {"clientToken", k.clientToken}};
  // The certificate is the one file written without owner-only permissions, as it is public. The
  // other two hold private keys.
  if (!WriteText(file, j.dump(2), true) || !WriteText(dir / "key.pem", k.tlsKeyPem, true) ||
      !WriteText(dir / "cert.pem", k.tlsCertPem, false)) {
    error = "cannot write the keys into " + dir.string();
    return false;
  }
  return true;
}

// ---- State shared by the connections --------------------------------------------------------

struct Order {
  // Both are kept as the text the client sent; CheckoutPage does the formatting and escaping.
  std::string amount, channel;
};

// One instance is shared by the command thread and the connection threads. The mutex guards mode,
// accepted, orders and nextOrder. The other fields are set in main before the first thread starts
// and only read afterwards, so they need no lock; code that changes them later would.
struct Server {
  Keys keys;
  int port = 0;
  std::string priceTable;
  double slowSeconds = 3;
  std::mutex mutex;
  std::string mode = "normal";
  Json accepted = Json::array();  // the API requests that passed the checks, in order
  std::map<std::string, Order> orders;  // by checkout number
  int nextOrder = 1;

  // Returns a copy taken under the lock. The mutex is not recursive, so calling this while already
  // holding it would deadlock; Api reads the mode before it locks for an order.
  std::string Mode() {
    std::lock_guard lock(mutex);
    return mode;
  }
};

// The defaults describe an API answer: a rejected request also goes out with HTTP status 200 and
// says what went wrong in its envelope.
struct HttpReply {
  int status = 200;
  std::string type = "application/json";
  std::string body;
};

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 502: return "Bad Gateway";
    default: return "Error";
  }
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The code here is the API's own result and independent of the HTTP status. Json keeps insertion
// order, so the fields are sent in the order written, with the timestamp in milliseconds.
std::string Envelope(int64_t code, const std::string& data, const std::string& message, const std::string& description) {
  Json j = {{"data", data}, {"code", code}, {"message", message}, {"description", description}, {"timestamp", NowMs()}};
  return j.dump();
}

// The keys a request must carry, in order.
const std::vector<std::string>& ExpectedKeys(const std::string& path) {
  // The lists are static, so the returned reference stays valid after the call. Any path other
  // than the configuration one gets the link list, which fits because Handle passes just those
  // two.
  static const std::vector<std::string> config = {"order_type", "version_code", "media_source", "platform",
                                                  "product_id", "user_id",      "country"};
  static const std::vector<std::string> link = {
      "platform", "platform_order_id", "product_id", "amount", "order_type", "currency", "channel", "pay_list",
      "original_pay_list", "h5_version", "interface_version", "connection_info", "account_info", "extend_param"};
  return path == kConfigPath ? config : link;
}

// Relies on the ordered JSON type; the library's default type sorts its keys and would lose the
// order the client used. The size comparison comes first and keeps keys[i] within range. Text that
// failed to parse is not an object and is refused here as well.
bool KeysInOrder(const Json& j, const std::vector<std::string>& keys) {
  if (!j.is_object() || j.size() != keys.size()) return false;
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i)
    if (it.key() != keys[i]) return false;
  return true;
}

std::map<std::string, std::string> ParseForm(const std::string& body) {
  std::map<std::string, std::string> out;
  std::stringstream s(body);
  std::string part;
  while (std::getline(s, part, '&')) {
    // The text is split before it is decoded, so an encoded ampersand stays inside its value. Only
    // the first equals sign separates, so "request_data=ab==" keeps the padding and yields "ab==".
    // Parts without an equals sign are dropped, and of two fields with the same name the later one
    // wins.
    const auto eq = part.find('=');
    if (eq == std::string::npos) continue;
    out[engine::net::UrlDecode(part.substr(0, eq))] = engine::net::UrlDecode(part.substr(eq + 1));
  }
  return out;
}

// A fixed offer of two groups, cards and wallets, with two channels each. The host fields inside
// initializeKey are left empty.
Json ConfigPayload() {
  auto channel = [](const char* code, int attribution) {
    return Json{{"channel_code", code},
                {"channel_function", 1},
                {"initializeKey", {{"h5_host", ""}, {"host", ""}}},
                {"attribution_code", attribution}};
  };
  Json cards = {{"attribution", 1}, {"channel_infos", Json::array({channel("bank_card", 11), channel("credit_card", 12)})},
                {"desc", "Card"},   {"sort", 1}};
  Json wallets = {{"attribution", 2}, {"channel_infos", Json::array({channel("wallet_a", 21), channel("wallet_b", 22)})},
                  {"desc", "Wallet"}, {"sort", 2}};
  return {{"pay_list", "card,wallet"},
          {"original_pay_list", "card,wallet"},
          {"h5_version", "1"},
          {"attributions", Json::array({cards, wallets})},
          {"interface_version", "1"}};
}

// Checks one API request; the payload on success, or an error envelope in *reply.
std::optional<Json> CheckRequest(Server& s, const std::string& path, const std::map<std::string, std::string>& headers,
                                 const std::string& body, HttpReply& reply) {
  // Fills the envelope and returns the empty optional in one go, so each failed check is a single
  // return. The HTTP status is left at its default of 200.
  auto reject = [&reply](int64_t code, const std::string& what) {
    reply.body = Envelope(code, "", "request rejected", what);
    return std::nullopt;
  };
  auto header = [&headers](const char* name) {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  };
  const auto form = ParseForm(body);
  const auto rd = form.find("request_data");
  // The form must have exactly one field; an extra one is refused even when request_data is
  // present.
  if (rd == form.end() || form.size() != 1) return reject(400, "the form must hold request_data only");
  if (header("s-encode-v1") != s.keys.clientToken) return reject(401, "unknown client token");
  const std::string ts = header("s-encode-timestamp");
  long tsValue = 0;
  try {
    size_t used = 0;
    tsValue = std::stol(ts, &used);
    // stol stops at the first character that is not part of a number, so "123abc" would pass as
    // 123 without this comparison. The throw lands in the same handler as an empty text or a
    // number too large for long.
    if (used != ts.size()) throw std::invalid_argument("ts");
  } catch (const std::exception&) {
    return reject(400, "timestamp is not a number");
  }
  // The window reaches both ways: a difference of 300 seconds passes and 301 does not, whether the
  // client is ahead or behind.
  if (std::labs(tsValue - static_cast<long>(time(nullptr))) > kTimestampWindow) return reject(401, "timestamp outside the window");
  // The salt is placed before, between and after the two parts. The data is the form value after
  // URL decoding but before decryption, so the client has to sign the encrypted text.
  const std::string sign = crypto::Md5Hex(s.keys.signKey + rd->second + s.keys.signKey + ts + s.keys.signKey);
  // The "badsign" mode refuses here even when the signature is right, so a wrong form, token or
  // timestamp is still reported first.
  if (header("s-encode-sign") != sign || s.Mode() == "badsign") return reject(401, "signature check failed");
  const auto wrapped = crypto::Base64Decode(header("s-encode-rsa"));
  // A header that is not valid Base64 skips the decryption and ends in the same rejection. The 16
  // bytes required below are one AES block.
  const auto iv = wrapped ? crypto::RsaDecrypt(s.keys.rsaPrivatePem, *wrapped) : std::nullopt;
  if (!iv || iv->size() != 16) return reject(400, "the wrapped vector does not open");
  const std::string ivText = crypto::ToString(*iv);
  const auto plain = crypto::AesDecryptText(rd->second, s.keys.aesKey, ivText);
  if (!plain) return reject(400, "the request data does not decrypt");
  Json request = Json::parse(*plain, nullptr, false);
  if (!KeysInOrder(request, ExpectedKeys(path))) return reject(400, "the request keys are not the expected ones in order");
  {
    // Recorded only after the last check, with the lock held for this block alone. A request in
    // "error" mode is still recorded, because Api applies that mode after this function; one in
    // "http502", "empty", "garbage" or "badsign" mode is not.
    std::lock_guard lock(s.mutex);
    s.accepted.push_back({{"path", path},          {"timestamp", ts}, {"sign", header("s-encode-sign")},
              {"rsa", header("s-encode-rsa")}, {"request_data", rd->second}, {"iv", ivText},
              {"body", *plain}});
  }
  return request;
}

HttpReply Api(Server& s, const std::string& path, const std::map<std::string, std::string>& headers,
              const std::string& body) {
  HttpReply reply;
  // The mode is read once for the choices made here, so a command arriving midway does not mix two
  // of them. CheckRequest reads it again for its own case.
  const std::string mode = s.Mode();
  // These three modes imitate a broken gateway: they answer before the request is looked at, so
  // even a malformed one gets the same reply.
  if (mode == "http502") return {502, "text/plain", "bad gateway"};
  if (mode == "empty") return {200, "application/json", ""};
  if (mode == "garbage") return {200, "text/html", "<html>gateway says hello</html>"};
  auto request = CheckRequest(s, path, headers, body, reply);
  // The rejection envelope is already in reply at this point.
  if (!request) return reply;
  if (mode == "error") {
    reply.body = Envelope(500, "", "told to fail", "sandbox error");
    return reply;
  }
  Json payload = Json::object();
  if (mode != "emptypayload") {
    if (path == kConfigPath) {
      payload = ConfigPayload();
    } else {
      // Taking the number and storing the order happen under one lock, so two simultaneous
      // requests cannot share a number. The first order is "1" and its link ends in /checkout/1,
      // which Handle looks up again.
      std::lock_guard lock(s.mutex);
      const std::string number = std::to_string(s.nextOrder++);
      s.orders[number] = {(*request)["amount"].get<std::string>(), (*request)["channel"].get<std::string>()};
      payload = {{"ks", crypto::NewGuid()},
                 {"link", "https://127.0.0.1:" + std::to_string(s.port) + "/checkout/" + number}};
    }
  }
  // In "wrongkey" mode the envelope still says success, but the payload is encrypted under a
  // random key made for this reply, so the trouble shows only when the client decrypts it.
  const std::string key = mode == "wrongkey" ? crypto::RandomText(16) : s.keys.aesKey;
  // Replies use the fixed vector from the settings file, not the one that came with the request.
  const auto data = crypto::AesEncryptText(payload.dump(), key, s.keys.aesIv);
  // If the encryption fails, the envelope keeps its success code and carries empty data.
  reply.body = Envelope(200, data.value_or(""), "success", "");
  return reply;
}

// The hosted checkout: pay or decline, then back to the game. Every result reaches the game as
// a navigation to the web view's message scheme.
std::string CheckoutPage(const Order& o, const std::string& number) {
  // The amount travels with all its digits (2.99000000953674); the page shows cents.
  std::string amount = engine::web::HtmlEscape(o.amount);
  char* end = nullptr;
  const double value = std::strtod(o.amount.c_str(), &end);
  // The number is used only when strtod consumed the whole text: "2.99000000953674" becomes
  // "2.99", while "2.99x" is shown as sent, after escaping. The test for an empty text is needed
  // because strtod also stops at the terminator there.
  if (end && *end == '\0' && !o.amount.empty()) {
    char cents[32];
    std::snprintf(cents, sizeof cents, "%.2f", value);
    amount = cents;
  }
  // The raw string needs its own delimiter, since the button handlers contain a parenthesis
  // followed by a quote, which would end a plain one. Pay or Decline first sends its result and
  // then reveals the last button, which sends pay_confirm; the game therefore gets two messages
  // per checkout, the second the same for either result.
  return R"HTML(<!doctype html><html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Sandbox checkout</title><style>
body{font-family:sans-serif;background:#F4F7F6;color:#263238;margin:0;padding:32px;text-align:center}
.card{background:#fff;border-radius:24px;padding:32px;box-shadow:0 4px 16px #0002}
.amount{font-size:48px;font-weight:bold;color:#00897B;margin:16px 0}
button{display:block;width:100%;font-size:26px;padding:22px;margin:18px 0;border:0;border-radius:18px;color:#fff}
#pay{background:#26A69A}#decline{background:#E57373}#back{background:#5C6BC0}
a{color:#546E7A;font-size:20px;margin:0 12px}</style></head><body><div class="card">
<h2>Sandbox checkout</h2><p>Order )HTML" +
         engine::web::HtmlEscape(number) + " &middot; " + engine::web::HtmlEscape(o.channel) + R"HTML(</p><div class="amount">$)HTML" + amount +
         R"HTML(</div>
<div id="choose"><button id="pay" onclick="result('pay_success')">Pay $)HTML" +
         amount + R"HTML(</button><button id="decline" onclick="result('pay_failed')">Decline</button></div>
<div id="done" hidden><p id="outcome"></p><button id="back" onclick="send('pay_confirm')">Back to the game</button></div>
<p><a id="privacy" href="uniwebview://privacy">Privacy</a><a id="close" href="uniwebview://pay?payoutEvent=close_binding_page">Close</a></p>
</div><script>
function send(v){location.href='uniwebview://pay?payEvent='+v;}
function result(v){send(v);document.getElementById('choose').hidden=true;document.getElementById('done').hidden=false;
document.getElementById('outcome').textContent=v=='pay_success'?'Payment received.':'Payment declined.';}
</script></body></html>)HTML";
}

HttpReply Handle(Server& s, const std::string& method, const std::string& target,
                 const std::map<std::string, std::string>& headers, const std::string& body) {
  // The query is cut off before routing; without a question mark find returns npos and the whole
  // target is kept.
  const std::string path = target.substr(0, target.find('?'));
  if (path == kConfigPath || path == kLinkPath) {
    if (method != "POST") return {405, "text/plain", "POST only"};
    HttpReply r = Api(s, path, headers, body);
    // The wait comes after the answer is made, so a slow request is already recorded while the
    // client is still waiting. It blocks just this connection's thread and holds no lock.
    if (s.Mode() == "slow") std::this_thread::sleep_for(std::chrono::duration<double>(s.slowSeconds));
    return r;
  }
  if (path == kTablePath) {
    // The price table follows only the three modes tested here; in the others, such as "empty" or
    // "error", it is served normally.
    const std::string mode = s.Mode();
    if (mode == "http502") return {502, "text/plain", "bad gateway"};
    if (mode == "garbage") return {200, "text/html", "<html>gateway says hello</html>"};
    if (mode == "slow") std::this_thread::sleep_for(std::chrono::duration<double>(s.slowSeconds));
    return {200, "application/json", s.priceTable};
  }
  if (path.rfind("/checkout/", 0) == 0) {
    // The prefix "/checkout/" is 10 characters long, so "/checkout/7" gives order "7". The lock is
    // held until the page is built because the iterator points into the shared map.
    const std::string number = path.substr(10);
    std::lock_guard lock(s.mutex);
    auto it = s.orders.find(number);
    if (it == s.orders.end()) return {404, "text/html", "<html><body>No such order</body></html>"};
    return {200, "text/html; charset=utf-8", CheckoutPage(it->second, number)};
  }
  return {404, "text/plain", "not found"};
}

// ---- Connections ----------------------------------------------------------------------------

void Serve(Server& s, SSL_CTX* ctx, int fd) {
  // Each read waits at most 10 seconds. A client that connects and then stays silent makes the
  // read fail, which ends the loop and frees the thread.
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) == 1) {
    std::string in;
    char buf[8192];
    // Stays npos until the blank line after the headers has arrived; from then on the loop waits
    // just for the body.
    size_t headerEnd = std::string::npos;
    size_t need = 0;
    bool tooLarge = false;
    while (true) {
      const int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      if (headerEnd == std::string::npos) {
        headerEnd = in.find("\r\n\r\n");
        if (headerEnd == std::string::npos) {
          // Without a blank line in the first 64 KiB the request is answered with 413 and no
          // longer buffered.
          if (in.size() > 65536) { tooLarge = true; break; }
          continue;
        }
        need = 0;
        std::string lower = in.substr(0, headerEnd);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The search includes the line break, so it matches only at the start of a header line;
        // those 2 characters plus the 15 of the name and colon make the 17 skipped. strtoul passes
        // over the space before the digits. Without this header the body counts as empty.
        if (auto p = lower.find("\r\ncontent-length:"); p != std::string::npos)
          need = std::strtoul(lower.c_str() + p + 17, nullptr, 10);
        // Bodies are limited to 1 MiB, judged by the announced length before the rest is read.
        if (need > (1u << 20)) { tooLarge = true; break; }
      }
      // The 4 is the blank-line marker itself: with headerEnd at 200 and a body of 50, the request
      // is complete at 254 bytes.
      if (in.size() >= headerEnd + 4 + need) break;
    }
    HttpReply reply;
    if (tooLarge) {
      reply = {413, "text/plain", "too large"};
    } else if (headerEnd != std::string::npos) {
      std::istringstream head(in.substr(0, headerEnd));
      std::string line, method, target;
      std::getline(head, line);
      // Extraction stops at white space, so the HTTP version and the trailing carriage return are
      // left behind.
      std::istringstream(line) >> method >> target;
      std::map<std::string, std::string> headers;
      while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only the first colon separates, so a Host value with a port stays whole.
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // Header names are case-insensitive in HTTP; storing them in lower case is what lets
        // CheckRequest look them up by its lower-case names.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        // Strips the leading spaces. A value made of spaces alone gives npos, which erases all of
        // it.
        value.erase(0, value.find_first_not_of(' '));
        headers[name] = value;
      }
      reply = Handle(s, method, target, headers, in.substr(headerEnd + 4, need));
    } else {
      reply = {400, "text/plain", "bad request"};
    }
    // One request per connection: the reply announces its exact length and that the connection
    // closes, so the client does not try to reuse it.
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                      "\r\nContent-Type: " + reply.type + "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                      "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + reply.body;
    SSL_write(ssl, out.data(), static_cast<int>(out.size()));
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  close(fd);
}

// Returns a context owned by the caller, or null with the reason in error. The pair comes from the
// PEM texts in memory, so new and reloaded keys take the same path.
SSL_CTX* MakeTlsContext(const Keys& k, std::string& error) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  BIO* cb = BIO_new_mem_buf(k.tlsCertPem.data(), static_cast<int>(k.tlsCertPem.size()));
  BIO* kb = BIO_new_mem_buf(k.tlsKeyPem.data(), static_cast<int>(k.tlsKeyPem.size()));
  X509* cert = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
  const bool ok = ctx && cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
  // The context holds its own references to the certificate and key after the use calls, so the
  // local ones are released on success and failure alike.
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(cb);
  BIO_free(kb);
  if (!ok) {
    error = "cannot use the certificate and its key";
    SSL_CTX_free(ctx);
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  return ctx;
}

// Runs on its own thread for as long as standard input is open. At end of input the loop just ends
// and the server goes on serving; "quit" is the command that stops the process.
void Commands(Server& s) {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string cmd, arg;
    words >> cmd >> arg;
    std::string answer;
    if (cmd == "mode") {
      if (std::find(kModes.begin(), kModes.end(), arg) == kModes.end()) {
        answer = "error unknown mode " + arg;
      } else {
        // Connections read the mode under the same lock, so the change applies to their next read;
        // a request already past that point finishes in the old mode.
        std::lock_guard lock(s.mutex);
        s.mode = arg;
        answer = "ok mode " + arg;
      }
    } else if (cmd == "requests") {
      std::lock_guard lock(s.mutex);
      // A dump without indentation has no line breaks, and those inside strings are escaped, so
      // the whole array fits the one-line answer that Sandbox::Command reads.
      answer = s.accepted.dump();
    } else if (cmd == "quit") {
      std::printf("bye\n");
      std::fflush(stdout);
      // Leaves at once without running destructors, since connection threads may still be using
      // the server state. Buffered output is not written by this call, hence the flush before it.
      std::_Exit(0);
    } else if (!cmd.empty()) {
      answer = "error unknown command " + cmd;
    }
    // A blank line sets no answer, so nothing is printed for it.
    if (!answer.empty()) {
      std::printf("%s\n", answer.c_str());
      // Output to a pipe is buffered in blocks, so without the flush a test waiting for its answer
      // would run into its timeout.
      std::fflush(stdout);
    }
  }
}

}  // namespace

// Everything that can fail, from the price table and keys to the listener and the settings file,
// is done before the ready lines are printed and the threads start. Each of those failures prints
// its reason to standard error and returns 2.
int main(int argc, char** argv) {
  CLI::App app{"paysandbox: a local payment server for trying the diamond shop (HTTPS on 127.0.0.1)"};
  std::string dir = "paysandbox";
  int port = 0;
  bool fresh = false;
  std::string mode = "normal";
  std::string priceTable;
  double slowSeconds = 3;
  app.add_option("--dir", dir, "folder of the keys, the certificate and the written client settings")
      ->capture_default_str();
  app.add_option("--port", port, "port on 127.0.0.1 (0: a free one)")->capture_default_str()->check(CLI::Range(0, 65535));
  app.add_flag("--fresh", fresh, "make new keys even when the folder has some");
  app.add_option("--mode", mode,
                 "how to answer: normal, error (code 500 envelope), empty (empty body), garbage (not JSON), "
                 "badsign (signature check fails), wrongkey (payload under another key), http502, "
                 "slow (answer after --slow-seconds), emptypayload (\"{}\")")
      ->capture_default_str()
      ->check(CLI::IsMember(kModes));
  app.add_option("--price-table", priceTable,
                 "the price table served at /wzconfig/lumarest.json (default: the shipped JsonData/KivPay.json)");
  app.footer(
      "Commands on standard input, one a line: mode NAME (answer that way from now on), requests (the API "
      "requests accepted so far, as JSON), quit.");
  app.add_option("--slow-seconds", slowSeconds, "delay of the slow mode")->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  // A client that hangs up during a reply would otherwise raise SIGPIPE and end the whole server;
  // ignored, the write just fails.
  signal(SIGPIPE, SIG_IGN);
  Server s;
  s.mode = mode;
  s.slowSeconds = slowSeconds;
  if (priceTable.empty()) priceTable = std::string(RESORT_CONTENT_DIR) + "/JsonData/KivPay.json";
  s.priceTable = ReadText(priceTable);
  // An empty file counts as unreadable, so the server does not start with nothing to serve as the
  // price table.
  if (s.priceTable.empty()) {
    std::fprintf(stderr, "paysandbox: cannot read the price table %s\n", priceTable.c_str());
    return 2;
  }
  std::string error;
  // Made absolute because the folder ends up in the settings file and in the printed lines, which
  // are used by programs with other working folders.
  const fs::path folder = fs::absolute(dir);
  if (!LoadOrMakeKeys(folder, fresh, s.keys, error)) {
    std::fprintf(stderr, "paysandbox: %s\n", error.c_str());
    return 2;
  }
  SSL_CTX* ctx = MakeTlsContext(s.keys, error);
  if (!ctx) {
    std::fprintf(stderr, "paysandbox: %s\n", error.c_str());
    return 2;
  }

  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  // Allows a restart on the same port while connections of the previous run are still winding
  // down.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof addr;
  // The steps run in order and stop at the first failure. With port 0 the system picks a free port
  // in bind, and getsockname writes it back into addr.
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 64) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::fprintf(stderr, "paysandbox: cannot listen on 127.0.0.1:%d: %s\n", port, std::strerror(errno));
    return 2;
  }
  s.port = ntohs(addr.sin_port);

  const std::string host = "127.0.0.1:" + std::to_string(s.port);
  // Host and FileHost both point here, as this one server answers the payment API and serves the
  // price table. The file is rewritten on each start because the port may have changed, and it
  // holds the keys, so it is written for the owner only.
  Json settings = {{"Host", host},
                   {"PUBLIC_KEY_RSA_XML", s.keys.rsaPublicXml},
                   {"SIGN_KEY", s.keys.signKey},
                   {"AES_KEY", s.keys.aesKey},
                   {"AES_INITVECTOR", s.keys.aesIv},
                   {"ClientToken", s.keys.clientToken},
                   {"FileHost", host},
                   {"CAFile", (folder / "cert.pem").string()}};
  const fs::path settingsFile = folder / "pay-settings.json";
  if (!WriteText(settingsFile, settings.dump(2) + "\n", true)) {
    std::fprintf(stderr, "paysandbox: cannot write %s\n", settingsFile.c_str());
    return 2;
  }
  // Sandbox's constructor parses these lines by prefix and position, so their order, number and
  // wording must change together with it. They come after listen has succeeded, so a client that
  // has read them can connect right away.
  std::printf("payment sandbox: https://%s (mode %s)\n", host.c_str(), s.mode.c_str());
  std::printf("settings: %s\n", settingsFile.c_str());
  std::printf("try the shop:  RESORT_PAY_SETTINGS=%s ./build/bin/resort play\n", settingsFile.c_str());
  std::fflush(stdout);

  // The detached threads refer to s, a local of main. That holds because main does not return from
  // the loop below; a way out of it would first have to stop the threads.
  std::thread(Commands, std::ref(s)).detach();
  while (true) {
    const int fd = accept(listener, nullptr, nullptr);
    // A failed accept, such as a connection dropped before it was taken, does not end the server;
    // the loop tries again.
    if (fd < 0) continue;
    // Each connection has its own thread, so one that sleeps in "slow" mode does not hold up the
    // others. Serve closes the descriptor, and the TLS context is shared by all connections.
    std::thread(Serve, std::ref(s), ctx, fd).detach();
  }
}
