/*
 * Answers whether the machine has a network route and over what kind of link, and logs vibration
 * requests. The probe asks the kernel for a route, takes the local address it chose, finds the
 * interface with that address and judges the link by the interface name. An override, shared
 * between threads under a mutex, takes precedence over the probe while it is set.
 */
#include "engine/device/Device.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/log/Log.h"

namespace engine::device {

namespace {

// Guards g_override, which is read and written under this lock.
std::mutex g_mutex;
std::optional<Reachability> g_override;

// Compares family and address but not the port, because the socket's local port has no counterpart
// in the interface list.
bool SameAddress(const sockaddr* a, const sockaddr_storage& b) {
  if (a->sa_family != b.ss_family) return false;
  if (a->sa_family == AF_INET) {
    return std::memcmp(&reinterpret_cast<const sockaddr_in*>(a)->sin_addr,
                       &reinterpret_cast<const sockaddr_in*>(&b)->sin_addr, sizeof(in_addr)) == 0;
  }
  if (a->sa_family == AF_INET6) {
    return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                       &reinterpret_cast<const sockaddr_in6*>(&b)->sin6_addr, sizeof(in6_addr)) == 0;
  }
  return false;
}

// Name of the interface that owns the local address, or empty.
std::string InterfaceFor(const sockaddr_storage& local) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  std::string name;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // An interface may have no address, so null is checked first. The name is copied because its
    // text is freed with the list.
    if (it->ifa_addr && SameAddress(it->ifa_addr, local)) {
      name = it->ifa_name ? it->ifa_name : "";
      break;
    }
  }
  freeifaddrs(list);
  return name;
}

// Connecting a UDP socket only asks the kernel for a route; no packet leaves the machine.
std::optional<sockaddr_storage> RouteTo(int family) {
  int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_storage target{};
  socklen_t len = 0;
  if (family == AF_INET) {
    auto* sin = reinterpret_cast<sockaddr_in*>(&target);
    sin->sin_family = AF_INET;
    sin->sin_port = htons(53);
    inet_pton(AF_INET, "192.0.2.1", &sin->sin_addr);  // documentation range: routable, never used
    len = sizeof(sockaddr_in);
  } else {
    auto* sin6 = reinterpret_cast<sockaddr_in6*>(&target);
    sin6->sin6_family = AF_INET6;
    sin6->sin6_port = htons(53);
    inet_pton(AF_INET6, "2001:db8::1", &sin6->sin6_addr);
    len = sizeof(sockaddr_in6);
  }
  std::optional<sockaddr_storage> out;
  // A datagram connect fails when there is no route. On success the kernel has picked a source
  // address, which getsockname reads back.
  if (connect(fd, reinterpret_cast<sockaddr*>(&target), len) == 0) {
    sockaddr_storage local{};
    socklen_t localLen = sizeof(local);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) == 0) out = local;
  }
  close(fd);
  return out;
}

}  // namespace

// Matches by prefix, so "wwan0" and "ppp0" count as carrier links. Any other name, including the
// empty one from a failed lookup, counts as local.
Reachability ClassifyInterface(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kCarrier = {"wwan", "wwp", "ppp", "rmnet", "ccmni"};
  for (std::string_view prefix : kCarrier) {
    if (name.substr(0, prefix.size()) == prefix) return Reachability::ReachableViaCarrierDataNetwork;
  }
  return Reachability::ReachableViaLocalAreaNetwork;
}

Reachability ProbeReachability() {
  // IPv4 is tried first; IPv6 decides only when IPv4 has no route, so an IPv6-only machine still
  // counts as reachable.
  for (int family : {AF_INET, AF_INET6}) {
    if (auto local = RouteTo(family)) return ClassifyInterface(InterfaceFor(*local));
  }
  return Reachability::NotReachable;
}

Reachability NetworkReachability() {
  {
    // The inner block releases the lock before the probe, so its system calls do not hold up other
    // threads.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_override) return *g_override;
  }
  return ProbeReachability();
}

// Passing nothing removes the override and brings the real probe back.
void SetReachabilityOverride(std::optional<Reachability> r) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = r;
}

void Vibrate(long milliseconds) {
  log::Info("vibrate " + std::to_string(milliseconds) + " ms (no vibrator on desktop)");
}

}  // namespace engine::device
