#pragma once
// What the tests of the program's windows share: a folder of its own for each test, and a
// way to act on a modal dialog once it is up.
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

// Runs `act` on the next modal dialog once it is shown, waiting past those `skip` names.
inline void WhenModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> skip = {}) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, skip] {
        if (QWidget* w = QApplication::activeModalWidget(); w && !(skip && skip(w))) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

// A new folder named after the running test, removed with all it holds at the end.
class TestFolder {
public:
    explicit TestFolder(const std::string& prefix)
        : dir_(std::filesystem::temp_directory_path() /
               (prefix + "_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(dir_);
    }
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};
