#pragma once
// Cryptographic primitives for the payment client and the text cipher: AES-CBC with PKCS#7,
// RSA PKCS#1 v1.5 encryption from an XML public key, MD5, Base64, GUIDs and random text.
// Failures return nothing; no function logs its inputs (they may be secrets).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// A text's bytes as they are (UTF-8 in, UTF-8 out).
inline ByteView AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
inline std::string ToString(ByteView b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// ---- Encodings ----
std::string Base64Encode(ByteView data);
inline std::string Base64Encode(std::string_view data) { return Base64Encode(AsBytes(data)); }
// Standard alphabet with '=' padding; whitespace is skipped. Nothing on any other character,
// a wrong length or bad padding.
std::optional<Bytes> Base64Decode(std::string_view text);
std::string ToHex(ByteView data, bool upper = false);
std::optional<Bytes> FromHex(std::string_view hex);

// ---- AES in CBC mode ----
enum class Padding { Pkcs7, None };
// Key of 16, 24 or 32 bytes (AES-128/192/256), IV of 16 bytes. Without padding the input must be a
// whole number of blocks. Decryption fails on a wrong length or bad padding.
std::optional<Bytes> AesCbcEncrypt(ByteView key, ByteView iv, ByteView plain, Padding padding = Padding::Pkcs7);
std::optional<Bytes> AesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Padding padding = Padding::Pkcs7);
// Text form used by the payment client and the text cipher: key and IV are the UTF-8 bytes of the
// given texts, the input is the text's UTF-8 bytes, the ciphertext travels as Base64.
std::optional<std::string> AesEncryptText(std::string_view text, std::string_view key, std::string_view iv);
std::optional<std::string> AesDecryptText(std::string_view base64, std::string_view key, std::string_view iv);

// ---- MD5 ----
Bytes Md5(ByteView data);
// 32 upper-case hexadecimal digits of the MD5 of the text's bytes.
std::string Md5Hex(std::string_view text);

// ---- RSA ----
// An RSA public key read from the XML key-value form
// <RSAKeyValue><Modulus>base64</Modulus><Exponent>base64</Exponent></RSAKeyValue>
// (big-endian unsigned integers). Other elements, such as a private part, are ignored.
class RsaPublicKey {
 public:
  static std::optional<RsaPublicKey> FromXml(std::string_view xml, std::string* error = nullptr);
  RsaPublicKey(RsaPublicKey&& other) noexcept;
  RsaPublicKey& operator=(RsaPublicKey&& other) noexcept;
  RsaPublicKey(const RsaPublicKey&) = delete;
  RsaPublicKey& operator=(const RsaPublicKey&) = delete;
  ~RsaPublicKey();

  int Bits() const;
  // PKCS#1 v1.5 padding (not OAEP); at most Bits()/8 - 11 bytes of input.
  std::optional<Bytes> Encrypt(ByteView plain) const;

 private:
  explicit RsaPublicKey(void* pkey) : pkey_(pkey) {}
  void* pkey_;  // EVP_PKEY
};

// The UTF-8 bytes of `text` encrypted with the XML public key, as Base64.
std::optional<std::string> RsaEncryptText(std::string_view xmlPublicKey, std::string_view text);

// A fresh key pair for a local server stand-in: the private key as PEM (PKCS#8), the public key
// in the XML form above.
struct RsaKeyPair {
  std::string privatePem;
  std::string publicXml;
};
std::optional<RsaKeyPair> GenerateRsaKeyPair(int bits = 2048);
// PKCS#1 v1.5 decryption with a PEM private key (the server's side of RsaPublicKey::Encrypt).
std::optional<Bytes> RsaDecrypt(std::string_view privatePem, ByteView cipher);

// ---- Randomness (the system's cryptographic generator; deliberately not seedable) ----
Bytes RandomBytes(std::size_t count);
inline constexpr std::string_view kAlphaNumeric =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// `length` characters drawn uniformly from `alphabet` (empty alphabet: empty text).
std::string RandomText(std::size_t length, std::string_view alphabet = kAlphaNumeric);
// A random (version 4) GUID: 36 lower-case hexadecimal characters with hyphens, 8-4-4-4-12.
std::string NewGuid();

}  // namespace engine::crypto
