/*
 * Checks that the reported network kind can be fixed by an override and otherwise comes from the
 * real probe, that interface names sort into carrier or local networks, and that vibrating leaves
 * a log line. The override is shared by the whole process, so the fixture clears it after each
 * test.
 */
#include "engine/device/Device.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"

namespace {

using engine::device::Reachability;

class Device : public ::testing::Test {
 protected:
  // Runs even when a test stops at a failed assertion, so an override cannot leak into the next
  // one.
  void TearDown() override { engine::device::SetReachabilityOverride(std::nullopt); }
};

TEST_F(Device, AnOverrideFixesTheAnswerUntilCleared) {
  for (Reachability r : {Reachability::NotReachable, Reachability::ReachableViaCarrierDataNetwork,
                         Reachability::ReachableViaLocalAreaNetwork}) {
    engine::device::SetReachabilityOverride(r);
    EXPECT_EQ(engine::device::NetworkReachability(), r);
  }
  engine::device::SetReachabilityOverride(std::nullopt);
  // Whatever this machine has, the real check answers without sending anything.
  EXPECT_EQ(engine::device::NetworkReachability(), engine::device::ProbeReachability());
}

TEST_F(Device, InterfaceNamesTellCarrierDataFromLocalNetwork) {
  struct Case { const char* name; Reachability want; };
  // The last case shows the fallback: an empty name counts as local network.
  for (const Case& c : {Case{"wwan0", Reachability::ReachableViaCarrierDataNetwork},
                        Case{"wwp0s20f0u6", Reachability::ReachableViaCarrierDataNetwork},
                        Case{"ppp0", Reachability::ReachableViaCarrierDataNetwork},
                        Case{"rmnet_data0", Reachability::ReachableViaCarrierDataNetwork},
                        Case{"wlan0", Reachability::ReachableViaLocalAreaNetwork},
                        Case{"eth0", Reachability::ReachableViaLocalAreaNetwork},
                        Case{"enp3s0", Reachability::ReachableViaLocalAreaNetwork},
                        Case{"", Reachability::ReachableViaLocalAreaNetwork}}) {
    EXPECT_EQ(engine::device::ClassifyInterface(c.name), c.want) << c.name;
  }
}

TEST_F(Device, VibrationIsLoggedOnDesktop) {
  // Must exist before the call, as it keeps only what is logged during its lifetime.
  engine::log::Capture cap;
  engine::device::Vibrate(100);
  // Stops the test here when there is no line, before index 0 is read below.
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_NE(cap.lines()[0].text.find("100 ms"), std::string::npos);
}

}  // namespace
