#include "engine/core/Random.h"

#include <limits>

namespace engine {

namespace {

std::mt19937_64& Gen() {
  static std::mt19937_64 gen{1};
  return gen;
}

// 53 random bits as a double in [0, 1], both ends reachable.
double Unit() { return static_cast<double>(Gen()() >> 11) / static_cast<double>((uint64_t{1} << 53) - 1); }

}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

std::mt19937_64& Random::Generator() { return Gen(); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Our own unbiased draw: the standard distributions differ between libraries, and a seed must
  // give the same run everywhere.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
  uint64_t r;
  do {
    r = Gen()();
  } while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
  const float v = static_cast<float>(min + (static_cast<double>(max) - min) * Unit());
  // Rounding to float must not step outside the range.
  const float lo = min < max ? min : max, hi = min < max ? max : min;
  return v < lo ? lo : (v > hi ? hi : v);
}

float Random::Value() { return static_cast<float>(Unit()); }

}  // namespace engine
