// 配置 > 图形配置: the dialog filled from the canvas, 确定 applying and storing, 取消 leaving
// everything alone. The dialog is driven through scripted prompts.

#include "designer/settings_dialog.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/scripted_prompts.h"
#include "platform/ui/window_title.h"
#include "settings_fixture.h"
#include "tests/support/full_volume.h"

#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// runDialog works the dialog inside the prompt callback, because the dialog exists only while
// OpenSettingsDialog runs. Tests therefore change or check controls in the edit function, and look
// at the canvas, the file and messages afterwards.
class SettingsDialogTest : public CanvasSettingsTest {
protected:
    // Opens the dialog, lets edit change its controls, then clicks the button.
    void runDialog(const std::function<void(ds::SettingsDialog&)>& edit, bool ok, const QString& programDir = {}) {
        plat::ScriptedPrompts prompts;
        prompts.AnswerDialog([&](QDialog& d) {
            // The cast is to a reference, so a dialog of another type throws instead of being
            // driven wrongly.
            auto& dialog = dynamic_cast<ds::SettingsDialog&>(d);
            if (edit)
                edit(dialog);
            (ok ? dialog.okButton() : dialog.cancelButton())->click();
            // The click has already closed the dialog, so its result is handed back as the
            // scripted answer.
            return d.result();
        });
        plat::ScopedPrompts scope(prompts);
        rt::FigureWindow c = canvas();
        // An empty programDir means the fixture's directory, where iniBytes() reads; another one
        // is passed to make the write fail.
        ds::OpenSettingsDialog(c, programDir.isEmpty() ? dir.path() : programDir);
        // Fails when no dialog was requested, since the scripted answer would then be left over.
        EXPECT_TRUE(prompts.AllAnswersUsed());
        messages = prompts.messages();
    }
    static void setZoomText(ds::SettingsDialog& d, const char* text) { d.zoomBox()->lineEdit()->setText(U(text)); }

    std::vector<plat::MessageRequest> messages;
};

TEST_F(SettingsDialogTest, OkWithoutChangesSetsZoom100AndWritesTheSixKeys) {
    rt::FigureWindow c = canvas();
    // Unlike the border and the text flag, the zoom is not taken from the canvas: a plain OK turns
    // 70 into 100.
    c.SetDisplayScale(70);
    c.SetBorder(4);
    c.SetAllowTextEdit(false);
    runDialog(nullptr, true);
    EXPECT_EQ(c.DisplayScale(), 100);
    EXPECT_EQ(c.Border(), 4);
    EXPECT_FALSE(c.AllowTextEdit());  // the groups opened showing the canvas's values
    const QByteArray bytes = iniBytes();
    // Compared as raw bytes besides the G() text below, so a mistake in the GBK conversion shared
    // by both sides would still show.
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("5BCAF4D0D45D")));
    EXPECT_EQ(bytes, G("[属性]\r\n背景颜色=-16777216\r\n边框=4\r\n允许滚动=真\r\n显示比例=100\r\n"
                       "允许右键菜单=真\r\n允许编辑文本=假\r\n"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsDialogTest, TheZoomTextIsTakenAsANumber) {
    const struct {
        const char* typed;
        std::int32_t zoom;  // the canvas starts at 70
    } cases[] = {{"150", 150}, {"abc", 70}, {"33.9", 33}, {"", 70}};
    // "33.9" loses its fraction. "abc" and the empty text leave the canvas at 70, and the file
    // then holds 70 as well, so what is stored is the resulting zoom and not the typed text.
    for (const auto& t : cases) {
        SCOPED_TRACE(t.typed);
        // Each round starts again from 70, because the round before left its own zoom on the
        // canvas.
        canvas().SetDisplayScale(70);
        runDialog([&](ds::SettingsDialog& d) { setZoomText(d, t.typed); }, true);
        EXPECT_EQ(canvas().DisplayScale(), t.zoom);
        EXPECT_EQ(ds::IniRead(iniBytes(), U("属性"), U("显示比例")), QString::number(t.zoom));
    }
}

TEST_F(SettingsDialogTest, OkAppliesAndStoresEveryControl) {
    runDialog(
        [](ds::SettingsDialog& d) {
            // Stored in decimal: 0x336699 is 51 * 65536 + 102 * 256 + 153 = 3368601.
            d.colorPicker()->SetColor(0x00336699);
            d.borderBox()->setCurrentIndex(5);  // 单线边框式
            d.scrollOff()->setChecked(true);
            d.popupOff()->setChecked(true);
        },
        true);
    rt::FigureWindow c = canvas();
    EXPECT_EQ(c.BackColor(), 0x00336699u);
    EXPECT_EQ(c.Border(), 5);
    EXPECT_FALSE(c.AllowScroll());
    EXPECT_FALSE(c.AllowPopupMenu());
    // Its control was not touched, so the flag keeps the canvas's value in both places.
    EXPECT_TRUE(c.AllowTextEdit());
    EXPECT_EQ(iniBytes(), G("[属性]\r\n背景颜色=3368601\r\n边框=5\r\n允许滚动=假\r\n显示比例=100\r\n"
                            "允许右键菜单=假\r\n允许编辑文本=真\r\n"));
}

TEST_F(SettingsDialogTest, ABorderTheListDoesNotNameIsKept) {
    canvas().SetBorder(9);
    // Index -1 means nothing is selected; OK must then keep 9 and not store -1.
    runDialog([](ds::SettingsDialog& d) { EXPECT_EQ(d.borderBox()->currentIndex(), -1); }, true);
    EXPECT_EQ(canvas().Border(), 9);
    EXPECT_EQ(ds::IniRead(iniBytes(), U("属性"), U("边框")), U("9"));
}

TEST_F(SettingsDialogTest, CancelLeavesFileAndCanvasUnchanged) {
    // The file says border 2 while the canvas has 3, so the checks below also show that opening
    // the dialog does not apply the file.
    const QByteArray before = G("[属性]\r\n边框=2\r\n; 我的\r\n");
    writeIni(before);
    rt::FigureWindow c = canvas();
    c.SetBackColor(0x123456);
    // Each control gets a value that differs from the canvas's, so a setting that slipped through
    // on cancel would be seen.
    runDialog(
        [](ds::SettingsDialog& d) {
            d.colorPicker()->SetColor(0xFF);
            d.borderBox()->setCurrentIndex(0);
            setZoomText(d, "150");
            d.scrollOff()->setChecked(true);
            d.editOff()->setChecked(true);
            d.popupOff()->setChecked(true);
        },
        false);
    EXPECT_EQ(iniBytes(), before);
    EXPECT_EQ(c.BackColor(), 0x123456u);
    EXPECT_EQ(c.Border(), 3);
    EXPECT_EQ(c.DisplayScale(), 100);
    EXPECT_TRUE(c.AllowScroll());
    EXPECT_TRUE(c.AllowTextEdit());
    EXPECT_TRUE(c.AllowPopupMenu());
}

TEST_F(SettingsDialogTest, AFailedWriteIsReportedAndTheDialogsValuesStay) {
    const QString notADir = dir.filePath("plain");
    {
        // A plain file takes the place of the program directory, so no settings file can be
        // created under it. The inner block closes it before the dialog runs.
        QFile f(notADir);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    runDialog(
        [](ds::SettingsDialog& d) {
            setZoomText(d, "150");
            d.scrollOff()->setChecked(true);
            d.colorPicker()->SetColor(0xFF);
        },
        true, notADir);
    ASSERT_EQ(messages.size(), 1u);
    // Only the beginning is compared, which leaves room for more text after it.
    EXPECT_TRUE(messages[0].text.startsWith(U(ds::kSettingsWriteFailed)));
    rt::FigureWindow c = canvas();
    // The canvas takes the new values even though storing them failed.
    EXPECT_EQ(c.DisplayScale(), 150);
    EXPECT_FALSE(c.AllowScroll());
    EXPECT_EQ(c.BackColor(), 0xFFu);
    EXPECT_TRUE(c.AllowPopupMenu());
}

// 确定 on a full disk: the user is told why, and efl.ini stays as it was, so the next start
// still has its settings.
TEST_F(SettingsDialogTest, OkOnAFullDiskReportsTheCauseAndKeepsTheOldFile) {
    const QByteArray before = G("[属性]\r\n背景颜色=16777215\r\n边框=2\r\n允许滚动=真\r\n; 我的\r\n");
    for (const testsupport::FullDisk kind : {testsupport::FullDisk::Mounted, testsupport::FullDisk::Injected}) {
        SCOPED_TRACE(testsupport::FullDiskName(kind));
        testsupport::FullVolume volume(kind);
        volume.Put(U(ds::kSettingsFileName), before);
        volume.Fill();
        runDialog(
            [](ds::SettingsDialog& d) {
                setZoomText(d, "150");
                d.scrollOff()->setChecked(true);
            },
            true, volume.path());
        EXPECT_EQ(volume.Read(U(ds::kSettingsFileName)), before);
        EXPECT_EQ(volume.Entries(), QStringList{U(ds::kSettingsFileName)});
        EXPECT_EQ(messages.size(), 1u);
        if (!messages.empty()) {
            EXPECT_EQ(messages[0].icon, plat::MessageIcon::Error);
            EXPECT_EQ(messages[0].text, U(ds::kSettingsWriteFailed) +
                                            QDir::toNativeSeparators(volume.filePath(U(ds::kSettingsFileName))) +
                                            U("\n") + testsupport::FullVolume::NoSpace());
        }
        // The canvas keeps what the dialog set; it is not read back from a file not written.
        EXPECT_EQ(canvas().DisplayScale(), 150);
        EXPECT_FALSE(canvas().AllowScroll());
    }
}

// The dialog has no caption, and a window manager shows none: not the program's name, which
// Qt's X11 backend puts in an empty title. Only a real window system shows it; ctest runs
// this case once more on a virtual X server.
TEST_F(SettingsDialogTest, HasAnEmptyTitleOnTheWindowSystem) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the X11 platform (QT_QPA_PLATFORM=xcb)";
    rt::FigureWindow c = canvas();
    ds::SettingsDialog d(c, dir.path());
    EXPECT_TRUE(d.windowTitle().isEmpty());
    for (int shown = 0; shown < 2; ++shown) {
        d.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(plat::WindowSystemTitle(&d), QString()) << "shown " << shown + 1 << " times";
        d.hide();
    }
    // A title given later is shown as given, and taking it away leaves none again.
    d.show();
    d.setWindowTitle(U("图形配置"));
    QCoreApplication::processEvents();
    EXPECT_EQ(plat::WindowSystemTitle(&d), U("图形配置"));
    d.setWindowTitle(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(plat::WindowSystemTitle(&d), QString());
}
