#pragma once
// The UI toolkit in one include: rectangles, canvases and layers, graphics, texts, buttons,
// toggles, sliders, scroll lists, layout groups, input fields, the event system, layout files
// and tweens.
#include "engine/ui/Canvas.h"
#include "engine/ui/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UITween.h"
