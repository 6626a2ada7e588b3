/*
 * Sets up parking lots and their bays, and runs the loop that asks CarManager for new vehicles.
 * ParkingBase::Init links the bays, refreshes their markers and starts the loop if the lot is
 * built; a lot built later starts it from OnBuildComplete. Each bay precomputes its two driving
 * curves from marker positions, so moving a marker afterwards has no effect until the bay's Init
 * runs again.
 */
#include "game/world/ParkingBase.h"

#include "engine/time/Routine.h"
#include "game/data/GameDataManager.h"
#include "game/world/BuildingKinds.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

// ---- ParkingSpace ---------------------------------------------------------------------------

engine::Vec3 ParkingSpace::CalculateBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2) {
  // Quadratic Bezier weights, which add up to 1: t = 0.5 gives 0.25, 0.5 and 0.25, so the curve
  // bends towards p1 without passing through it unless the points line up.
  const float u = 1.0f - t;
  const float a = u * u, b = 2.0f * u * t, c = t * t;
  return {a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y, a * p0.z + b * p1.z + c * p2.z};
}

void ParkingSpace::Init(BuildingBase* lot) {
  DependyBuilding = lot;
  engine::SceneObject* self = gameObject();
  const auto* parking = dynamic_cast<ParkingBase*>(lot);
  const std::string k = std::to_string(Index);
  ActionPos = nullptr;
  DropPos = nullptr;
  // Only the two bus lots have named stop and drop points. For other vehicle kinds ActionPos stays
  // null, and both paths below stay empty.
  if (parking && (parking->CarType == CarType::Bus || parking->CarType == CarType::Bus2)) {
    const std::string lotName = parking->CarType == CarType::Bus ? "停车场1" : "停车场2";
    PointManager* points = PointManager::Instance();
    ActionPos = points->FindNode(lotName + "停车点" + k);
    DropPos = points->FindNode(lotName + "下车点" + k);
  }
  IsUnlock = GameDataManager::Instance()->GetBool(UnlockKey(), _sceneIsUnlock);
  objLock = self->Find("Lock");
  objUnlock = self->Find("Unlock");
  // A reference set by the scene wins; the path is searched only when there is none.
  if (!TurnPos && !_turnPosPath.empty()) TurnPos = self->Find(_turnPosPath);
  if (!CarPos && !_carPosPath.empty()) CarPos = self->Find(_carPosPath);

  BackPath.clear();
  GoPath.clear();
  if (ActionPos && TurnPos && CarPos) {
    const engine::Vec3 action = ActionPos->Position(), turn = TurnPos->position(), car = CarPos->position();
    BackPath.reserve(kPathPoints);
    GoPath.reserve(kPathPoints);
    for (int i = 0; i < kPathPoints; ++i) {
      // t stops at 0.99, so each path begins exactly on its first point but ends just short of its
      // last.
      const float t = static_cast<float>(i) / kPathPoints;
      BackPath.push_back(CalculateBezierPoint(t, action, turn, car));
      GoPath.push_back(CalculateBezierPoint(t, car, turn, action));
    }
  }
}

void ParkingSpace::Check() {
  const bool usable = DependyBuilding && DependyBuilding->Level() > 0 && IsUnlock;
  if (objLock) objLock->SetActive(!usable);
  if (objUnlock) objUnlock->SetActive(usable);
}

void ParkingSpace::DoUnlock() {
  EquipmentBase::DoUnlock();
  if (objLock) objLock->SetActive(false);
  if (objUnlock) objUnlock->SetActive(true);
  // The next bay is not unlocked here; it only re-evaluates its own markers.
  if (NextPark) NextPark->Check();
}

// DoUse and DoLevel are a pair: Car and the using flag are set and cleared together.
void ParkingSpace::DoUse(CarBase* car) {
  Car = car;
  SetIsUsing(true);
}

void ParkingSpace::DoLevel() {
  Car = nullptr;
  SetIsUsing(false);
}

// ---- ParkingBase ----------------------------------------------------------------------------

std::vector<ParkingSpace*> ParkingBase::Spaces() const {
  std::vector<ParkingSpace*> out;
  for (EquipmentBase* e : Equipments())
    if (auto* s = dynamic_cast<ParkingSpace*>(e)) out.push_back(s);
  return out;
}

void ParkingBase::Init() {
  if (_raiseAtInit) {
    // The data must be fetched before it can be raised, and the raise comes before the common
    // set-up so that this already sees the lot as built.
    FetchData();
    RaiseToFirstLevel(_data);
  }
  BuildingBase::Init();
  std::vector<ParkingSpace*> spaces = Spaces();
  for (size_t i = 0; i < spaces.size(); ++i) spaces[i]->NextPark = i + 1 < spaces.size() ? spaces[i + 1] : nullptr;
  for (ParkingSpace* s : spaces) s->Check();
  if (Level() > 0) Start2CreateCar();
}

void ParkingBase::OnBuildComplete() {
  BuildingBase::OnBuildComplete();
  for (ParkingSpace* s : Spaces()) s->Check();
  // Only the first build starts production. An upgrade from 1 to 2 leaves the running loop and its
  // current wait alone.
  if (Level() == 1) Start2CreateCar();
}

void ParkingBase::Start2CreateCar() {
  if (_timer) engine::Routines::Stop(_timer);
  _timer = engine::Routines::Start(gameObject(), Delay2CreateCar());
}

bool ParkingBase::IsProducing() const { return _timer && engine::Routines::IsRunning(_timer); }

engine::Routine ParkingBase::Delay2CreateCar() {
  for (;;) {
    // Guarantees a pause of one frame per round even when the wait is 0, so the endless loop
    // cannot block the game.
    co_await engine::WaitFrame{};
    CarManager::Instance()->CreateCar(CarType);
    // Worked out anew each round, so a changed buff counts from the next wait: a base value of 20
    // with a buff of 0.5 gives 10 seconds.
    float wait = 0;
    if (_data && !_data->BaseValue.empty())
      wait = static_cast<float>(_data->BaseValue[0]) * _data->TotalWorkSpeedBuff();
    co_await engine::WaitSeconds{wait};
  }
}

BusParking::BusParking() {
  ID = BuildingID::停车场1;
  CarType = ZorviGame::CarType::Bus;
  _raiseAtInit = true;
}

void BusParking::Init() {
  // Set again so that the lot keeps its fixed ID even if the field changed after construction.
  ID = BuildingID::停车场1;
  ParkingBase::Init();
}

BusParking2::BusParking2() {
  ID = BuildingID::停车场2;
  CarType = ZorviGame::CarType::Bus2;
}

void BusParking2::Init() {
  ID = BuildingID::停车场2;
  ParkingBase::Init();
}

}  // namespace ZorviGame
