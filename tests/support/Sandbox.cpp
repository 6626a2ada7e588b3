/*
 * Starts the payment sandbox program as a child process with pipes on its standard input and
 * output, and talks to it one line at a time. The constructor reads three start-up lines to learn
 * the port and the settings file; afterwards a command is one line written and one line read back.
 * Any failure during start-up is left in error_, which ok() tests. The destructor stops the child
 * and removes its folder.
 */
#include "support/Sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string Sandbox::Binary() { return std::string(RESORT_BINARY_DIR) + "/bin/paysandbox"; }

Sandbox& Sandbox::Shared() {
  static Sandbox sandbox;
  return sandbox;
}

Sandbox::Sandbox() {
  if (!fs::exists(Binary())) {
    error_ = Binary() + " is missing: build the paysandbox target";
    return;
  }
  // mkdtemp replaces the X characters in place, so the pattern must be a writable string; it holds
  // the real folder name afterwards.
  std::string pattern = (fs::temp_directory_path() / "paysandbox-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error_ = "no temporary folder";
    return;
  }
  dir_ = pattern;
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
    error_ = "no pipes";
    return;
  }
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Goes when the test process goes, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent had already gone before prctl took effect, the death signal would not come; a
    // changed parent ID reveals that case.
    if (getppid() != parent) _exit(1);
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[1]);
    close(fromChild[0]);
    const std::string dirArg = dir_;
    execl(Binary().c_str(), "paysandbox", "--dir", dirArg.c_str(), "--fresh", "--slow-seconds", "3", nullptr);
    // Reached only when execl fails. The parent then reads end of file, gets an empty first line
    // and reports that the sandbox did not start.
    _exit(127);
  }
  // The parent must drop the child's ends: with its own copy of the write end open, it would see
  // no end of file when the child exits and would wait out the full deadline.
  close(toChild[0]);
  close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  const std::string first = ReadLine();   // payment sandbox: https://127.0.0.1:PORT (mode normal)
  const std::string second = ReadLine();  // settings: PATH
  // The third line has to be consumed too, or the first command would receive it as its answer.
  ReadLine();                             // try the shop: ...
  // The last colon of the line stands just before the port, and atoi stops at the space that
  // follows the digits.
  const auto colon = first.rfind(':');
  if (first.rfind("payment sandbox:", 0) != 0 || colon == std::string::npos || second.rfind("settings: ", 0) != 0) {
    error_ = "the sandbox did not start: " + first;
    return;
  }
  port_ = std::atoi(first.c_str() + colon + 1);
  settingsFile_ = second.substr(10);
}

Sandbox::~Sandbox() {
  // A failed fork leaves -1 here, and kill with -1 would signal every process the user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

// Returns one line without its newline, or an empty string on timeout, end of file or error. Bytes
// after the newline stay in buffer_ for the next call, and the 20 seconds cover the whole line,
// not each read.
std::string Sandbox::ReadLine() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (true) {
    if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_ < 0) return {};
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return {};
    buffer_.append(buf, static_cast<size_t>(n));
  }
}

std::string Sandbox::Command(const std::string& line) {
  if (in_ < 0) return {};
  const std::string text = line + "\n";
  if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
  return ReadLine();
}

void Sandbox::Mode(const std::string& mode) { Command("mode " + mode); }

// With exceptions switched off, an empty or broken answer yields a discarded JSON value that the
// test can check.
nlohmann::json Sandbox::Requests() { return nlohmann::json::parse(Command("requests"), nullptr, false); }

nlohmann::json Sandbox::settings() const {
  std::ifstream in(settingsFile_);
  std::stringstream s;
  s << in.rdbuf();
  return nlohmann::json::parse(s.str(), nullptr, false);
}
