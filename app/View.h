#pragma once
// What the windowed and the picture runs add to a started resort: the camera director on the
// world camera, the map's tap handling, the drag bounds and the first view of the resort.
#include <string>

namespace app {

// Before the game starts: the panels of the game take their names (the launcher opens them).
void PreparePanels();
// After it started: the camera director, the tap handling, the first view.
void PrepareView();
// Frames a building by its ID text ("前厅") and/or sets the zoom (0 keeps it); false with a
// message for a name the map does not have.
bool FrameBuilding(const std::string& buildingID, float zoom, std::string* error);

// Presses the pointer on the middle of the active widget named `name` ("Btn_Go:2": the second
// one showing) (the next frame sees it);
// false with a message when no such widget shows or another element covers it.
bool PressWidget(const std::string& name, std::string* error);
// Lets go of that press.
void ReleasePress();

}  // namespace app
