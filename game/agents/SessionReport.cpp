/*
 * Turns a session and the ResortStats counters into text: the designer's summary, the list of
 * finished buildings and the CSV header and rows. The summary takes one sample for the current
 * state, reads running totals from ResortStats and arrival queues from CarManager, and ends with
 * the outcome of the session's checks. One table of earning buildings drives the income rows, the
 * hold times and the CSV columns, so they share one order. On runs with the maximum preset it also
 * sets the measured income beside figures looked up in BALANCE.md.
 */
#include "game/agents/SessionReport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/fs/Fs.h"
#include "game/agents/CarDispatcher.h"
#include "game/agents/ResortStats.h"
#include "game/core/Util.h"
#include "game/data/BuildingData.h"
#include "game/data/DataManager.h"
#include "game/world/CarManager.h"

namespace ZorviGame {

namespace {
struct Earner {
  BuildingID id;
  const char* gloss;
  const char* unit;
};
// The order here is the order of the report rows and of the CSV income columns. A building left
// out gets no row or column, though its income still counts in the total.
constexpr Earner kEarners[] = {
    {BuildingID::停车场1, "parking lot 1", "stays"},  {BuildingID::停车场2, "parking lot 2", "stays"},
    {BuildingID::前厅, "lobby", "check-ins"},         {BuildingID::淋浴室, "shower room", "showers"},
    {BuildingID::温泉, "hot spring", "baths"},        {BuildingID::火锅温泉, "hot-pot spring", "baths"},
    {BuildingID::按摩室, "massage room", "massages"},
};

std::string Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The text is cut at 511 bytes, and the newline is added afterwards so that even a cut line ends
// properly.
std::string Line(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return std::string(buf) + "\n";
}

// Fractions are dropped and minutes never roll over into hours: 125.7 gives "2 min 5 s", 3600
// gives "60 min 0 s".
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
    // The lead byte tells how many bytes the character takes. Padding by printf would count bytes,
    // and CJK names would push the columns out of line. "温泉 hot spring" takes 4 + 1 + 10 = 15
    // columns, so a width of 26 adds 11 spaces.
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    cols += len >= 3 ? 2 : 1;
    i += len;
  }
  // Text already wider than the column is returned whole; the test also keeps a negative count
  // from becoming a huge size.
  return text + std::string(cols < width ? width - cols : 0, ' ');
}
// A value of the table "## The busiest resort" of content/BALANCE.md, by its measure ("" when
// the file or the row is not there).
std::string BalanceFigure(const std::string& measure) {
  const auto text = engine::fs::ReadText("BALANCE.md");
  if (!text) return {};
  // The row must match to the space: "| income / min | 120 |" yields "120", but a cell padded for
  // alignment before its closing bar would not be found.
  const std::string row = "| " + measure + " | ";
  const size_t section = text->find("## The busiest resort");
  // Searching from the heading onward keeps a row of the same name in an earlier table from being
  // taken.
  const size_t at = section == std::string::npos ? section : text->find(row, section);
  if (at == std::string::npos) return {};
  const size_t from = at + row.size(), end = text->find(" |", from);
  return end == std::string::npos ? std::string() : text->substr(from, end - from);
}

// What the busiest resort earns here against the balance model, and why they differ: a bus
// holds its bay for its guests' whole visit, so the bays' turnover caps the guests.
std::string BusiestResort(const ResortSession& session, const ResortStats& stats) {
  const double minutes = session.GameSeconds() / 60.0;
  if (minutes <= 0) return {};
  CarManager* cars = CarManager::Instance();
  const int bays = cars->OpenSpaces(CarType::Bus) + cars->OpenSpaces(CarType::Bus2);
  // Slots 0 and 1 are the buses of the two lots, as in the visitors table; ships and the rich
  // man's cars use no bay counted here.
  const int64_t stays = stats.VehiclesServed()[0] + stats.VehiclesServed()[1];
  const std::string expected = BalanceFigure("income / min"), hold = BalanceFigure("a bus holds its bay"),
                    walk = BalanceFigure("of which the guests walk"), buses = BalanceFigure("buses parked / min");
  std::string s = "\nIncome per minute (the busiest resort the content allows)\n";
  // What the services earned, whether or not a full treasury kept it.
  double earned = 0;
  for (const auto& [id, in] : stats.IncomeByBuilding()) earned += in.offered;
  s += Line("  earned here, over the run            %s", Util::NumDispose(earned / minutes).c_str());
  if (expected.empty()) return s + Line("  content/BALANCE.md gives no figure to compare with");
  s += Line("  content/BALANCE.md expects           %s", expected.c_str());
  // Both counts are needed: stays is a divisor below, and without open bays there is no turnover
  // to describe.
  if (stays > 0 && bays > 0) {
    s += Line("  buses parked a minute: %.2f here, %s in the balance model. Every visit holds its bay,",
              static_cast<double>(stays) / minutes, buses.c_str());
    // All bay time shared out over the finished visits: 10 bays over 3600 s with 300 stays give
    // 120 s each. This takes the bays as full for the whole run, so idle time would count as
    // holding.
    s += Line("  so the %d bays' turnover caps the guests: a bay is held about %s here (the bays stay",
              bays, Duration(bays * session.GameSeconds() / static_cast<double>(stays)).c_str());
    s += Line("  full), %s in the model, which counts %s of walking per visit on the map.", hold.c_str(), walk.c_str());
  }
  return s;
}
}  // namespace

std::string FinishedBuildingsSummary(const std::vector<std::pair<BuildingID, double>>& finished,
                                     const std::vector<BuildingID>& unbuilt) {
  auto name = [](BuildingID id) {
    // The treasury is not in the earners' table, so its gloss is set here; a building in neither
    // place shows its name alone.
    const char* gloss = id == BuildingID::金库 ? "treasury" : "";
    for (const Earner& e : kEarners)
      if (e.id == id) gloss = e.gloss;
    return Pad(EnumName(id) + " " + gloss, 30);
  };
  std::string out = Line("\nBuildings the player finished (game time)");
  if (finished.empty()) out += Line("  none");
  for (const auto& [id, seconds] : finished) out += Line("  %s finished at %s", name(id).c_str(), Duration(seconds).c_str());
  if (unbuilt.empty())
    out += Line("  every building of the resort stands");
  else
    for (BuildingID id : unbuilt) out += Line("  %s not built yet", name(id).c_str());
  return out;
}

std::string GroupDigits(double value) {
  const bool negative = value < 0;
  // The sign is set aside and the magnitude floored, so -1234.5 becomes "-1,234".
  long long v = static_cast<long long>(std::floor(std::fabs(value)));
  std::string digits = std::to_string(v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: for 12345 that is at i = 2,
    // with 3 left, giving "12,345".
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
  // Indexed by the CarType value, so the order must follow the enum and there must be an entry for
  // each of the kCarTypes slots.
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
    // A building that was never paid still gets a row of zeros, which keeps the table the same
    // shape from run to run.
    const ResortStats::Income in = it == stats.IncomeByBuilding().end() ? ResortStats::Income{} : it->second;
    const std::string name = Pad(EnumName(e.id) + " " + e.gloss, 26);
    std::string lost;
    // Below one whole unit the loss would print as 0, so an offer of 100 with 99.5 credited gets
    // no note.
    if (in.offered - in.credited >= 1) lost = "  (" + GroupDigits(in.offered - in.credited) + " lost: treasury full)";
    s += Line("  %s %6lld %-9s %12s%s", name.c_str(), static_cast<long long>(in.services), e.unit,
              GroupDigits(in.credited).c_str(), lost.c_str());
  }
  // The width of 43 is the name's 26, the count's 6, the unit's 9 and two spaces, which sets the
  // total under the amounts.
  s += Line("  %-43s %12s", "total", GroupDigits(stats.TotalCredited()).c_str());
  s += Line("  money now %s of a treasury capacity of %s", GroupDigits(now.money).c_str(),
            GroupDigits(now.capacity).c_str());

  s += "\nWaiting\n";
  s += Line("  guests turned away by a full queue   %lld", static_cast<long long>(stats.QueueFullEvents()));
  s += Line("  vehicles that found their lot full   %lld", static_cast<long long>(stats.ParkingFullEvents()));
  // A lot keeps as many arrivals waiting as it has open bays; the rest drive on.
  CarManager* cars = CarManager::Instance();
  s += Line("  arrivals waiting for a bay           lot 1: %d, lot 2: %d (held back while the car queue was full: %lld times)",
            cars->Waiting(CarType::Bus), cars->Waiting(CarType::Bus2), CarDispatcher::Instance()->HeldBack());
  s += Line("  arrivals turned away, lot full       lot 1: %lld, lot 2: %lld",
            static_cast<long long>(cars->TurnedAway(CarType::Bus)), static_cast<long long>(cars->TurnedAway(CarType::Bus2)));
  s += Line("  longest wait of a dispensed arrival  lot 1: %s, lot 2: %s", Duration(cars->LongestWait(CarType::Bus)).c_str(),
            Duration(cars->LongestWait(CarType::Bus2)).c_str());

  s += "\nTime a station is held, claim to release (walking in and changing included)\n";
  for (const Earner& e : kEarners) {
    auto it = stats.Holds().find(e.id);
    // Holds are booked on release, so a building whose stations have not yet been let go has
    // nothing to average.
    if (it == stats.Holds().end() || it->second.count == 0) continue;
    const BuildingData* d = DataManager::Instance()->GetBuildingData(e.id);
    const bool lot = e.id == BuildingID::停车场1 || e.id == BuildingID::停车场2;
    s += Line("  %s %6lld times, %6.1f s on average (%s %d s)", Pad(EnumName(e.id) + " " + e.gloss, 26).c_str(),
              static_cast<long long>(it->second.count), it->second.Mean(), lot ? "a bus every" : "service",
              d ? d->Duration() : 0);
  }

  if (session.Options().maxPreset) s += BusiestResort(session, stats);

  s += Line("\nOffers taken by the stand-in player through their ad buttons: %lld",
            static_cast<long long>(session.OffersTaken()));

  const SessionChecks& c = session.Checks();
  s += "\nChecks\n";
  if (c.ok()) {
    s += Line("  all hold: no queue place or station held twice or left behind, money never grew above");
    s += Line("  the treasury's capacity, nobody on the map longer than %s (longest stay %s)",
              Duration(session.Options().stuckAfter).c_str(), Duration(c.longestStay).c_str());
  } else {
    s += Line("  FAILED: places held twice %lld, places left behind %lld, stations left behind %lld,",
              static_cast<long long>(c.placeHeldTwice), static_cast<long long>(c.placeLeaked),
              static_cast<long long>(c.stationLeaked));
    s += Line("  claim conflicts %lld, frames with money above capacity %lld, agents stuck %lld",
              static_cast<long long>(c.claimConflicts), static_cast<long long>(c.moneyOverCapacity),
              static_cast<long long>(c.stuckAgents));
    // The counts above cover every failure; the descriptions stop at ten to keep the summary
    // short.
    for (size_t i = 0; i < c.problems.size() && i < 10; ++i) s += Line("  - %s", c.problems[i].c_str());
  }
  return s;
}

// The 13 fixed names must stay in step with the format string in SessionCsvRow; the income columns
// follow from kEarners in both.
std::string SessionCsvHeader() {
  std::string h =
      "minute,money,capacity,vehicles_arrived,vehicles_served,guests_arrived,guests_served,guests_on_map,"
      "vehicles_on_map,pending_arrivals,queue_full,parking_full,income_total";
  for (const Earner& e : kEarners) h += ",income_" + EnumName(e.id);
  return h + "\n";
}

std::string SessionCsvRow(const SessionSample& m) {
  char buf[512];
  // Floored first because %.0f rounds to nearest: 99.6 would print as 100, while GroupDigits shows
  // 99 in the summary.
  std::snprintf(buf, sizeof buf, "%d,%.0f,%.0f,%lld,%lld,%lld,%lld,%d,%d,%d,%lld,%lld,%.0f", m.minute, std::floor(m.money),
                std::floor(m.capacity), static_cast<long long>(m.vehiclesArrived),
                static_cast<long long>(m.vehiclesServed), static_cast<long long>(m.guestsArrived),
                static_cast<long long>(m.guestsServed), m.guestsOnMap, m.vehiclesOnMap, m.pending,
                static_cast<long long>(m.queueFull), static_cast<long long>(m.parkingFull), std::floor(m.income));
  std::string row = buf;
  for (const Earner& e : kEarners) {
    auto it = m.incomeBy.find(e.id);
    // The fixed part is already copied into row, so buf can be reused. A building without income
    // writes 0, since skipping it would shift the later columns.
    std::snprintf(buf, sizeof buf, ",%.0f", it == m.incomeBy.end() ? 0.0 : std::floor(it->second));
    row += buf;
  }
  return row + "\n";
}

}  // namespace ZorviGame
