/*
 * Wraps OpenSSL and a few hand-written encodings behind functions that take byte views or text.
 * Both AES directions share one routine, and the text forms chain it with Base64: text bytes,
 * cipher, Base64 on the way out, and the reverse on the way back. An RSA public key is cut out of
 * XML, decoded and checked as numbers before OpenSSL builds a handle, which the key object then
 * owns. Other OpenSSL objects sit in owning pointers, so early returns release them. Random text
 * and GUIDs draw on one random byte source.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstring>
#include <memory>
#include <random>

namespace engine::crypto {

namespace {

// The free function is a template argument, not a stored pointer, so the deleter has no state and
// each alias below names its own release call.
template <class T, void (*F)(T*)>
struct Deleter {
  void operator()(T* p) const { F(p); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Bignum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ParamBld = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
// BIO_free returns an int and so does not fit the void function parameter of Deleter; this wrapper
// drops the result.
void FreeBio(BIO* b) { BIO_free(b); }
using Bio = std::unique_ptr<BIO, Deleter<BIO, FreeBio>>;

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the 6-bit value of a Base64 character, the inverse of indexing kB64: 'A' is 0, 'a' is 26,
// '0' is 52. Anything else, '=' included, gives -1.
int B64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Picks the cipher by key length in bytes; the null for other lengths is how AesCbc detects a bad
// key size.
const EVP_CIPHER* AesFor(std::size_t keySize) {
  switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

std::optional<Bytes> AesCbc(bool encrypt, ByteView key, ByteView iv, ByteView in, Padding padding) {
  const EVP_CIPHER* cipher = AesFor(key.size());
  if (!cipher || iv.size() != 16) return std::nullopt;
  // OpenSSL takes lengths as int, so larger input is refused; the margin of 32 leaves room for the
  // extra padding block.
  if (in.size() > static_cast<std::size_t>(INT32_MAX) - 32) return std::nullopt;
  // CBC ciphertext is made of whole 16-byte blocks, so decryption needs this in both padding
  // modes. Encryption with PKCS#7 accepts any length.
  if ((padding == Padding::None || !encrypt) && in.size() % 16 != 0) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1) {
    return std::nullopt;
  }
  // OpenSSL pads by default, so Padding::None has to switch it off before any data goes in.
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::Pkcs7 ? 1 : 0);
  // PKCS#7 adds 1 to 16 bytes, so one spare block is enough: 5 bytes become 16, and 16 become 32.
  Bytes out(in.size() + 16);
  int len1 = 0, len2 = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &len1, in.data(), static_cast<int>(in.size())) != 1) {
    return std::nullopt;
  }
  // Writes the last block behind what Update produced. When decrypting with PKCS#7, this is the
  // call that checks the padding and fails if it is malformed.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + len1, &len2) != 1) return std::nullopt;
  // Cuts the spare room off: 20 bytes of plain text get a 36-byte buffer, Update and Final write
  // 16 each, and 32 remain.
  out.resize(static_cast<std::size_t>(len1 + len2));
  return out;
}

// The text between <name ...> and </name>, or nothing.
std::optional<std::string_view> ElementText(std::string_view xml, std::string_view name) {
  const std::string open = "<" + std::string(name);
  std::size_t pos = 0;
  while ((pos = xml.find(open, pos)) != std::string_view::npos) {
    std::size_t after = pos + open.size();
    // The name must end here, otherwise a longer tag that merely starts with it would match; such
    // a tag is passed over and the search goes on.
    if (after < xml.size() && (xml[after] == '>' || IsSpace(xml[after]))) {
      std::size_t gt = xml.find('>', after);
      if (gt == std::string_view::npos) return std::nullopt;
      const std::string close = "</" + std::string(name) + ">";
      std::size_t end = xml.find(close, gt + 1);
      if (end == std::string_view::npos) return std::nullopt;
      return xml.substr(gt + 1, end - gt - 1);
    }
    pos = after;
  }
  return std::nullopt;
}

// Reads the bytes as a big-endian unsigned number, the form the XML key uses; the result is null
// if OpenSSL cannot allocate it.
Bignum BigFromBytes(const Bytes& b) {
  return Bignum(BN_bin2bn(b.data(), static_cast<int>(b.size()), nullptr));
}

// Writes the shortest big-endian form without leading zeros: 65537 becomes 01 00 01, which is
// "AQAB" in Base64.
Bytes BigToBytes(const BIGNUM* bn) {
  Bytes out(static_cast<std::size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, out.data());
  return out;
}

bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

}  // namespace

// ---- Encodings ----

std::string Base64Encode(ByteView data) {
  std::string out;
  // Each started group of three bytes takes four characters, so 4 bytes reserve (4 + 2) / 3 * 4 =
  // 8.
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Packs three bytes into 24 bits and cuts them into four 6-bit values: "Man" gives 19, 22, 5,
  // 46, which is "TWFu".
  for (; i + 3 <= data.size(); i += 3) {
    std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
  }
  // One or two bytes are left over. The missing low bits stay zero and '=' fills the group: "M"
  // gives "TQ==", "Ma" gives "TWE=".
  if (std::size_t rest = data.size() - i; rest > 0) {
    std::uint32_t v = data[i] << 16;
    if (rest == 2) v |= data[i + 1] << 8;
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += rest == 2 ? kB64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  // Whitespace goes first, so line breaks inside the text do not upset the length check or the
  // padding count.
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) clean += c;
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  // At most two '=' count as padding; a third stays in the body, where B64Value rejects it.
  std::size_t pad = 0;
  while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
  Bytes out;
  out.reserve(clean.size() / 4 * 3);
  const std::size_t body = clean.size() - pad;
  // Holds the bits not yet written out. Old bits are never cleared: they shift off the top, and
  // the mask below keeps just the 8 wanted. For "TQ==" two characters give 12 bits, so one byte is
  // written and 4 bits are dropped.
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < body; ++i) {
    int v = B64Value(clean[i]);
    if (v < 0) return std::nullopt;  // includes a '=' in the middle
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // One padding character leaves 18 bits (2 bytes), two leave 12 (1 byte); a lone sextet is invalid.
  if (body % 4 == 1) return std::nullopt;
  return out;
}

std::string ToHex(ByteView data, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (std::uint8_t b : data) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Accepts both letter cases, high digit first, so "fF" gives 255. An odd length or any other
// character gives nothing; empty text gives an empty result.
std::optional<Bytes> FromHex(std::string_view hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return std::nullopt;
  Bytes out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return out;
}

// ---- AES ----

std::optional<Bytes> AesCbcEncrypt(ByteView key, ByteView iv, ByteView plain, Padding padding) {
  return AesCbc(true, key, iv, plain, padding);
}

std::optional<Bytes> AesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Padding padding) {
  return AesCbc(false, key, iv, cipher, padding);
}

// Key and IV lengths are counted in bytes, so a non-ASCII character counts more than once towards
// the 16, 24 or 32. PKCS#7 is used by default, which means even an empty text yields one block.
std::optional<std::string> AesEncryptText(std::string_view text, std::string_view key, std::string_view iv) {
  auto c = AesCbcEncrypt(AsBytes(key), AsBytes(iv), AsBytes(text));
  if (!c) return std::nullopt;
  return Base64Encode(ByteView(*c));
}

std::optional<std::string> AesDecryptText(std::string_view base64, std::string_view key, std::string_view iv) {
  auto c = Base64Decode(base64);
  // AesEncryptText produces at least 16 bytes of ciphertext, so an empty input cannot have come
  // from it and is refused here.
  if (!c || c->empty()) return std::nullopt;
  auto p = AesCbcDecrypt(AsBytes(key), AsBytes(iv), ByteView(*c));
  if (!p) return std::nullopt;
  return ToString(ByteView(*p));
}

// ---- MD5 ----

Bytes Md5(ByteView data) {
  Bytes out(16);
  unsigned int len = 0;
  // Failure is signalled by an empty result instead of 16 bytes; Md5Hex then yields empty text.
  if (EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_md5(), nullptr) != 1 || len != 16) {
    return {};
  }
  return out;
}

std::string Md5Hex(std::string_view text) { return ToHex(ByteView(Md5(AsBytes(text))), true); }

// ---- RSA ----

RsaPublicKey::RsaPublicKey(RsaPublicKey&& other) noexcept : pkey_(other.pkey_) { other.pkey_ = nullptr; }

RsaPublicKey& RsaPublicKey::operator=(RsaPublicKey&& other) noexcept {
  // Self-assignment must be skipped, or the key would be freed and then kept. The source is set to
  // null so that two objects never free one handle.
  if (this != &other) {
    EVP_PKEY_free(static_cast<EVP_PKEY*>(pkey_));
    pkey_ = other.pkey_;
    other.pkey_ = nullptr;
  }
  return *this;
}

// A moved-from key holds null, which EVP_PKEY_free accepts.
RsaPublicKey::~RsaPublicKey() { EVP_PKEY_free(static_cast<EVP_PKEY*>(pkey_)); }

// Fails at the first step that does not hold and names it in `error` when the caller gave one; on
// success `error` is left untouched.
std::optional<RsaPublicKey> RsaPublicKey::FromXml(std::string_view xml, std::string* error) {
  auto modText = ElementText(xml, "Modulus");
  auto expText = ElementText(xml, "Exponent");
  if (!modText || !expText) {
    Fail(error, "RSA key: <Modulus> or <Exponent> missing");
    return std::nullopt;
  }
  auto mod = Base64Decode(*modText);
  auto exp = Base64Decode(*expText);
  if (!mod || !exp || mod->empty() || exp->empty()) {
    Fail(error, "RSA key: <Modulus> or <Exponent> is not Base64");
    return std::nullopt;
  }
  Bignum n = BigFromBytes(*mod);
  Bignum e = BigFromBytes(*exp);
  if (!n || !e) {
    Fail(error, "RSA key: out of memory");
    return std::nullopt;
  }
  if (BN_num_bits(n.get()) < 1024 || !BN_is_odd(n.get())) {
    Fail(error, "RSA key: the modulus is not a usable RSA modulus (odd, at least 1024 bits)");
    return std::nullopt;
  }
  // An even exponent has no matching private exponent, and 1 would leave the padded message
  // unchanged. 3 and 65537 pass with any modulus accepted above.
  if (!BN_is_odd(e.get()) || BN_is_one(e.get()) || BN_cmp(e.get(), n.get()) >= 0) {
    Fail(error, "RSA key: the exponent is not a usable public exponent");
    return std::nullopt;
  }
  ParamBld bld(OSSL_PARAM_BLD_new());
  // The builder keeps references to n and e until the conversion to params, so both numbers must
  // live at least that long.
  if (!bld || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
      OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1) {
    Fail(error, "RSA key: cannot build the key");
    return std::nullopt;
  }
  Params params(OSSL_PARAM_BLD_to_param(bld.get()));
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* raw = nullptr;
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
      EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
    Fail(error, "RSA key: cannot build the key");
    return std::nullopt;
  }
  // Ownership of the raw handle passes to the returned object, whose destructor frees it.
  return RsaPublicKey(raw);
}

int RsaPublicKey::Bits() const { return pkey_ ? EVP_PKEY_get_bits(static_cast<EVP_PKEY*>(pkey_)) : 0; }

std::optional<Bytes> RsaPublicKey::Encrypt(ByteView plain) const {
  if (!pkey_) return std::nullopt;
  // The padding takes at least 11 bytes of the modulus length, rounded up to whole bytes: a
  // 2048-bit key has 256 bytes and takes up to 245 of input.
  if (plain.size() + 11 > static_cast<std::size_t>(Bits() + 7) / 8) return std::nullopt;
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, static_cast<EVP_PKEY*>(pkey_), nullptr));
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    return std::nullopt;
  }
  std::size_t len = 0;
  // With a null output this call just reports the buffer size; the second call encrypts and sets
  // the real length.
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &len, plain.data(), plain.size()) != 1) return std::nullopt;
  Bytes out(len);
  if (EVP_PKEY_encrypt(ctx.get(), out.data(), &len, plain.data(), plain.size()) != 1) return std::nullopt;
  out.resize(len);
  return out;
}

// PKCS#1 v1.5 encryption padding is random, so the same text gives a different result on each
// call. The reason for a bad key is not passed on.
std::optional<std::string> RsaEncryptText(std::string_view xmlPublicKey, std::string_view text) {
  auto key = RsaPublicKey::FromXml(xmlPublicKey);
  if (!key) return std::nullopt;
  auto c = key->Encrypt(AsBytes(text));
  if (!c) return std::nullopt;
  return Base64Encode(ByteView(*c));
}

std::optional<RsaKeyPair> GenerateRsaKeyPair(int bits) {
  if (bits < 1024) return std::nullopt;
  // The key size travels as a variadic argument that OpenSSL reads as size_t, so the cast is
  // required.
  Pkey pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(bits)));
  if (!pkey) return std::nullopt;
  BIGNUM* nRaw = nullptr;
  BIGNUM* eRaw = nullptr;
  if (EVP_PKEY_get_bn_param(pkey.get(), OSSL_PKEY_PARAM_RSA_N, &nRaw) != 1 ||
      EVP_PKEY_get_bn_param(pkey.get(), OSSL_PKEY_PARAM_RSA_E, &eRaw) != 1) {
    // The owning pointers take over after this check, so a modulus fetched before the exponent
    // failed has to be freed by hand; null is fine here.
    BN_free(nRaw);
    return std::nullopt;
  }
  Bignum n(nRaw), e(eRaw);
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return std::nullopt;
  }
  char* data = nullptr;
  // `data` points into memory owned by the BIO, so the text is copied into the pair while the BIO
  // is alive.
  long len = BIO_get_mem_data(bio.get(), &data);
  RsaKeyPair pair;
  pair.privatePem.assign(data, static_cast<std::size_t>(len));
  pair.publicXml = "<RSAKeyValue><Modulus>" + Base64Encode(ByteView(BigToBytes(n.get()))) +
                   "</Modulus><Exponent>" + Base64Encode(ByteView(BigToBytes(e.get()))) +
                   "</Exponent></RSAKeyValue>";
  return pair;
}

std::optional<Bytes> RsaDecrypt(std::string_view privatePem, ByteView cipher) {
  // The BIO reads the caller's text in place without copying it, and the explicit length means no
  // terminating zero is needed.
  Bio bio(BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size())));
  if (!bio) return std::nullopt;
  Pkey pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  if (!pkey) return std::nullopt;
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey.get(), nullptr));
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    return std::nullopt;
  }
  std::size_t len = 0;
  // The first call gives an upper bound for the plain text; the second sets the true length, hence
  // the resize.
  if (EVP_PKEY_decrypt(ctx.get(), nullptr, &len, cipher.data(), cipher.size()) != 1) return std::nullopt;
  Bytes out(len);
  if (EVP_PKEY_decrypt(ctx.get(), out.data(), &len, cipher.data(), cipher.size()) != 1) return std::nullopt;
  out.resize(len);
  return out;
}

// ---- Randomness ----

Bytes RandomBytes(std::size_t count) {
  Bytes out(count);
  if (count == 0) return out;
  // RAND_bytes takes an int count, so a larger request goes to the fallback below, as does a
  // failed call.
  if (count <= static_cast<std::size_t>(INT32_MAX) && RAND_bytes(out.data(), static_cast<int>(count)) == 1) {
    return out;
  }
  // The system generator is the fallback; never hand out predictable bytes.
  std::random_device rd;
  for (auto& b : out) b = static_cast<std::uint8_t>(rd());
  return out;
}

std::string RandomText(std::size_t length, std::string_view alphabet) {
  std::string out;
  // Leaving here also keeps the division by n below from dividing by zero.
  if (alphabet.empty()) return out;
  out.reserve(length);
  // With 62 characters the limit is 4294967292, so the top four 32-bit values are drawn again
  // instead of favouring the first four characters.
  const std::uint64_t n = alphabet.size();
  // Reject draws above the largest multiple of n so every character is equally likely.
  const std::uint64_t limit = (std::uint64_t{1} << 32) / n * n;
  while (out.size() < length) {
    // Four bytes per missing character plus four spare draws: 10 characters ask for 56 bytes, or
    // 14 draws. If rejections still leave the text short, the loop fetches more.
    Bytes chunk = RandomBytes((length - out.size()) * 4 + 16);
    for (std::size_t i = 0; i + 4 <= chunk.size() && out.size() < length; i += 4) {
      std::uint32_t v;
      std::memcpy(&v, chunk.data() + i, 4);
      if (v < limit) out += alphabet[v % n];
    }
  }
  return out;
}

std::string NewGuid() {
  Bytes b = RandomBytes(16);
  // Sets the high half of byte 6 to 4, the version, and the top two bits of byte 8 to 10, the
  // variant: 0xAB becomes 0x4B and 0xFF becomes 0xBF. The other 122 bits stay random.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  std::string hex = ToHex(ByteView(b));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

}  // namespace engine::crypto
