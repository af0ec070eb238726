/*
 * Copies text and figure blocks to and from the clipboard. Each call fetches the board afresh
 * through one helper and checks it for null, so nothing is kept between calls. Writer and readers
 * of figure blocks take the MIME name from the same helper and so must agree.
 */
#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace plat {
namespace {

// Null until the application object exists; callers then report failure or nothing found.
QClipboard* Board() { return qGuiApp ? QGuiApplication::clipboard() : nullptr; }

QString ViewMarkMime() { return QString::fromLatin1(kViewMarkMime); }

}  // namespace

QString MimeTypeForFormat(const QString& formatName) {
    if (formatName == QLatin1String(kViewMarkFormat))
        return ViewMarkMime();
    // "Foo" becomes "application/x-foo".
    return QStringLiteral("application/x-") + formatName.toLower();
}

bool SetClipboardText(const QString& text) {
    QClipboard* board = Board();
    if (!board)
        return false;
    board->setText(text);
    return true;
}

QString ClipboardText() {
    QClipboard* board = Board();
    return board ? board->text() : QString();
}

bool SetClipboardViewMark(const Bytes& block) {
    QClipboard* board = Board();
    if (!board || block.empty())
        return false;
    // No parent is needed: setMimeData hands ownership to the clipboard.
    auto* data = new QMimeData;
    data->setData(ViewMarkMime(),
                  QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
    board->setMimeData(data);
    return true;
}

bool ClipboardHasViewMark() {
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    return data && data->hasFormat(ViewMarkMime());
}

std::optional<Bytes> ClipboardViewMark() {
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || !data->hasFormat(ViewMarkMime()))
        return std::nullopt;
    const QByteArray raw = data->data(ViewMarkMime());
    // Copied by explicit length, so zero bytes inside a block survive.
    return Bytes(reinterpret_cast<const std::uint8_t*>(raw.constData()),
                 reinterpret_cast<const std::uint8_t*>(raw.constData()) + raw.size());
}

}  // namespace plat
