#pragma once
// The payment client's settings: where the payment API and the price table live, the keys shared
// with the payment server, and the fixed account values it expects. Read once from
// "Configs/PaySettings.json", then a file named by RESORT_PAY_SETTINGS, then one environment
// variable per secret. None of the secrets is ever written to the log.
#include <string>

namespace Net {

struct PaySettings {
  static constexpr const char* kFile = "Configs/PaySettings.json";

  std::string Host;              // payment API host (and port): "https://" + Host + path
  std::string PUBLIC_KEY_RSA_XML;  // the server's RSA public key, XML key-value form
  std::string SIGN_KEY;          // signing salt
  std::string AES_KEY;           // 16 characters (AES-128)
  std::string AES_INITVECTOR;    // 16 characters: the vector of the responses
  std::string ClientToken;       // header "s-encode-v1"
  std::string FileHost;          // static file host of the price table
  std::string CAFile;            // a PEM file trusted besides the system's certificates
  std::string IP = "192.0.2.10";
  std::string CreateTime = "1700000000";
  std::string Birthday = "2000-01-01";
  std::string UserAgent = "desktop";

  // The settings in force (loaded on first use).
  static const PaySettings& Get();
  // Replaces them (tests; a tool pointing the game at a server).
  static void Set(PaySettings settings);
  // Loads them again from the files and the environment.
  static void Reload();
  // Reads the shipped file, the RESORT_PAY_SETTINGS file and the environment; *problem gets the
  // first file that could not be read (the rest still applies).
  static PaySettings Load(std::string* problem = nullptr);
  // Merges the fields present in a JSON settings text; false when it is not a JSON object.
  bool MergeJson(const std::string& text);

  // Everything the secure client needs is there.
  bool ApiConfigured() const;
};

}  // namespace Net
