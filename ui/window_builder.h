// One builder for both windows: makes the widgets and the drawn elements of
// a window from its layout rows, and applies the stacking, screen-reader
// texts, keyboard order, tool tips and slider ranges of the layout.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include "rows/layout.h"
#include "ui/toolkit/surface.h"

namespace tarnwick::ui {

// Every element the builder made, by its own name ("Text2(1)", "Line84").
// The window resolves what it drives from here once, when it is built;
// tests look elements up here too. Nothing is looked up while it runs.
class WindowElements {
 public:
  QWidget* Widget(const QString& name) const { return widgets_.value(name); }
  DrawnElement* Drawn(const QString& name) const { return drawn_.value(name); }
  // A frame, or with an empty name the window's drawing surface.
  Surface* Container(const QString& name) const;
  // The container that paints a drawn element.
  Surface* ContainerOf(const DrawnElement& element) const { return drawnIn_.value(&element); }
  // The element of that name as a T; the name must exist with that type.
  template <typename T>
  T* Get(const char* name) const {
    T* element = qobject_cast<T*>(Widget(QString::fromLatin1(name)));
    Q_ASSERT_X(element, "WindowElements::Get", name);
    return element;
  }

 private:
  friend WindowElements BuildWindow(const WindowLayout& layout, QWidget& window);
  Surface* surface_ = nullptr;
  QHash<QString, QWidget*> widgets_;
  QHash<QString, DrawnElement*> drawn_;
  QHash<const DrawnElement*, Surface*> drawnIn_;
};

// Gives `window` the layout's title, size and background, and makes every
// element of the layout on it, in table order (which is also the stacking
// order of siblings, before the layout's own stacking is applied).
WindowElements BuildWindow(const WindowLayout& layout, QWidget& window);

}  // namespace tarnwick::ui
