/*
 * A start-up step that only writes a log line.
 */
#include "game/services/pay/PurchaseFlow.h"

#include "engine/log/Log.h"

namespace ZorviGame {

void NoPurchaseFlow::Init() { engine::log::Info("支付模块尚未接入,跳过初始化"); }

}  // namespace ZorviGame
