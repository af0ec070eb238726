/*
 * Exercises the application clipboard with view mark blocks and plain text. Each write replaces
 * what the other kind left, and reading a kind that is not there gives nullopt for a block or an
 * empty string for text. The tests share the one system clipboard, so each sets its own contents
 * first.
 */
#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace plat;

TEST(Clipboard, ViewMarkBlockRoundTripsByteForByte) {
    // A record start (version 1, type code 9) and bytes that text handling would spoil.
    const Bytes block = {0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x0D, 0x0A, 0x80, 0x00};
    ASSERT_TRUE(SetClipboardViewMark(block));
    EXPECT_TRUE(ClipboardHasViewMark());
    EXPECT_EQ(ClipboardViewMark(), block);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Stops the test here on null, because the next check dereferences the pointer.
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-qviewmark")));
    EXPECT_EQ(MimeTypeForFormat(QStringLiteral("QVIEWMARK")), QStringLiteral("application/x-qviewmark"));
}

TEST(Clipboard, TextReplacesFiguresAndFiguresReplaceText) {
    ASSERT_TRUE(SetClipboardViewMark(Bytes{1, 2, 3}));
    ASSERT_TRUE(SetClipboardText(QString::fromUtf8("{ 1, 2, 绘图 }")));
    EXPECT_FALSE(ClipboardHasViewMark());
    EXPECT_EQ(ClipboardViewMark(), std::nullopt);
    EXPECT_EQ(ClipboardText(), QString::fromUtf8("{ 1, 2, 绘图 }"));

    ASSERT_TRUE(SetClipboardViewMark(Bytes{4}));
    EXPECT_TRUE(ClipboardText().isEmpty());
    EXPECT_EQ(ClipboardViewMark(), Bytes{4});
}

TEST(Clipboard, EmptyBlockIsRefusedAndLeavesTheClipboardAlone) {
    ASSERT_TRUE(SetClipboardViewMark(Bytes{7, 7}));
    // The refused write must not clear the clipboard first, or the earlier 7, 7 would be lost.
    EXPECT_FALSE(SetClipboardViewMark(Bytes{}));
    EXPECT_EQ(ClipboardViewMark(), (Bytes{7, 7}));
}
