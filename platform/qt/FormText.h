#pragma once
// What the Qt forms of the programs share: the texts between the plain fields (UTF-8
// std::string) and the widgets, the object names that tests find widgets by, and the window
// a dialog opens over.
#include <QApplication>
#include <QString>
#include <QWidget>

#include <string>

namespace formtext {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// Dialogs open over the window that is active when they are asked for.
inline QWidget* Parent() { return QApplication::activeWindow(); }

}  // namespace formtext
