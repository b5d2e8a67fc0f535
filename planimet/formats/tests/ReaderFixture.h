#pragma once
// A locked store with a window layer table, every message box recorded, files written into
// a scratch folder, and a second store that the expected elements are made in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "planimet/store/testsupport/ElementWords.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "ui/RecordingMessageBoxes.h"

class ReaderTest : public ::testing::Test {
protected:
    ReaderTest() {
        layout.SetLayers(&layers);
        layout.LockLayout();
        expected.LockLayout();
        dir_ = std::filesystem::temp_directory_path() /
               ("planimet-readers-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(dir_);
    }
    ~ReaderTest() override {
        layout.UnlockLayout();
        expected.UnlockLayout();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Missing(const std::string& name) { return (dir_ / name).string(); }

    static ElementWords All(VEXLayout& l) {
        ElementWords out;
        for (ElementRecord* r = l.FirstElement(); r; r = l.NextElement(r))
            out.insert(out.end(), r, r + RecordLength(r[0]));
        return out;
    }
    // The store's elements, and the ones made in `expected`, word for word.
    ElementWords Read() { return All(layout); }
    ElementWords Expected() { return All(expected); }

    std::string LayerName(int n) {
        std::string name;
        return layers.GetLayer(n, &name, nullptr, nullptr, nullptr) ? name : std::string("<none>");
    }

    RecordingMessageBoxes boxes;
    TLayers layers;
    VEXLayout layout;
    VEXLayout expected;

private:
    std::filesystem::path dir_;
    static inline int counter_ = 0;
};
