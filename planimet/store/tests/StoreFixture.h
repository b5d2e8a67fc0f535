/*
 * Gives each test a layout that is locked from construction on, and copies its records into word
 * lists that tests can compare.
 */
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "ui/RecordingMessageBoxes.h"
#include "store/VEXLayout.h"
#include "store/testsupport/ElementWords.h"

// A store locked for the whole test, with every message box recorded.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() { layout.LockLayout(); }
    ~StoreTest() override {
        // A test may leave the layout unlocked, so the unlock runs only while a lock is still
        // held.
        if (layout.LockCount() > 0) layout.UnlockLayout();
    }

    // Every top-level record, as its words.
    std::vector<ElementWords> Records() {
        std::vector<ElementWords> out;
        for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r))
            out.emplace_back(r, r + RecordLength(r[0]));
        return out;
    }
    ElementWords Words(const std::uint32_t* r) { return ElementWords(r, r + RecordLength(r[0])); }
    // def[1] counts the header words too, so the end is measured from def itself.
    ElementWords Members(const std::uint32_t* def, int headerWords) {
        return ElementWords(def + headerWords, def + def[1]);
    }

    RecordingMessageBoxes boxes;
    VEXLayout layout;
};

// Negative values wrap modulo 2^32: W(-1) is 0xFFFFFFFF.
inline std::uint32_t W(std::int64_t v) { return static_cast<std::uint32_t>(v); }
