#pragma once
// A fresh game pointed at the payment sandbox (one sandbox for the whole test program).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/Sandbox.h"
#include "support/GameWorld.h"
#include "game/services/net/PaySettings.h"

class PayTest : public ::testing::Test {
 protected:
  static Sandbox& Server() { return Sandbox::Shared(); }
  // The sandbox's settings file.
  static Net::PaySettings SandboxSettings() {
    Net::PaySettings s;
    s.MergeJson(Server().settings().dump());
    return s;
  }

  void SetUp() override {
    ASSERT_TRUE(Server().ok()) << Server().error();
    Server().Mode("normal");
    Net::PaySettings::Set(SandboxSettings());
  }
  void TearDown() override {
    Server().Mode("normal");
    Net::PaySettings::Reload();
  }

  // Frames until done() holds or `seconds` of real time have passed; done()'s last answer.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      world.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  GameWorld world;
};
