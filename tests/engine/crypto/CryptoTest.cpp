/*
 * Checks the crypto helpers in three ways: against published vectors, against a second computation
 * of the same result, and with inputs they must refuse. The AES, MD5 and Base64 tests feed fixed
 * inputs, so their outcome is the same on each run. For RSA, one test makes a key with OpenSSL
 * directly, hands the engine its public half as XML and decrypts with OpenSSL, so encryption is
 * not judged merely by the engine's own decryption; a later test closes the loop with the engine's
 * own key pair. Results come back as optionals, which the tests assert before they dereference
 * them.
 */
#include "engine/crypto/Crypto.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <map>
#include <regex>
#include <set>

namespace {

using namespace engine::crypto;

// A malformed literal is recorded as a failure and yields an empty buffer, so the caller goes on.
// ASSERT_TRUE cannot be used here because it returns without a value.
Bytes Hex(std::string_view h) {
  auto b = FromHex(h);
  EXPECT_TRUE(b) << h;
  return b.value_or(Bytes{});
}

// NIST SP 800-38A, F.2.1 / F.2.3 / F.2.5: CBC with the same IV and plaintext for each key size.
const char* kIv = "000102030405060708090a0b0c0d0e0f";
// 128 hex digits, so 64 bytes or four AES blocks, which lets the vectors run without padding.
const char* kPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
// The length of the key selects the AES variant: 32, 48 or 64 hex digits for 16, 24 or 32 bytes.
// The cipher text must stay in lower case, because it is compared as text with the output of
// ToHex.
struct NistCase {
  const char* name;
  const char* key;
  const char* cipher;
};
const NistCase kNist[] = {
    {"CBC-AES128", "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"CBC-AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {"CBC-AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

TEST(Aes, NistCbcVectorsEncryptAndDecrypt) {
  for (const NistCase& c : kNist) {
    SCOPED_TRACE(c.name);
    const Bytes key = Hex(c.key), iv = Hex(kIv), plain = Hex(kPlain), cipher = Hex(c.cipher);
    auto enc = AesCbcEncrypt(key, iv, plain, Padding::None);
    ASSERT_TRUE(enc);
    EXPECT_EQ(ToHex(*enc), c.cipher);
    auto dec = AesCbcDecrypt(key, iv, cipher, Padding::None);
    ASSERT_TRUE(dec);
    EXPECT_EQ(ToHex(*dec), kPlain);

    // With PKCS#7 a whole-block input gains one block of 0x10 bytes: the NIST blocks come first,
    // then the encryption of (last ciphertext block XOR padding).
    auto padded = AesCbcEncrypt(key, iv, plain);
    ASSERT_TRUE(padded);
    ASSERT_EQ(padded->size(), 80u);
    EXPECT_EQ(ToHex(ByteView(*padded).first(64)), c.cipher);
    Bytes lastIn(cipher.end() - 16, cipher.end());
    for (auto& b : lastIn) b ^= 0x10;
    // CBC XORs the IV into the first block, so a zero IV leaves lastIn as it is and this call is
    // the bare block cipher. Without Padding::None a second block would follow.
    auto last = AesCbcEncrypt(key, Bytes(16, 0), lastIn, Padding::None);
    ASSERT_TRUE(last);
    EXPECT_EQ(ToHex(ByteView(*padded).last(16)), ToHex(*last));
    // The default padding is stripped again, giving 64 bytes back from 80. An empty optional
    // compares unequal to plain, so a failed decryption fails here without its own assert.
    EXPECT_EQ(AesCbcDecrypt(key, iv, *padded), plain);
  }
}

TEST(Aes, Pkcs7RoundTripsEveryLengthAroundABlock) {
  const Bytes key = Hex(kNist[0].key), iv = Hex(kIv);
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
    SCOPED_TRACE(n);
    Bytes plain(n);
    // Since 7 is odd, the values do not repeat within 256 bytes, even after wrapping, so lost,
    // swapped or shifted bytes show up in the comparison.
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 1);
    auto c = AesCbcEncrypt(key, iv, plain);
    ASSERT_TRUE(c);
    // PKCS#7 adds 1 to 16 bytes, even to a full block: 0 and 15 bytes give 16, 16 gives 32, and
    // 100 gives (6 + 1) * 16 = 112.
    EXPECT_EQ(c->size(), (n / 16 + 1) * 16);
    EXPECT_EQ(AesCbcDecrypt(key, iv, *c), plain);
  }
}

TEST(Aes, RefusesBadKeysLengthsAndPadding) {
  const Bytes key = Hex(kNist[0].key), iv = Hex(kIv), plain = Hex(kPlain);
  auto good = AesCbcEncrypt(key, iv, plain);
  ASSERT_TRUE(good);
  Bytes tampered = *good;
  // A scrambled last block could still end in valid padding about once in 256 tries; the fixed
  // key, IV and text keep this outcome repeatable.
  tampered.back() ^= 0x01;  // the padding block no longer decrypts to valid padding
  EXPECT_FALSE(AesCbcEncrypt(Bytes(15, 1), iv, plain));
  EXPECT_FALSE(AesCbcEncrypt(key, Bytes(8, 1), plain));
  // 20 bytes are not a multiple of 16, and without padding nothing may fill the gap.
  EXPECT_FALSE(AesCbcEncrypt(key, iv, Bytes(20, 1), Padding::None));
  EXPECT_FALSE(AesCbcDecrypt(key, iv, Bytes(good->begin(), good->end() - 1)));
  // Even an empty plaintext encrypts to one padded block, so empty ciphertext is an error and not
  // an empty message.
  EXPECT_FALSE(AesCbcDecrypt(key, iv, Bytes{}));
  EXPECT_FALSE(AesCbcDecrypt(key, iv, tampered));
}

TEST(Aes, TextFormRoundTripsUtf8AndFailsCleanly) {
  // The characters themselves are the key and IV bytes, with no hex decoding: 16 characters make
  // an AES-128 key.
  const std::string key = "0123456789abcdef", iv = "fedcba9876543210";
  const std::string text = R"({"order_type":"RECHARGE","备注":"温泉"})";
  auto enc = AesEncryptText(text, key, iv);
  ASSERT_TRUE(enc);
  // Same key and IV as the byte form, Base64 outside.
  auto raw = AesCbcEncrypt(AsBytes(key), AsBytes(iv), AsBytes(text));
  ASSERT_TRUE(raw);
  EXPECT_EQ(*enc, Base64Encode(*raw));
  EXPECT_EQ(AesDecryptText(*enc, key, iv), text);

  EXPECT_FALSE(AesDecryptText("not base64!", key, iv));
  EXPECT_FALSE(AesDecryptText("", key, iv));
  // This key has a valid length, so the refusal has to come from what the decryption yields, not
  // from a check of the arguments.
  EXPECT_FALSE(AesDecryptText(*enc, "0123456789abcdeX", iv));
  EXPECT_FALSE(AesEncryptText(text, "short", iv));
}

TEST(Md5, Rfc1321TestSuiteInUpperCaseHex) {
  // Md5Hex answers in upper case, whereas ToHex gives lower case; the comparison is exact, so the
  // two must not be swapped.
  const std::map<std::string, std::string> suite = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  // The quotes make the empty input visible in a failure message.
  for (const auto& [in, want] : suite) EXPECT_EQ(Md5Hex(in), want) << '"' << in << '"';
}

TEST(Base64, Rfc4648VectorsAndStrictDecoding) {
  const std::map<std::string, std::string> vectors = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  // The vectors cover each remainder of the length by 3: one byte left over gives two '=' signs,
  // two give one, none gives none.
  for (const auto& [plain, enc] : vectors) {
    EXPECT_EQ(Base64Encode(plain), enc);
    auto dec = Base64Decode(enc);
    ASSERT_TRUE(dec) << enc;
    EXPECT_EQ(ToString(*dec), plain);
  }
  // Holds each byte value once, including zero, which would cut the data short if it were handled
  // as a C string. 256 leaves a remainder of 1 by 3, so the text also ends in padding.
  const Bytes all = [] { Bytes b(256); for (int i = 0; i < 256; ++i) b[i] = static_cast<uint8_t>(i); return b; }();
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
  // Line breaks, as in keys pasted from elsewhere, are skipped.
  EXPECT_EQ(ToString(Base64Decode(" Zm9v\r\nYmFy\n").value()), "foobar");
  // Covers missing padding, a foreign character, and '=' too early or in excess. "Zm9vY" leaves a
  // lone digit of 6 bits, too few for a byte.
  for (const char* bad : {"Zm9", "Zm9v!", "Z===", "=Zm9", "Zm=v", "Zm9vY", "Zg=a", "===="}) {
    EXPECT_FALSE(Base64Decode(bad)) << bad;
  }
}

// ---- RSA ----

struct TestKey {
  // Owned and freed by the destructor, which accepts null. Pass a TestKey by reference: a copy
  // would free the same key twice.
  EVP_PKEY* pkey = nullptr;
  std::string xml;
  ~TestKey() { EVP_PKEY_free(pkey); }
};

std::string BnBase64(EVP_PKEY* pkey, const char* name) {
  // Must start as null so that OpenSSL allocates the number, which is then freed below.
  BIGNUM* bn = nullptr;
  EXPECT_EQ(EVP_PKEY_get_bn_param(pkey, name, &bn), 1);
  // The exact byte count gives big-endian output without leading zeros: a 2048-bit modulus takes
  // 256 bytes, and the exponent 65537 takes three, 01 00 01, which is "AQAB" in Base64.
  Bytes b(static_cast<size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, b.data());
  BN_free(bn);
  return Base64Encode(b);
}

// A key made by OpenSSL directly, handed over in the XML form a server publishes.
void MakeKey(TestKey& k, int bits = 2048) {
  // The function is variadic and reads a size_t for RSA, so the cast is required; an int could be
  // read with the wrong width.
  k.pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits));
  // Leaves MakeKey alone, not the calling test. ASSERT needs a void function, which is why the key
  // is filled through a reference.
  ASSERT_NE(k.pkey, nullptr);
  k.xml = "<RSAKeyValue><Modulus>" + BnBase64(k.pkey, OSSL_PKEY_PARAM_RSA_N) + "</Modulus><Exponent>" +
          BnBase64(k.pkey, OSSL_PKEY_PARAM_RSA_E) + "</Exponent></RSAKeyValue>";
}

std::optional<std::string> OpenSslDecrypt(EVP_PKEY* pkey, const Bytes& cipher) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, pkey, nullptr);
  std::optional<std::string> out;
  size_t len = 0;
  // The first decrypt call has no buffer and reports an upper bound for the size; the second
  // writes the text and sets len to its real length, for example 256 and then 16. A failing step
  // leaves out empty.
  if (EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
      EVP_PKEY_decrypt(ctx, nullptr, &len, cipher.data(), cipher.size()) == 1) {
    Bytes buf(len);
    if (EVP_PKEY_decrypt(ctx, buf.data(), &len, cipher.data(), cipher.size()) == 1) {
      out = std::string(reinterpret_cast<char*>(buf.data()), len);
    }
  }
  EVP_PKEY_CTX_free(ctx);
  return out;
}

TEST(Rsa, EncryptsWithAnXmlKeyForThePrivateKeyHolder) {
  TestKey k;
  MakeKey(k);
  const std::string iv = RandomText(16);
  auto b64 = RsaEncryptText(k.xml, iv);
  ASSERT_TRUE(b64);
  auto cipher = Base64Decode(*b64);
  ASSERT_TRUE(cipher);
  // RSA output is as long as the modulus, 2048 / 8 = 256 bytes, however short the text.
  EXPECT_EQ(cipher->size(), 256u);
  EXPECT_EQ(OpenSslDecrypt(k.pkey, *cipher), iv);
  // PKCS#1 v1.5 padding is random: the same text never gives the same ciphertext twice.
  EXPECT_NE(RsaEncryptText(k.xml, iv), b64);

  // The key as a .NET tool writes it: indented, and with the private part, which is ignored.
  const std::string pretty = "<RSAKeyValue>\n  <Modulus>" + BnBase64(k.pkey, OSSL_PKEY_PARAM_RSA_N) +
                             "</Modulus>\n  <Exponent>AQAB</Exponent>\n  <P>AAAA</P>\n</RSAKeyValue>\n";
  auto key = RsaPublicKey::FromXml(pretty);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->Bits(), 2048);
  // Largest message PKCS#1 v1.5 allows is k - 11 bytes.
  const std::string longest(245, 'm');
  auto c = key->Encrypt(AsBytes(longest));
  ASSERT_TRUE(c);
  EXPECT_EQ(OpenSslDecrypt(k.pkey, *c), longest);
  EXPECT_FALSE(key->Encrypt(AsBytes(longest + "m")));
}

TEST(Rsa, RefusesKeysThatAreNotUsable) {
  TestKey small, good;
  MakeKey(small, 512);
  MakeKey(good);
  // The "512 bits" and "even exponent" entries are otherwise well-formed keys, so the size or the
  // exponent alone must cause the refusal. The pattern's dot does not cross line breaks, which
  // works because MakeKey writes the XML on one line.
  const std::map<std::string, std::string> bad = {
      {"no modulus", "<RSAKeyValue><Exponent>AQAB</Exponent></RSAKeyValue>"},
      {"no exponent", "<RSAKeyValue><Modulus>AQAB</Modulus></RSAKeyValue>"},
      {"not base64", "<RSAKeyValue><Modulus>@@@@</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>"},
      {"empty", "<RSAKeyValue><Modulus></Modulus><Exponent></Exponent></RSAKeyValue>"},
      {"512 bits", small.xml},
      {"even exponent", std::regex_replace(good.xml, std::regex("<Exponent>.*</Exponent>"), "<Exponent>Ag==</Exponent>")},
      {"unclosed", "<RSAKeyValue><Modulus>AQAB"},
      {"not xml", "-----BEGIN PUBLIC KEY-----"},
  };
  for (const auto& [why, xml] : bad) {
    std::string err;
    EXPECT_FALSE(RsaPublicKey::FromXml(xml, &err)) << why;
    // A refusal must also give its reason through err.
    EXPECT_FALSE(err.empty()) << why;
    EXPECT_FALSE(RsaEncryptText(xml, "x")) << why;
  }
}

TEST(Rsa, GeneratedPairRoundTripsForALocalServer) {
  auto pair = GenerateRsaKeyPair(2048);
  ASSERT_TRUE(pair);
  // This is the PKCS#8 label; the older "BEGIN RSA PRIVATE KEY" form would not match.
  EXPECT_NE(pair->privatePem.find("BEGIN PRIVATE KEY"), std::string::npos);
  auto b64 = RsaEncryptText(pair->publicXml, "Ab3dEf6hIj9kLm2n");
  ASSERT_TRUE(b64);
  auto plain = RsaDecrypt(pair->privatePem, Base64Decode(*b64).value());
  ASSERT_TRUE(plain);
  EXPECT_EQ(ToString(*plain), "Ab3dEf6hIj9kLm2n");
  EXPECT_FALSE(RsaDecrypt("not a key", *Base64Decode(*b64)));
  EXPECT_FALSE(RsaDecrypt(pair->privatePem, Bytes(256, 7)));
}

// ---- Randomness ----

TEST(RandomText, DrawsEveryCharacterOfTheAlphabetEvenly) {
  const std::string text = RandomText(62 * 2000);
  ASSERT_EQ(text.size(), 62u * 2000u);
  std::map<char, int> counts;
  for (char c : text) ++counts[c];
  EXPECT_EQ(counts.size(), 62u);
  for (const auto& [c, n] : counts) {
    ASSERT_NE(kAlphaNumeric.find(c), std::string_view::npos) << c;
    // Expected 2000 each, standard deviation about 44: far bounds, no flakes.
    EXPECT_GT(n, 1700) << c;
    // Taking a random byte modulo 62 would fail here: 256 = 4 * 62 + 8, so eight characters would
    // come up 124000 * 5 / 256, or about 2422 times.
    EXPECT_LT(n, 2300) << c;
  }
  EXPECT_EQ(RandomText(16).size(), 16u);
  EXPECT_NE(RandomText(16), RandomText(16));
  EXPECT_EQ(RandomText(5, "x"), "xxxxx");
  // With no characters to draw from, the result is empty whatever length is asked for.
  EXPECT_EQ(RandomText(5, ""), "");
  EXPECT_EQ(RandomText(0), "");
}

TEST(Guid, IsAVersion4GuidInLowerCaseText) {
  // The fixed 4 is the version, and 8, 9, a or b is the variant, whose top two bits are 10.
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    std::string g = NewGuid();
    ASSERT_TRUE(std::regex_match(g, form)) << g;
    seen.insert(g);
  }
  // The set drops duplicates, so a repeated value would lower the count. With 122 random bits, a
  // chance repeat in 2000 is negligible.
  EXPECT_EQ(seen.size(), 2000u);
}

}  // namespace
