/*
 * Supplies mouse cursors from two sources: Qt's built-in shapes, chosen by an enum, and the
 * program's own images, chosen by name from a fixed table. A name lookup goes to a function-local
 * cache first, and on a miss it scans the table, loads the image and stores the outcome. The table
 * is also handed out as a span, which stays valid because the array has static storage.
 */
#include "platform/ui/cursors.h"

#include "platform/ui/resources.h"

#include <QPixmap>
#include <map>
#include <string>

namespace plat {
namespace {

// Hotspots match the drawings of tools/cursorgen.
constexpr CursorResource kCursors[] = {
    {"quadrel_IDC_MOVERESIZER", ":/cursors/moveresizer.png", QPoint(15, 15)},
    {"quadrel_IDC_MOVEHANDLER", ":/cursors/movehandler.png", QPoint(15, 15)},
    {"quadrel_IDC_HANDCURSOR", ":/cursors/hand.png", QPoint(10, 1)},
    {"quadrel_IDC_ROTATECURSOR", ":/cursors/rotate.png", QPoint(15, 15)},
    {"quadrel_IDC_INOBJ_TEXTBOX_CUR", ":/cursors/textbox.png", QPoint(8, 15)},
};

}  // namespace

QCursor GetSystemCursor(SystemCursor which) {
    switch (which) {
    case SystemCursor::Arrow: return QCursor(Qt::ArrowCursor);
    case SystemCursor::Cross: return QCursor(Qt::CrossCursor);
    case SystemCursor::SizeAll: return QCursor(Qt::SizeAllCursor);
    case SystemCursor::SizeNS: return QCursor(Qt::SizeVerCursor);
    case SystemCursor::SizeWE: return QCursor(Qt::SizeHorCursor);
    case SystemCursor::SizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case SystemCursor::SizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case SystemCursor::IBeam: return QCursor(Qt::IBeamCursor);
    case SystemCursor::Wait: return QCursor(Qt::WaitCursor);
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QCursor(Qt::ArrowCursor);
}

std::span<const CursorResource> CursorResources() { return kCursors; }

std::optional<QCursor> LoadResourceCursor(std::string_view name) {
    // A failed load is remembered too, so a missing image costs one attempt.
    static std::map<std::string, std::optional<QCursor>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    // The images must be registered before the ":/" path is opened, or the pixmap comes back null.
    EnsureResources();
    std::optional<QCursor> cursor;
    for (const CursorResource& c : kCursors) {
        if (name != c.name)
            continue;
        QPixmap image(QString::fromLatin1(c.resource));
        if (!image.isNull())
            cursor = QCursor(image, c.hotspot.x(), c.hotspot.y());
        break;
    }
    // Unknown names are stored as well, so a later call with the same name skips the table.
    cache.emplace(std::string(name), cursor);
    return cursor;
}

}  // namespace plat
