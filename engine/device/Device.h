#pragma once
// The device: network reachability and vibration.
#include <optional>

namespace engine::device {

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Real check by default (a route to the outside world); a test can fix the answer.
Reachability NetworkReachability();
void SetReachabilityOverride(std::optional<Reachability> r);
// Desktop has no vibrator: logs the request.
void Vibrate(long milliseconds);

}  // namespace engine::device
