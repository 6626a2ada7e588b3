#pragma once
// Names of the keys the game keeps in the store. Record keys are a prefix here followed by a
// record ID with nothing between them: std::string(UserData::BuildingLv) + "前厅".
namespace ZorviGame {

struct UserData {
  static constexpr const char* GameVersion = "GameVersion";  // nothing uses it
  static constexpr const char* Vibrate = "Vibrate";
  static constexpr const char* Language = "Language";
  static constexpr const char* Money = "Money";
  static constexpr const char* Diamond = "Diamond";
  static constexpr const char* WorkerNum = "WorkerNum";
  static constexpr const char* ResearcherNum = "ResearcherNum";
  static constexpr const char* MapLv = "MapLv";
  static constexpr const char* BuildingLv = "BuildingLv";
  static constexpr const char* BuildingItemLv = "BuildingItemLv";
  static constexpr const char* Studied = "Studied";
  static constexpr const char* StaffLv = "StaffLv";
  static constexpr const char* BuildDate = "BuildDate";
  static constexpr const char* InBuilding = "InBuilding";
  static constexpr const char* TaskID = "TaskID";
  static constexpr const char* TaskStateID = "TaskStateID";
  static constexpr const char* StudyData = "StudyData";
  static constexpr const char* RevenueBuffByStudy = "RevenueBuffByStudy";
  static constexpr const char* PriceBuffByStudy = "PriceBuffByStudy";
  static constexpr const char* QueueNum = "QueueNum";  // nothing reads or writes it
  static constexpr const char* LuckySpinData = "LuckySpinData";
  static constexpr const char* GuideID = "GuideID";
  static constexpr const char* FreeFullAdsCount = "FreeFullAdsCount";
};

// The other keys of the game, written under these exact names by their owners.
namespace StoreKey {
inline constexpr const char* Email = "Email";
inline constexpr const char* SpinData = "SpinData";
inline constexpr const char* KivPay = "KivPay";
inline constexpr const char* InDoubleTime = "InDoubleTime";
inline constexpr const char* CurBuildTime = "CurBuildTime";
inline constexpr const char* DoubleTimeDate = "DoubleTimeDate";
inline constexpr const char* FunnelPrefix = "Funnel_";    // + step number
inline constexpr const char* EventIDPrefix = "eventID_";  // + analytics event name
inline constexpr const char* BuildingStateSuffix = "BuildingState";  // building object name + this
}  // namespace StoreKey

// What a key reads as while it is missing (the key catalogue's defaults). Date keys read as
// the current time; "BuildingLv", "StaffLv", levels and buffs as 0; flags as false.
namespace StoreDefault {
inline constexpr double Money = 2000;
inline constexpr double Diamond = 10;
inline constexpr int WorkerNum = 1;
inline constexpr int ResearcherNum = 1;
inline constexpr int MapLv = 0;
inline constexpr int LuckySpinData = 6;
inline constexpr int TaskStateID = 1;
inline constexpr int FreeFullAdsCount = 2;
inline constexpr bool Vibrate = true;
inline constexpr int CurBuildTime = 0;
inline constexpr bool InDoubleTime = false;
}  // namespace StoreDefault

}  // namespace ZorviGame
