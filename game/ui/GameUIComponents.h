#pragma once
// The game's UI pieces that content files name: the localized label "LocalizationText" in panel
// layouts, and the scene components "CameraManager" (offsets, speed and zoom as scene data),
// "MapTapHandler" and "RichClick". Idempotent; the panel manager calls it when it starts, and
// whoever loads a scene that names these calls it first.
namespace ZorviGame {

void RegisterGameUIComponents();

}  // namespace ZorviGame
