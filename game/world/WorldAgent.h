#pragma once
// What the world's doors and barriers ask of a body passing through them. The agent classes
// (guests, vehicles) mix this in next to their component base, on the object that carries the
// Rigidbody.
namespace ZorviGame {

enum class WorldAgentKind { Guest, Vehicle };

class WorldAgent {
 public:
  virtual ~WorldAgent() = default;
  virtual WorldAgentKind AgentKind() const = 0;
};

}  // namespace ZorviGame
