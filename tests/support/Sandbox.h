#pragma once
// The payment sandbox (tools/paysandbox) as a child of the test: started on a free loopback port
// with fresh keys in a temporary folder, told how to answer over its standard input, stopped when
// the test ends (or when the test process dies).
#include <nlohmann/json.hpp>
#include <string>

#include <sys/types.h>

class Sandbox {
 public:
  // Starts it and waits for its ready lines; ok() says whether that worked (error() why not).
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  // The client settings file it wrote.
  const std::string& settingsFile() const { return settingsFile_; }
  // Every field of that file.
  nlohmann::json settings() const;

  // "normal", "error", "empty", "garbage", "badsign", "wrongkey", "http502", "slow", "emptypayload".
  void Mode(const std::string& mode);
  // The API requests it accepted so far, in order (path, timestamp, sign, rsa, request_data, iv, body).
  nlohmann::json Requests();

  static std::string Binary();
  // One sandbox for the whole test program, started on first use.
  static Sandbox& Shared();

 private:
  std::string Command(const std::string& line);
  std::string ReadLine();
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffer_;
  std::string dir_, settingsFile_, error_;
  int port_ = 0;
};
