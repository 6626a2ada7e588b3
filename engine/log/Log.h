#pragma once
// The game's log: information, warning, error, with one global on/off switch.
// Colour tags such as "<color=red>" stay in the text as they are.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

void Info(std::string_view msg);
void Warning(std::string_view msg);
void Error(std::string_view msg);
void SetEnabled(bool on);
bool Enabled();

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
