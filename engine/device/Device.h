#pragma once
// The device: network reachability and vibration.
#include <optional>
#include <string_view>

namespace engine::device {

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Real check by default (a route to the outside world); a test can fix the answer.
Reachability NetworkReachability();
void SetReachabilityOverride(std::optional<Reachability> r);
// Desktop has no vibrator: logs the request.
void Vibrate(long milliseconds);

// The real check without the override: is there a route to a public address, and through which
// kind of interface. Sends nothing over the network.
Reachability ProbeReachability();
// The kind of link an interface name stands for ("wwan0", "ppp0" -> carrier data; others -> local).
Reachability ClassifyInterface(std::string_view interfaceName);

}  // namespace engine::device
