#pragma once
// What a headless run reports: a summary a designer can read (only game-time numbers, so the same
// seed gives the same text) and one CSV row per game minute.
#include <string>

#include "game/agents/ResortSession.h"

namespace ZorviGame {

// The summary of the run so far. `setting` describes the run (seed, preset) in one line.
std::string SessionSummary(const ResortSession& session, const std::string& setting);

std::string SessionCsvHeader();
std::string SessionCsvRow(const SessionSample& sample);

// "12,345" (whole units, rounded down).
std::string GroupDigits(double value);

}  // namespace ZorviGame
