/*
 * Restores and raises the frame before opening the names handed over, skipping empty ones.
 */
#include "Startup.h"

#include "CalculatorFrame.h"
#include "qt/SingleInstance.h"

void ReceiveHandOvers(SingleInstance& instance, CalculatorFrame& frame) {
    // The handler holds the frame by reference, so the frame must outlive its use.
    instance.onFiles = [&frame](const QStringList& names) {
        if (frame.isMinimized()) frame.showNormal();
        frame.raise();
        frame.activateWindow();
        for (const QString& name : names)
            if (!name.isEmpty()) frame.OpenFile(name.toStdString());
    };
}

QStringList HandOverNames(const QStringList& files) { return files.isEmpty() ? QStringList{QString()} : files; }
