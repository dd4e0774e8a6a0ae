// A control of the main window by its object name, as tools and tests outside the window
// find it; a missing name ends the test at once with that name.
#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace zelvar {

template <class T>
T* Control(const QWidget& Window, const char* Name) {
  T* control = Window.findChild<T*>(QString::fromLatin1(Name));
  if (control == nullptr) qFatal("the window has no control named %s", Name);
  return control;
}

}  // namespace zelvar
