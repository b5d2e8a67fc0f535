#include "TLayers.h"

#include <algorithm>
#include <cstring>

#include "common/NumberText.h"

namespace {

constexpr std::int32_t kDefaultColours[16] = {
    LayerRGB(0, 128, 128),   LayerRGB(128, 128, 224), LayerRGB(96, 224, 96),  LayerRGB(32, 160, 160),
    LayerRGB(198, 188, 185), LayerRGB(128, 0, 128),   LayerRGB(128, 128, 0),  LayerRGB(192, 192, 192),
    LayerRGB(128, 128, 128), LayerRGB(0, 0, 255),     LayerRGB(0, 255, 0),    LayerRGB(0, 255, 255),
    LayerRGB(255, 0, 0),     LayerRGB(255, 0, 255),   LayerRGB(255, 255, 0),  LayerRGB(224, 224, 224)};

}  // namespace

TLayers::TLayers(int capacity) : capacity_(std::max(0, capacity)), records_(std::size_t(capacity_)) {}

std::int32_t TLayers::DefaultColour(int n) { return kDefaultColours[n & 15]; }

bool TLayers::GetLayer(int n, std::string* name, std::int32_t* colour, std::int32_t* hatch,
                       std::int32_t* penStyle) const {
    if (!InRange(n) || !records_[std::size_t(n)].exists) return false;
    const LayerRecord& r = records_[std::size_t(n)];
    if (name) *name = r.name;
    if (colour) *colour = r.colour;
    if (hatch) *hatch = r.hatch;
    if (penStyle) *penStyle = r.penStyle;
    return true;
}

bool TLayers::IsVisible(int n) const {
    if (!InRange(n)) return false;
    if (n == 0 || !records_[std::size_t(n)].exists) return true;
    return records_[std::size_t(n)].visible != 0;
}

int TLayers::IndexAt(int k) const {
    // k counts from 1, so the last of 256 layers is k = 256.
    if (k <= 0 || k > capacity_ || k > count_) return -1;
    int n = first_;
    for (int step = 1; step < k && n >= 0; ++step) n = records_[std::size_t(n)].next;
    return n;
}

int TLayers::PositionOf(int n) const {
    if (first_ < 0 || n < first_ || n > last_ || !records_[std::size_t(n)].exists) return -1;
    int pos = 1;
    for (int m = first_; m >= 0 && m != n; m = records_[std::size_t(m)].next) ++pos;
    return pos;
}

int TLayers::NextFreeIndex() const {
    int answer;
    if (count_ == 0) {
        answer = 1;
    } else if (first_ == 0) {
        answer = count_ == 1 ? 1 : -1;
    } else {
        answer = last_ + 1;
        for (int k = first_; k >= 0; k = records_[std::size_t(k)].next) {
            const int next = records_[std::size_t(k)].next;
            if (next >= 0 && next > k + 1) {
                answer = k + 1;
                break;
            }
        }
    }
    return answer > 255 || answer >= capacity_ ? -1 : answer;
}

void TLayers::Link(int n) {
    LayerRecord& r = records_[std::size_t(n)];
    if (count_ == 0) {
        first_ = last_ = n;
        r.next = -1;
    } else if (n < first_) {
        r.next = first_;
        first_ = n;
    } else {
        int k = first_;
        while (records_[std::size_t(k)].next >= 0 && records_[std::size_t(k)].next < n)
            k = records_[std::size_t(k)].next;
        r.next = records_[std::size_t(k)].next;
        records_[std::size_t(k)].next = n;
        if (k == last_) last_ = n;
    }
    ++count_;
}

void TLayers::Unlink(int n) {
    if (first_ == n) {
        first_ = records_[std::size_t(n)].next;
        if (last_ == n) last_ = -1;
    } else {
        int k = first_;
        while (k >= 0 && records_[std::size_t(k)].next != n) k = records_[std::size_t(k)].next;
        if (k >= 0) {
            records_[std::size_t(k)].next = records_[std::size_t(n)].next;
            if (last_ == n) last_ = k;
        }
    }
    --count_;
}

void TLayers::SetName(LayerRecord& r, std::string_view name) {
    std::memset(r.name, 0, sizeof r.name);
    std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
}

void TLayers::MakeDrawingObjects(LayerRecord& r) {
    r.brush = {r.colour, r.hatch};
    r.pen = {r.penStyle, 1, r.colour};
    r.hasDrawingObjects = true;
}

bool TLayers::AddLayer(int n, std::string_view name, std::int32_t colour, std::int32_t hatch,
                       std::int32_t penStyle, bool visible) {
    if (!InRange(n)) return false;
    LayerRecord& r = records_[std::size_t(n)];
    if (!r.exists) Link(n);
    if (colour == -1) {
        r.colour = DefaultColour(n);
        r.hatch = -1;
        r.penStyle = 0;
    } else {
        r.colour = colour;
        r.hatch = hatch >= 0 && hatch <= 5 ? hatch : -1;
        r.penStyle = penStyle >= 0 && penStyle <= 4 ? penStyle : 0;
    }
    SetName(r, name);
    CFormatTo(r.shortName, sizeof r.shortName, "L%d", n);
    MakeDrawingObjects(r);
    r.visible = visible ? 1 : 0;
    r.exists = 1;
    r.spare = 0;
    return true;
}

void TLayers::SetLayer(int n, const char* name, std::int32_t colour, std::int32_t hatch,
                       std::int32_t penStyle) {
    if (!InRange(n) || !records_[std::size_t(n)].exists) return;
    LayerRecord& r = records_[std::size_t(n)];
    if (colour >= 0) {
        if (hatch < 0 || hatch > 5) hatch = -1;
        if (penStyle < 0 || penStyle > 4) penStyle = 0;
        if (colour != r.colour || hatch != r.hatch) r.brush = {colour, hatch};
        if (colour != r.colour || penStyle != r.penStyle) r.pen = {penStyle, 1, colour};
        r.colour = colour;
        r.hatch = hatch;
        r.penStyle = penStyle;
    }
    if (name) SetName(r, name);
}

void TLayers::SetVisible(int n, bool flag) {
    if (!InRange(n) || !records_[std::size_t(n)].exists) return;
    records_[std::size_t(n)].visible = flag ? 1 : 0;
}

bool TLayers::RenumberLayer(int oldNumber, int newNumber) {
    if (!InRange(oldNumber) || !InRange(newNumber) || !records_[std::size_t(oldNumber)].exists ||
        records_[std::size_t(newNumber)].exists)
        return false;
    Link(newNumber);
    const std::int32_t next = records_[std::size_t(newNumber)].next;
    records_[std::size_t(newNumber)] = records_[std::size_t(oldNumber)];
    records_[std::size_t(newNumber)].next = next;
    Unlink(oldNumber);
    records_[std::size_t(oldNumber)] = LayerRecord{};
    return true;
}
