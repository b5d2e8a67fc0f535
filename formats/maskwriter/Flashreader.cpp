#include "Flashreader.h"

#include "common/NumberText.h"
#include "core/Unitsymbol.h"
#include "ui/MessageBox.h"

void FlashShapes::Add(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, double degrees) {
    const std::int64_t x0 = x - w / 2, y0 = y - h / 2, x1 = x + w / 2, y1 = y + h / 2;
    const auto fits = [](std::int64_t n) { return n >= INT32_MIN && n <= INT32_MAX; };
    if (!fits(x0) || !fits(y0) || !fits(x1) || !fits(y1) || !fits(w) || !fits(h)) {
        ++outside_;
        return;
    }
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
