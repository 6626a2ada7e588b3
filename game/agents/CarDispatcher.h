#pragma once
// The vehicle manager's dispenser: every 4 s (first after 1 s) the oldest arrival the parking
// lots produced whose lot has a bay for it becomes a bus of that lot, taken from the pool "Bus" + k
// or "Bus2" + k (k drawn from 1 … 5). It never dispenses more than the lots produced, holds an
// arrival back while all five places of the car queue are taken (the bus would have nowhere to
// wait), and sends no bus to a lot whose free bays are all spoken for by buses on their way in:
// such a bus would wait at the front of the one car queue and block the other lot behind it.
//
//   CarDispatcher::Instance()->Setup();          // with the vehicle manager: starts when the
//                                                // first tutorial is complete
//   CarDispatcher::Instance()->StartCreatCar();  // the tutorial, when it completes
#include "engine/time/Routine.h"
#include "game/core/Singleton.h"

namespace engine {
class SceneObject;
}

namespace ZorviGame {

class CarDispatcher : public Singleton<CarDispatcher> {
 public:
  static constexpr float kFirstAfter = 1.0f;
  static constexpr float kEvery = 4.0f;

  // The vehicle manager's set-up step: starts dispensing if the first tutorial is complete.
  void Setup();
  // Starts the repeating dispenser. A later call while it runs leaves the one running: one
  // repetition, whoever asks.
  void StartCreatCar();
  void Stop();
  bool IsDispensing() const;
  // One step of the dispenser: the bus made, or null (nothing pending, the car queue full, or an
  // entry of another kind, which is dropped).
  engine::SceneObject* CreateCar();
  // Arrivals held back because the car queue was full.
  long long HeldBack() const { return _heldBack; }
  // Turns with arrivals waiting and none whose lot had a bay for it.
  long long WaitedForBay() const { return _waitedForBay; }

 private:
  engine::Routines::Id _timer = 0;
  long long _heldBack = 0;
  long long _waitedForBay = 0;
};

}  // namespace ZorviGame
