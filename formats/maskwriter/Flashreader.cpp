#include "Flashreader.h"

#include "common/NumberText.h"
#include "core/Unitsymbol.h"
#include "ui/MessageBox.h"

#include <cmath>

void FlashShapes::Add(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, double degrees) {
    const auto fits = [](std::int64_t n) { return n >= INT32_MIN && n <= INT32_MAX; };
    // A centre or size beyond the range leaves a corner beyond it too; checked first, the
    // corners below cannot overflow.
    if (!fits(x) || !fits(y) || !fits(w) || !fits(h)) {
        ++outside_;
        return;
    }
    const std::int64_t x0 = x - w / 2, y0 = y - h / 2, x1 = x + w / 2, y1 = y + h / 2;
    if (!fits(x0) || !fits(y0) || !fits(x1) || !fits(y1)) {
        ++outside_;
        return;
    }
    // A turn or more is brought below a turn: the box keeps its angle in millidegrees.
    if (std::fabs(degrees) >= 360) degrees = std::fmod(degrees, 360.0);
    if (degrees != 0)
        main_.AddBox(std::int32_t(x), std::int32_t(y), std::int32_t(w), std::int32_t(h), degrees, 0);
    else
        main_.AddRectangle(std::int32_t(x0), std::int32_t(y0), std::int32_t(x1), std::int32_t(y1), 0);
}

void FlashShapes::ReportLeftOut() const {
    if (outside_ > 0)
        ShowMessageBox(CFormat("%lld flashes lie outside the coordinate range and were left out.", (long long)outside_),
                       "Warning", MsgButtons::Ok, MsgIcon::Warning);
}
