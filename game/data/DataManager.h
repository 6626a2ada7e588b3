#pragma once
// The player's economy over the store, and the data tables loaded once at start-up.
//
// Money, diamonds, builders, researchers, map level and spins are read from the store on every
// access; every change made through the operations below posts RefreshDataUI. Income is capped
// by the treasury's capacity. The table records live for the whole run and are the very objects
// the rest of the game holds (a building in the world keeps the BuildingData returned here).
//
// A table that is missing or malformed is a start-up error: LoadError() names the file and the
// position, and the start-up turns it into a message and a non-zero exit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/BuildingData.h"
#include "game/data/BuildingItemData.h"
#include "game/data/DataIDs.h"
#include "game/data/KivPayData.h"
#include "game/data/StaffData.h"
#include "game/data/StudyItemData.h"
#include "game/data/StudyUIData.h"
#include "game/data/TableLoader.h"
#include "game/data/TaskData.h"

namespace ZorviGame {

// What the map tells the economy about its buildings (the map implements it and installs itself).
class IBuildingIncomeSource {
 public:
  virtual ~IBuildingIncomeSource() = default;
  // Sum over the built buildings of ProperyIncomeSpeed x unlocked stations: money per minute.
  virtual double AllBuildIncomeSpeed() const = 0;
};

// One loaded table with its lookup index (first row of an ID wins).
template <class T>
struct DataTable {
  TableRows<T> rows;
  std::unordered_map<std::string, T*> index;

  void Reset(TableRows<T> newRows) {
    rows = std::move(newRows);
    index.clear();
    for (auto& r : rows) index.emplace(r->ID, r.get());
  }
  T* Find(std::string_view id) const {
    auto it = index.find(std::string(id));
    return it == index.end() ? nullptr : it->second;
  }
};

class DataManager : public Singleton<DataManager> {
 public:
  static constexpr double kDefaultMoney = 2000;
  static constexpr double kDefaultDiamond = 10;
  static constexpr int32_t kDefaultWorkerNum = 1;
  static constexpr int32_t kDefaultResearcherNum = 1;
  static constexpr int32_t kDefaultMapLevel = 0;
  static constexpr int32_t kDefaultLuckSpinNum = 6;

  // Loads the tables from the data folder.
  void OnSingletonInit() override;

  // Loads every table through `read` in the start-up order: Building, BuildingItem, StudyItem,
  // StudyUI, Task, KivPay (the stored "KivPay" copy when there is a valid one), Staff. Stops at
  // the first table that fails; returns false then and LoadError() describes it. Loading again
  // drops the earlier records, so only tests reload.
  bool LoadTables(const TableReader& read);
  const std::optional<TableError>& LoadError() const { return _loadError; }
  // Unknown-field warnings of the last load.
  const std::vector<std::string>& LoadWarnings() const { return _loadWarnings; }

  // Economy properties (store keys "Money", "Diamond", "WorkerNum", "ResearcherNum", "MapLv",
  // "LuckySpinData"). The setters only store; the operations below also post the refresh.
  double Money() const;
  void SetMoney(double v);
  double Diamond() const;
  void SetDiamond(double v);
  int32_t WorkerNum() const;
  void SetWorkerNum(int32_t v);
  int32_t ResearcherNum() const;
  void SetResearcherNum(int32_t v);
  int32_t MapLevel() const;
  void SetMapLevel(int32_t v);
  int32_t LuckSpinNum() const;
  void SetLuckSpinNum(int32_t v);

  // The treasury's capacity at its current level (0 while the treasury has no level yet).
  double CurCapacity() const;
  // Total income per minute of the map's built buildings; 0 while no map is installed.
  double AllBuildIncomeSpeed() const;
  void SetIncomeSource(IBuildingIncomeSource* source) { _incomeSource = source; }
  IBuildingIncomeSource* IncomeSource() const { return _incomeSource; }

  // Income capped by the treasury: when the wallet is already full the value is lost with the
  // information line "金库已满,收入无效:" + value and no event; otherwise the wallet is clipped
  // to the capacity and RefreshDataUI posted.
  void AddMoney(double value);
  // Spending and diamonds are not checked: callers test the balance first.
  void UseMoney(double value);
  void AddDiamond(double value);
  void UseDiamond(double value);
  void AddWorkerNum(int32_t num = 1);
  void AddStudyerNum(int32_t num = 1);
  // One spin fewer, never below 0 (no event).
  void UseLuckySpinNum();
  bool IsFullMoney() const;

  // Lookups: the first row with the ID, else the warning
  // "找不到ID为<color=red>" + ID + "</color>的" + record class + "数据" and null.
  BuildingData* GetBuildingData(BuildingID id) const;
  BuildingData* GetBuildingData(std::string_view id) const;
  const TableRows<BuildingData>& GetAllBuildingData() const { return _buildingDatas.rows; }
  BuildingItemData* GetBuildingItemData(BuildingItemID id) const;
  BuildingItemData* GetBuildingItemData(std::string_view id) const;
  const TableRows<BuildingItemData>& GetAllBuildingItemData() const { return _buildingItemDatas.rows; }
  StaffData* GetStaffData(StaffID id) const;
  StaffData* GetStaffData(std::string_view id) const;
  const TableRows<StaffData>& GetAllStaffData() const { return _staffDatas.rows; }
  StudyItemData* GetStudyItemData(StudyItemID id) const;
  StudyItemData* GetStudyItemData(std::string_view id) const;
  const TableRows<StudyItemData>& StudyItemDatas() const { return _studyItemDatas.rows; }
  StudyUIData* GetStudyUIData(StudyUIID id) const;
  StudyUIData* GetStudyUIData(std::string_view id) const;
  const TableRows<StudyUIData>& StudyUIDatas() const { return _studyUIDatas.rows; }
  TaskData* GetTaskData(std::string_view id) const;
  TaskData* GetTaskData(TaskID id) const;
  const TableRows<TaskData>& GetAllTaskData() const { return _taskData.rows; }
  KivPayData* GetKivPayData(std::string_view id) const;
  KivPayData* GetKivPayData(KivPayID id) const;
  const TableRows<KivPayData>& GetAllKivPayData() const { return _payData.rows; }

  // A downloaded price table: stored under "KivPay" and used in place of the current rows. A text
  // that is not a valid price table is neither stored nor used (error line, false).
  bool SetKivPayDatas(const std::string& json);

  // 1 for the car parks, 2 for the guest buildings, 3 for the treasury and anything else.
  int32_t GetBuildGroupNum(std::string_view buildingName) const;

  // Loads the staff table (part of LoadTables; kept callable on its own).
  bool InitStaffData(const TableReader& read);

  // The lookup rule on any table.
  template <class T>
  static T* GetData(std::string_view id, const DataTable<T>& table) {
    if (T* row = table.Find(id)) return row;
    WarnMissing(id, T::kClassName);
    return nullptr;
  }

 private:
  static void WarnMissing(std::string_view id, const char* className);
  template <class T>
  bool Init(DataTable<T>& table, std::string_view name, const TableReader& read);
  bool InitKivPayData(const TableReader& read);

  DataTable<BuildingData> _buildingDatas;
  DataTable<BuildingItemData> _buildingItemDatas;
  DataTable<StaffData> _staffDatas;
  DataTable<StudyItemData> _studyItemDatas;
  DataTable<StudyUIData> _studyUIDatas;
  DataTable<TaskData> _taskData;
  DataTable<KivPayData> _payData;
  // Price rows replaced by a download stay alive: a shop row may still hold one.
  std::vector<TableRows<KivPayData>> _retiredPayData;
  std::optional<TableError> _loadError;
  std::vector<std::string> _loadWarnings;
  IBuildingIncomeSource* _incomeSource = nullptr;
};

}  // namespace ZorviGame
