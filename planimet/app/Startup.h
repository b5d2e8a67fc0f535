#pragma once
// One running calculator per user: a lock file decides which start is the first, and the
// first listens on a local socket; a later start hands it its file (or just asks it to come
// to the front) and ends.
#include <QStringList>

class CalculatorFrame;
class SingleInstance;

// Names the first start receives: each file opens, and the frame comes to the front.
void ReceiveHandOvers(SingleInstance& instance, CalculatorFrame& frame);
// What a later start sends: its files, or one empty name that only raises the first.
QStringList HandOverNames(const QStringList& files);
