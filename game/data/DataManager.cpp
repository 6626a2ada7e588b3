/*
 * Loads the data tables, answers lookups by ID, and reads and changes the player's balances and
 * counts. Tables come in through a TableReader and stay in members; balances are not cached, so
 * their getters and setters go straight to the GameDataManager store. The Add and Use methods for
 * money, diamonds, workers and researchers write the new value first and then send RefreshDataUI,
 * so a listener that reads it back sees the change. The Building table must be loaded before
 * income is added, because the treasury row sets the cap on money.
 */
#include "game/data/DataManager.h"

#include <sstream>

#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"

namespace ZorviGame {

namespace {

GameDataManager& Store() { return *GameDataManager::Instance(); }
void PostRefresh() { EventManager::Instance()->Send(EventID::RefreshDataUI, {}); }

// The decimal text of a money value as the log shows it: whole numbers without a fraction.
std::string MoneyText(double v) {
  std::ostringstream s;
  // The stream's default of 6 digits would turn 1234567 into 1.23457e+06; with 15 it stays
  // 1234567, and 0.5 stays 0.5.
  s.precision(15);
  s << v;
  return s.str();
}

}  // namespace

// A failure is not logged here: the start-up reports LoadError() once and stops.
void DataManager::OnSingletonInit() { LoadTables(DataFolderReader()); }

// Reads one table and swaps it in only when it parsed; on failure the table keeps its old rows and
// _loadError holds the reason. Warnings are logged and collected in both cases, and logged before
// the text is moved away.
template <class T>
bool DataManager::Init(DataTable<T>& table, std::string_view name, const TableReader& read) {
  auto load = LoadTable<T>(name, read);
  for (auto& w : load.warnings) {
    engine::log::Warning(w);
    _loadWarnings.push_back(std::move(w));
  }
  if (!load.ok()) {
    _loadError = std::move(load.error);
    return false;
  }
  table.Reset(std::move(load.rows));
  return true;
}

bool DataManager::LoadTables(const TableReader& read) {
  // Cleared first, so a repeated load does not report the result of the one before.
  _loadError.reset();
  _loadWarnings.clear();
  // The chain stops at the first table that fails, so _loadError describes that one; tables before
  // it already hold their new rows and those after it are not read.
  return Init(_buildingDatas, "Building", read) && Init(_buildingItemDatas, "BuildingItem", read) &&
         Init(_studyItemDatas, "StudyItem", read) && Init(_studyUIDatas, "StudyUI", read) &&
         Init(_taskData, "Task", read) && InitKivPayData(read) && InitStaffData(read);
}

bool DataManager::InitKivPayData(const TableReader& read) {
  // A price table downloaded earlier replaces the shipped one. A stored copy that no longer
  // parses is not worth stopping the game for: the shipped table is used instead.
  if (Store().HasKey(StoreKey::KivPay)) {
    const std::string stored = Store().GetString(StoreKey::KivPay, "");
    auto load = ParseTable<KivPayData>(stored, StoreKey::KivPay);
    if (load.ok()) {
      // The old rows are moved aside instead of destroyed, because GetKivPayData hands out plain
      // pointers that callers may still hold.
      if (!_payData.rows.empty()) _retiredPayData.push_back(std::move(_payData.rows));
      _payData.Reset(std::move(load.rows));
      return true;
    }
    engine::log::Warning("存储的价格表无效,使用内置价格表:" + load.error->Message());
  }
  return Init(_payData, "KivPay", read);
}

bool DataManager::InitStaffData(const TableReader& read) { return Init(_staffDatas, "Staff", read); }

// Parses before it touches anything, so bad text leaves both the store and the current prices as
// they were. The raw text is stored, and InitKivPayData parses it again at the next load.
bool DataManager::SetKivPayDatas(const std::string& json) {
  auto load = ParseTable<KivPayData>(json, StoreKey::KivPay);
  if (!load.ok()) {
    engine::log::Error("价格表无效,未更新:" + load.error->Message());
    return false;
  }
  Store().SetString(StoreKey::KivPay, json);
  if (!_payData.rows.empty()) _retiredPayData.push_back(std::move(_payData.rows));
  _payData.Reset(std::move(load.rows));
  return true;
}

// Counts the game only ever raises from their defaults; anything outside these bounds is a
// damaged value and reads as the default (with one warning).
constexpr int32_t kMaxCount = 1000000;

// A negative balance (a damaged store) reads as none; one above the treasury's capacity is kept,
// and no income comes in until spending brings it below.
double DataManager::Money() const { return Store().GetDoubleHeld(UserData::Money, kDefaultMoney, 0); }
// Writes the value as given, with no limit and no event; the lower bound of 0 is applied by
// Money() when reading.
void DataManager::SetMoney(double v) { Store().SetDouble(UserData::Money, v); }
double DataManager::Diamond() const { return Store().GetDoubleHeld(UserData::Diamond, kDefaultDiamond, 0); }
void DataManager::SetDiamond(double v) { Store().SetDouble(UserData::Diamond, v); }
int32_t DataManager::WorkerNum() const { return Store().GetInt(UserData::WorkerNum, kDefaultWorkerNum, 0, kMaxCount); }
void DataManager::SetWorkerNum(int32_t v) { Store().SetInt(UserData::WorkerNum, v); }
int32_t DataManager::ResearcherNum() const {
  return Store().GetInt(UserData::ResearcherNum, kDefaultResearcherNum, 0, kMaxCount);
}
void DataManager::SetResearcherNum(int32_t v) { Store().SetInt(UserData::ResearcherNum, v); }
int32_t DataManager::MapLevel() const { return Store().GetInt(UserData::MapLv, kDefaultMapLevel, 0, kMaxCount); }
void DataManager::SetMapLevel(int32_t v) { Store().SetInt(UserData::MapLv, v); }
int32_t DataManager::LuckSpinNum() const {
  return Store().GetInt(UserData::LuckySpinData, kDefaultLuckSpinNum, 0, kMaxCount);
}
void DataManager::SetLuckSpinNum(int32_t v) { Store().SetInt(UserData::LuckySpinData, v); }

// Without a treasury row the capacity is 0, which makes IsFullMoney true and AddMoney refuse all
// income.
double DataManager::CurCapacity() const {
  const BuildingData* treasury = GetBuildingData(BuildingID::金库);
  return treasury ? treasury->CurCapacity() : 0;
}

double DataManager::AllBuildIncomeSpeed() const {
  return _incomeSource ? _incomeSource->AllBuildIncomeSpeed() : 0;
}

void DataManager::AddMoney(double value) {
  const double capacity = CurCapacity();
  // Checked before adding, so a balance already above the cap is left alone and not cut down: 1200
  // with a capacity of 1000 stays 1200, and no refresh is sent.
  if (Money() >= capacity) {
    engine::log::Info("金库已满,收入无效:" + MoneyText(value));
    return;
  }
  double money = Money() + value;
  // Income that crosses the cap is cut: 900 + 250 with a capacity of 1000 gives 1000, and the
  // other 150 is lost.
  if (money >= capacity) money = capacity;
  SetMoney(money);
  PostRefresh();
}

// Does not compare the value with the balance; the caller must make sure the money is there.
void DataManager::UseMoney(double value) {
  SetMoney(Money() - value);
  PostRefresh();
}

void DataManager::AddDiamond(double value) {
  SetDiamond(Diamond() + value);
  PostRefresh();
}

void DataManager::UseDiamond(double value) {
  SetDiamond(Diamond() - value);
  PostRefresh();
}

void DataManager::AddWorkerNum(int32_t num) {
  SetWorkerNum(WorkerNum() + num);
  PostRefresh();
}

void DataManager::AddStudyerNum(int32_t num) {
  SetResearcherNum(ResearcherNum() + num);
  PostRefresh();
}

void DataManager::UseLuckySpinNum() {
  // Stopping at 0 matters because a stored -1 would lie outside the allowed range and read back as
  // the default number of spins.
  if (LuckSpinNum() != 0) SetLuckSpinNum(LuckSpinNum() - 1);
}

bool DataManager::IsFullMoney() const { return Money() >= CurCapacity(); }

void DataManager::WarnMissing(std::string_view id, const char* className) {
  engine::log::Warning("找不到ID为<color=red>" + std::string(id) + "</color>的" + className + "数据");
}

// Rows are looked up by text, so the enum overloads turn the value into its name first. The result
// can be null, as CurCapacity allows for, and it points at the live row, not a copy.
BuildingData* DataManager::GetBuildingData(BuildingID id) const { return GetData(EnumName(id), _buildingDatas); }
BuildingData* DataManager::GetBuildingData(std::string_view id) const { return GetData(id, _buildingDatas); }
BuildingItemData* DataManager::GetBuildingItemData(BuildingItemID id) const {
  return GetData(EnumName(id), _buildingItemDatas);
}
BuildingItemData* DataManager::GetBuildingItemData(std::string_view id) const {
  return GetData(id, _buildingItemDatas);
}
StaffData* DataManager::GetStaffData(StaffID id) const { return GetData(EnumName(id), _staffDatas); }
StaffData* DataManager::GetStaffData(std::string_view id) const { return GetData(id, _staffDatas); }
StudyItemData* DataManager::GetStudyItemData(StudyItemID id) const {
  return GetData(EnumName(id), _studyItemDatas);
}
StudyItemData* DataManager::GetStudyItemData(std::string_view id) const { return GetData(id, _studyItemDatas); }
StudyUIData* DataManager::GetStudyUIData(StudyUIID id) const { return GetData(EnumName(id), _studyUIDatas); }
StudyUIData* DataManager::GetStudyUIData(std::string_view id) const { return GetData(id, _studyUIDatas); }
TaskData* DataManager::GetTaskData(std::string_view id) const { return GetData(id, _taskData); }
TaskData* DataManager::GetTaskData(TaskID id) const { return GetData(EnumName(id), _taskData); }
KivPayData* DataManager::GetKivPayData(std::string_view id) const { return GetData(id, _payData); }
KivPayData* DataManager::GetKivPayData(KivPayID id) const { return GetData(EnumName(id), _payData); }

int32_t DataManager::GetBuildGroupNum(std::string_view buildingName) const {
  const auto id = EnumParse<BuildingID>(buildingName);
  // An unknown name gets the same 3 as the default branch below, which covers 金库 and None.
  if (!id) return 3;
  switch (*id) {
    case BuildingID::停车场1:
    case BuildingID::停车场2:
      return 1;
    case BuildingID::前厅:
    case BuildingID::淋浴室:
    case BuildingID::温泉:
    case BuildingID::按摩室:
    case BuildingID::火锅温泉:
      return 2;
    default:
      return 3;
  }
}

}  // namespace ZorviGame
