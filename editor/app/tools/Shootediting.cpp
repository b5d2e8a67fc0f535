// vexlay_shoot_editing LAYOUT OUT.png: the real main window editing a layout, saved as a
// picture for the screenshot test: every object of the main symbol selected (handles and
// frame), a custom mask just smaller than the layout (its outline and the bands outside),
// and the layer bar docked at the right.
#include "interchange/Interchangeformats.h"
#include "view/Layoutwindowform.h"
#include "app/Mainform.h"
#include "core/Unitselection.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <cstdio>
#include <limits>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexlay_shoot_editing LAYOUT OUT.png\n");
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
    f->InvalidateView();
    QTest::qWait(300);
    return w.grab().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
