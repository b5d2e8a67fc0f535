/*
 * Shows the layer table as list rows: SetNumLayers makes empty rows, SetLayerInfo fills them by
 * index and stores each layer's number as item data, and SelectedLayer reads that number back.
 */
#include "Layerbarwidget.h"

#include <QPainter>
#include <QPixmap>

LayerBarWidget::LayerBarWidget(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinimumSize(47, 30);
}

void LayerBarWidget::SetNumLayers(int count) {
    clear();
    for (int i = 0; i < count; ++i) addItem(QString());
}

void LayerBarWidget::SetLayerInfo(int index, int number, COLORREF fillColour, int, int,
                                  const std::string& name, bool visible, bool locked) {
    QListWidgetItem* it = item(index);
    if (!it) return;
    QPixmap swatch(14, 14);
    // COLORREF keeps red in the low byte.
    swatch.fill(QColor(int(fillColour & 0xFF), int((fillColour >> 8) & 0xFF), int((fillColour >> 16) & 0xFF)));
    // The temporary painter ends with this statement, before the pixmap goes into the icon. Width
    // and height 13 reach the last pixels of the 14 by 14 swatch.
    QPainter(&swatch).drawRect(0, 0, 13, 13);
    it->setIcon(QIcon(swatch));
    QString text = QString::fromStdString(name);
    if (!visible) text += " (hidden)";
    if (locked) text += " (locked)";
    it->setText(text);
    it->setData(Qt::UserRole, number);
}

int LayerBarWidget::SelectedLayer() const {
    const QListWidgetItem* it = currentItem();
    return it ? it->data(Qt::UserRole).toInt() : -1;
}
