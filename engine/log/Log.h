#pragma once
// The game's log: debug, information, warning, error, with one global on/off switch.
// Colour tags such as "<color=red>" stay in the text as they are. The last lines are kept for
// the in-game console.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

void Debug(std::string_view msg);
void Info(std::string_view msg);
void Warning(std::string_view msg);
void Error(std::string_view msg);
void SetEnabled(bool on);
bool Enabled();

// The lines written while the switch was on, oldest first; at most kRecentLines are kept.
struct RecentLine {
  Level level;
  std::string text;
};
inline constexpr size_t kRecentLines = 200;
std::vector<RecentLine> Recent();
// Counts every line kept so far, so a reader can tell whether there are new ones.
uint64_t RecentSerial();

// Records every line (whatever the switch says) while alive; for tests.
class Capture {
 public:
  struct Line { Level level; std::string text; };
  Capture();
  ~Capture();
  const std::vector<Line>& lines() const { return lines_; }
  int Count(Level level) const;
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Write(Level, std::string_view);
  std::vector<Line> lines_;
  Capture* prev_;
};

void Write(Level level, std::string_view msg);

}  // namespace engine::log
