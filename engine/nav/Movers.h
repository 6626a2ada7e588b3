#pragma once
// Things that move a scene object: a path follower on the navigation graphs and a curve mover.
#include <cstdint>
#include <vector>

#include "engine/nav/NavGraph.h"
#include "engine/scene/Math.h"
#include "engine/scene/Scene.h"

namespace engine::nav {

// Walks its object to a destination along a path searched on the selected graphs, at maxSpeed
// units per second of scaled game time, turning to face where it goes.
//
// Setting a destination clears reachedDestination at once; the path is searched at the next
// Update (so the graph mask may be set before or after the destination). The path is searched
// only when destination or mask change: a follower that just walks does no searching and no
// allocating.
class PathFollower : public Behaviour {
  // First (in the first cache line): what Prefetch reads, and all that a follower standing still
  // reads each frame.
  bool hasDestination_ = false;
  bool reached_ = false;
  bool needsPlan_ = false;
  int next_ = 0;

 public:
  bool canMove = true;

 private:
  bool stillSet_ = true;  // velocity_ holds zero
  std::vector<Vec3> path_;

 public:
  bool enableRotation = true;       // turn (about y) toward the walking direction
  float maxSpeed = 2.5f;
  float rotationSpeed = 720;        // degrees per second; 0 or less turns at once
  float endReachedDistance = 0;     // arrival when this close to the destination on the last leg
  uint32_t graphMask = kAllGraphs;  // the graphs the search may use (1 << range for one graph)

  void SetDestination(Vec3 worldPoint);
  void ClearDestination();
  bool hasDestination() const { return hasDestination_; }
  Vec3 destination() const { return destination_; }
  // The last destination set has been arrived at (false while none is set).
  bool reachedDestination() const { return reached_; }
  void SetGraphMask(uint32_t mask);
  // Stops moving (canMove false); the destination and arrival state stay.
  void Stop() { canMove = false; }
  // Puts the object at a point and searches again from there.
  void Teleport(Vec3 worldPoint);

  // The current path (world points, ending at the destination) and the index of the next point.
  const std::vector<Vec3>& path() const { return path_; }
  int nextPoint() const { return next_; }
  PathResult lastPathResult() const { return lastResult_; }
  bool pathPending() const { return needsPlan_; }
  float remainingDistance() const;
  Vec3 velocity() const { return velocity_; }

  // One step of dt seconds (Update calls it with the frame's scaled time).
  void Advance(float dt);
  void Update() override;

 protected:
  // The path point being walked to (the frame loop's look-ahead).
  void Prefetch() const override;

 private:
  void Plan();
  void TurnToward(Vec3 dir, float dt);
  Vec3 destination_{};
  Vec3 velocity_{};
  PathResult lastResult_ = PathResult::Complete;
};

// Moves its object through given points at a steady speed while enabled: a closed smooth loop by
// default, or once along an open curve. Points are world positions.
class CurveMover : public Behaviour {
 public:
  float speed = 2.5f;        // units per second along the curve
  bool loop = true;          // closed loop, round and round; false: once from first to last point
  bool smooth = true;        // a smooth curve through the points; false: straight legs
  bool faceDirection = true; // turn (about y) along the curve
  bool startAtNearest = true;// on enabling, join the curve where it is closest (else at its start)

  void SetPoints(std::vector<Vec3> points);
  const std::vector<Vec3>& points() const { return points_; }
  float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  float distance() const { return distance_; }
  // An open curve whose end has been reached.
  bool finished() const { return finished_; }
  // The curve point at a distance along it (wrapped for loops, clamped otherwise).
  Vec3 PointAt(float distanceAlong) const;
  // Back to the start of the curve (or the nearest point, see startAtNearest).
  void Restart();
  void Advance(float dt);
  void Update() override;

 protected:
  void OnEnable() override;

 private:
  void Rebuild();
  float NearestDistance(Vec3 p) const;
  std::vector<Vec3> points_;
  std::vector<Vec3> samples_;
  std::vector<float> cumulative_;
  float distance_ = 0;
  bool finished_ = false;
  bool builtLoop_ = true, builtSmooth_ = true;
};

}  // namespace engine::nav
