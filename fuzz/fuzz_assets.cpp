// libFuzzer entry for the assets target (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Millions of runs: the game's log lines would drown the fuzzer's own output.
  engine::log::SetEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Assets(data, size);
  return 0;
}
