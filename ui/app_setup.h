// Application-wide look: the classic Windows style and Liberation Sans
// 8 point (metric-compatible with Arial) for every text.
#pragma once

class QApplication;

namespace tarnwick::ui {

// Call before QApplication is created: text sized for 96 dots per inch.
void PrepareEnvironment();
// Sets style and font; returns false when Liberation Sans was not found (Qt
// then substitutes silently and the layout's captions no longer fit).
bool ConfigureApplication(QApplication& app);

}  // namespace tarnwick::ui
