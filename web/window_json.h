// The windows' rows, the description and the chart background drawings as
// one JSON text, from which the page builds its windows: the page holds no
// copy of a place, a caption or a colour.
#pragma once

#include <string>

namespace tarnwick::web {

// {"form1": {...}, "form2": {...}, "description": [...], "backgrounds": [...],
//  "readouts": [...], "moving": [...], "switchedLines": [...], "pictures": {...}}
// A window: title, clientWidth, clientHeight (twips), background (colour
// 0x00BBGGRR), elements (rows with the field names of ElementSpec, the kind
// as its name), stacking, windowedStacking, accessible, tabOrder, toolTips,
// sliders (element, low, high, smallChange, largeChange, start).
std::string WindowJson();

}  // namespace tarnwick::web
