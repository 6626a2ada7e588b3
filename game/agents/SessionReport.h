#pragma once
// What a headless run reports: a summary a designer can read (only game-time numbers, so the same
// seed gives the same text) and one CSV row per game minute.
#include <string>
#include <utility>
#include <vector>

#include "game/agents/ResortSession.h"

namespace ZorviGame {

// The summary of the run so far. `setting` describes the run (seed, preset) in one line.
std::string SessionSummary(const ResortSession& session, const std::string& setting);

// The section on the buildings a player finished during the run: when each one was finished (game
// time), then the ones still unbuilt.
std::string FinishedBuildingsSummary(const std::vector<std::pair<BuildingID, double>>& finished,
                                     const std::vector<BuildingID>& unbuilt);

std::string SessionCsvHeader();
std::string SessionCsvRow(const SessionSample& sample);

// "12,345" (whole units, rounded down).
std::string GroupDigits(double value);

}  // namespace ZorviGame
