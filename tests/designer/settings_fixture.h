/*
 * Builds, for one test, a runtime holding a 400 by 300 canvas unit and an empty directory where
 * the settings file is read and written as raw bytes. SetUp makes the form before the unit placed
 * on it. Tests ask canvas() for a new handle whenever they need one, and the handles share the
 * unit under kKey, so a change made through one is seen through another.
 */
#pragma once
// A document canvas on a form of its own, a temporary program directory for "efl.ini", and
// the file's bytes at hand.

#include "designer/settings_file.h"
#include "engine/unit/canvas_unit.h"
#include "platform/gbk.h"
#include "runtime/figure_window.h"
#include "runtime/runtime.h"
#include "tests/support/gbk_text.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class CanvasSettingsTest : public ::testing::Test {
protected:
    static constexpr rt::UnitKey kKey{1, 1};

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<QWidget>();
        form->resize(420, 320);
        rt::UnitPlacement placement;
        placement.parent = form.get();
        placement.rect = QRect(0, 0, 400, 300);
        ASSERT_NE(runtime.createUnit(CanvasUnitLibrary(), kKey, placement), nullptr);
    }

    // The unit was placed on the form, so it goes first, while the form still exists.
    void TearDown() override {
        runtime.destroyUnit(kKey);
        form.reset();
    }

    rt::FigureWindow canvas() { return rt::FigureWindow(runtime, CanvasUnitLibrary(), kKey); }
    QString iniPath() const { return ds::SettingsFilePath(dir.path()); }
    // A file that cannot be opened reads as empty, the same as an empty file.
    QByteArray iniBytes() const {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeIni(const QByteArray& bytes) {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray G(const char* utf8) {
        const std::string s = testtext::GbkOf(utf8);
        return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
    }

    QTemporaryDir dir;
    rt::Runtime runtime;
    std::unique_ptr<QWidget> form;
};
