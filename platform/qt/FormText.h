#pragma once
// What the Qt forms of the programs share: the texts between the plain fields (UTF-8
// std::string) and the widgets, the object names that tests find widgets by, and the window
// a dialog opens over.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <string>

namespace formtext {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// Checks the button at `index` of one radio group and clears the others; an index outside the
// list leaves none checked, a state the group can hold only while it is not exclusive.
inline void CheckOnly(std::initializer_list<QAbstractButton*> buttons, int index) {
    QButtonGroup* group = (*buttons.begin())->group();
    if (group) group->setExclusive(false);
    int i = 0;
    for (QAbstractButton* b : buttons) b->setChecked(i++ == index);
    if (group) group->setExclusive(true);
}

// Dialogs open over the window that is active when they are asked for.
inline QWidget* Parent() { return QApplication::activeWindow(); }

}  // namespace formtext
