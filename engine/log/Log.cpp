/*
 * Sends each message through Write, which hands it to the innermost Capture first and then, if the
 * switch is on, to the list of recent lines and to an spdlog logger on stderr. The captures and
 * the recent lines have a mutex each, and Write releases the first before taking the second, so
 * the two can't deadlock. Captures form a stack linked through prev_, with g_capture as its top.
 */
#include "engine/log/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace engine::log {

namespace {

std::atomic<bool> g_enabled{true};
// Captures nest: the innermost one records. Guarded because the HTTP worker may log too.
std::mutex g_captureMutex;
Capture* g_capture = nullptr;
std::mutex g_recentMutex;
std::deque<RecentLine> g_recent;
// Keeps rising when old lines fall out: after 250 lines Recent holds 200 while this reads 250.
uint64_t g_recentSerial = 0;

spdlog::logger& Logger() {
  // Built on the first call; C++ guarantees that a local static is initialised once even when
  // threads race here.
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto l = std::make_shared<spdlog::logger>("resort", sink);
    l->set_pattern("%H:%M:%S.%e %^%-5l%$ %v");
    l->set_level(spdlog::level::debug);
    // Warnings and errors are flushed at once, so they aren't left in a buffer if the program
    // dies.
    l->flush_on(spdlog::level::warn);
    return l;
  }();
  return *logger;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warning: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view msg) {
  {
    std::lock_guard<std::mutex> lock(g_captureMutex);
    if (g_capture) g_capture->lines_.push_back({level, std::string(msg)});
  }
  if (!g_enabled.load(std::memory_order_relaxed)) return;
  {
    std::lock_guard<std::mutex> lock(g_recentMutex);
    g_recent.push_back({level, std::string(msg)});
    if (g_recent.size() > kRecentLines) g_recent.pop_front();
    ++g_recentSerial;
  }
  // The message is an argument, never a format string: braces in game text stay as they are.
  Logger().log(ToSpd(level), "{}", msg);
}

void Debug(std::string_view msg) { Write(Level::Debug, msg); }
void Info(std::string_view msg) { Write(Level::Info, msg); }
void Warning(std::string_view msg) { Write(Level::Warning, msg); }
void Error(std::string_view msg) { Write(Level::Error, msg); }

void SetEnabled(bool on) { g_enabled.store(on, std::memory_order_relaxed); }
bool Enabled() { return g_enabled.load(std::memory_order_relaxed); }

std::vector<RecentLine> Recent() {
  std::lock_guard<std::mutex> lock(g_recentMutex);
  // A copy made under the lock, so the caller can walk it while other threads log.
  return {g_recent.begin(), g_recent.end()};
}

uint64_t RecentSerial() {
  std::lock_guard<std::mutex> lock(g_recentMutex);
  return g_recentSerial;
}

Capture::Capture() {
  std::lock_guard<std::mutex> lock(g_captureMutex);
  prev_ = g_capture;
  g_capture = this;
}

Capture::~Capture() {
  std::lock_guard<std::mutex> lock(g_captureMutex);
  // Captures are scoped objects, so they end in reverse order; tolerate misuse anyway.
  if (g_capture == this) {
    g_capture = prev_;
  } else {
    // Unlinks this one from the middle: with C over B over A, ending B first makes C's prev_ point
    // to A.
    for (Capture* c = g_capture; c; c = c->prev_) {
      if (c->prev_ == this) {
        c->prev_ = prev_;
        break;
      }
    }
  }
}

int Capture::Count(Level level) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [level](const Line& l) { return l.level == level; }));
}

bool Capture::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [text](const Line& l) { return l.text.find(text) != std::string::npos; });
}

}  // namespace engine::log
