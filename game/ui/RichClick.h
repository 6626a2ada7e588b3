#pragma once
// The marker on the rich man's tappable world object ("rich"): the map's tap handling opens the
// rich man's offer when a press lands on an object that carries it.
#include "engine/scene/Scene.h"

namespace ZorviGame {

class RichClick : public engine::Component {};

}  // namespace ZorviGame
