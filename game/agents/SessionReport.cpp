#include "game/agents/SessionReport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "game/agents/CarDispatcher.h"
#include "game/agents/ResortStats.h"

namespace ZorviGame {

namespace {
struct Earner {
  BuildingID id;
  const char* gloss;
  const char* unit;
};
constexpr Earner kEarners[] = {
    {BuildingID::停车场1, "parking lot 1", "stays"},  {BuildingID::停车场2, "parking lot 2", "stays"},
    {BuildingID::前厅, "lobby", "check-ins"},         {BuildingID::淋浴室, "shower room", "showers"},
    {BuildingID::温泉, "hot spring", "baths"},        {BuildingID::火锅温泉, "hot-pot spring", "baths"},
    {BuildingID::按摩室, "massage room", "massages"},
};

std::string Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return std::string(buf) + "\n";
}

std::string Duration(double seconds) {
  const long s = static_cast<long>(seconds);
  if (s < 60) return std::to_string(s) + " s";
  return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
}

// Pads UTF-8 text to a width in characters (CJK counted as two columns).
std::string Pad(const std::string& text, int width) {
  int cols = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    cols += len >= 3 ? 2 : 1;
    i += len;
  }
  return text + std::string(cols < width ? width - cols : 0, ' ');
}
}  // namespace

std::string GroupDigits(double value) {
  const bool negative = value < 0;
  long long v = static_cast<long long>(std::floor(std::fabs(value)));
  std::string digits = std::to_string(v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string SessionSummary(const ResortSession& session, const std::string& setting) {
  const ResortStats& stats = *ResortStats::Instance();
  const SessionSample now = session.Sample();
  std::string s;
  s += Line("Hot Spring Resort, headless run");
  s += Line("  %s", setting.c_str());
  s += Line("  game time %s (%lld frames)", Duration(session.GameSeconds()).c_str(),
            static_cast<long long>(session.Frames()));
  s += "\nVisitors                    arrived   served   on the map\n";
  const char* kinds[] = {"buses from lot 1", "buses from lot 2", "ships", "rich man's cars"};
  for (int i = 0; i < ResortStats::kCarTypes; ++i) {
    const long long in = stats.VehiclesArrived()[i], out = stats.VehiclesServed()[i];
    s += Line("  %-24s %8lld %8lld %10lld", kinds[i], in, out, in - out);
  }
  s += Line("  %-24s %8lld %8lld %10lld", "guests", static_cast<long long>(stats.GuestsArrived()),
            static_cast<long long>(stats.GuestsServed()), static_cast<long long>(now.guestsOnMap));

  s += "\nIncome credited to the wallet\n";
  for (const Earner& e : kEarners) {
    auto it = stats.IncomeByBuilding().find(e.id);
    const ResortStats::Income in = it == stats.IncomeByBuilding().end() ? ResortStats::Income{} : it->second;
    const std::string name = Pad(EnumName(e.id) + " " + e.gloss, 26);
    std::string lost;
    if (in.offered - in.credited >= 1) lost = "  (" + GroupDigits(in.offered - in.credited) + " lost: treasury full)";
    s += Line("  %s %6lld %-9s %12s%s", name.c_str(), static_cast<long long>(in.services), e.unit,
              GroupDigits(in.credited).c_str(), lost.c_str());
  }
  s += Line("  %-43s %12s", "total", GroupDigits(stats.TotalCredited()).c_str());
  s += Line("  money now %s of a treasury capacity of %s", GroupDigits(now.money).c_str(),
            GroupDigits(now.capacity).c_str());

  s += "\nWaiting\n";
  s += Line("  guests turned away by a full queue   %lld", static_cast<long long>(stats.QueueFullEvents()));
  s += Line("  vehicles that found their lot full   %lld", static_cast<long long>(stats.ParkingFullEvents()));
  s += Line("  arrivals not yet dispensed           %d (held back while the car queue was full: %lld times)",
            now.pending, CarDispatcher::Instance()->HeldBack());

  s += Line("\nOffers taken by the stand-in player through their ad buttons: %lld",
            static_cast<long long>(session.OffersTaken()));

  const SessionChecks& c = session.Checks();
  s += "\nChecks\n";
  if (c.ok()) {
    s += Line("  all hold: no queue place or station held twice or left behind, money never above the");
    s += Line("  treasury's capacity, nobody on the map longer than %s (longest stay %s)",
              Duration(session.Options().stuckAfter).c_str(), Duration(c.longestStay).c_str());
  } else {
    s += Line("  FAILED: places held twice %lld, places left behind %lld, stations left behind %lld,",
              static_cast<long long>(c.placeHeldTwice), static_cast<long long>(c.placeLeaked),
              static_cast<long long>(c.stationLeaked));
    s += Line("  claim conflicts %lld, frames with money above capacity %lld, agents stuck %lld",
              static_cast<long long>(c.claimConflicts), static_cast<long long>(c.moneyOverCapacity),
              static_cast<long long>(c.stuckAgents));
    for (size_t i = 0; i < c.problems.size() && i < 10; ++i) s += Line("  - %s", c.problems[i].c_str());
  }
  return s;
}

std::string SessionCsvHeader() {
  std::string h =
      "minute,money,capacity,vehicles_arrived,vehicles_served,guests_arrived,guests_served,guests_on_map,"
      "vehicles_on_map,pending_arrivals,queue_full,parking_full,income_total";
  for (const Earner& e : kEarners) h += ",income_" + EnumName(e.id);
  return h + "\n";
}

std::string SessionCsvRow(const SessionSample& m) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%d,%.0f,%.0f,%lld,%lld,%lld,%lld,%d,%d,%d,%lld,%lld,%.0f", m.minute, std::floor(m.money),
                std::floor(m.capacity), static_cast<long long>(m.vehiclesArrived),
                static_cast<long long>(m.vehiclesServed), static_cast<long long>(m.guestsArrived),
                static_cast<long long>(m.guestsServed), m.guestsOnMap, m.vehiclesOnMap, m.pending,
                static_cast<long long>(m.queueFull), static_cast<long long>(m.parkingFull), std::floor(m.income));
  std::string row = buf;
  for (const Earner& e : kEarners) {
    auto it = m.incomeBy.find(e.id);
    std::snprintf(buf, sizeof buf, ",%.0f", it == m.incomeBy.end() ? 0.0 : std::floor(it->second));
    row += buf;
  }
  return row + "\n";
}

}  // namespace ZorviGame
