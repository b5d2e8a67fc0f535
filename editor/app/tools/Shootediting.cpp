// vexlay_shoot_editing LAYOUT OUT.png [inserting]: the real main window editing a layout,
// saved as a picture for the screenshot test: every object of the main symbol selected
// (handles and frame), a custom mask just smaller than the layout (its outline and the bands
// outside), and the layer bar docked at the right. With "inserting", a polygon is being
// inserted above the layout instead (three corners placed, the pointer at a fourth); its
// first corner took the selection away, as every insertion does.
#include "interchange/Interchangeformats.h"
#include "view/Layoutwindowform.h"
#include "app/Mainform.h"
#include "core/Unitselection.h"
#include "view/Grid.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <cstdio>
#include <limits>
#include <string_view>

namespace {
// Three corners clicked and the pointer moved on: the polygon's outline follows the pointer.
void InsertPolygon(TVexMainForm& w, LayoutWindowForm& f) {
    w.SetMode(5);
    TLayoutView& view = f.view();
    const auto pixel = [&](std::int32_t x, std::int32_t y) {
        f.window().layout().WorldToDevice(x, y);
        return QPoint(x, y);
    };
    for (const QPoint p : {pixel(60000, 150000), pixel(120000, 165000), pixel(160000, 140000)}) {
        view.FormMouseMove(0, p.x(), p.y());
        view.FormMouseDown(mbLeft, 0, p.x(), p.y());
        view.FormMouseUp(mbLeft, 0, p.x(), p.y());
    }
    const QPoint pointer = pixel(100000, 135000);
    view.FormMouseMove(0, pointer.x(), pointer.y());
    QTest::qWait(200);
}
}  // namespace

int main(int argc, char** argv) {
    const bool inserting = argc == 4 && std::string_view(argv[3]) == "inserting";
    if (argc != 3 && !inserting) {
        std::fprintf(stderr, "usage: vexlay_shoot_editing LAYOUT OUT.png [inserting]\n");
        return 2;
    }
    QApplication app(argc, argv);
    RegisterInterchangeFormats();
    TVexMainForm w({{}, {}, false, {}});
    w.Background.MaskSize = 0;   // custom: 200 x 120 um, inside the demo layout's extent
    w.Background.HSize = 200000;
    w.Background.VSize = 120000;
    w.Background.ShowMask = true;
    w.Background.ShowWafer = false;
    EditorGrid().Spacing = 5000;   // the corners below lie on it
    w.Settings.SnapOrtho = false;
    w.resize(1024, 740);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    LayoutWindowForm* f = w.OpenFile(argv[1], false);
    if (!f) return 1;
    f->parentWidget()->showMaximized();
    QTest::qWait(200);
    SymbolDescription& main = *f->window().layout().MainSymbol();
    constexpr std::int32_t far = std::numeric_limits<std::int32_t>::max() / 2;
    SelectInRect(main, -far, -far, far, far, 0);
    UpdateSelection(main);
    main.selection.frameShown = true;
    f->InvalidateView();
    QTest::qWait(300);
    if (inserting) InsertPolygon(w, *f);
    return w.grab().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
