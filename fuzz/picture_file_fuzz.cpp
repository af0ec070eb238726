// Picture files read from disk, as the property dialog loads them: the bytes are written to
// a file under a name of the chosen form, loaded, drawn, and written back as a record.
//
// Input: name form (u8), then the file's bytes.
#include <QDir>
#include <QFile>
#include <QImage>

#include <optional>
#include <string>
#include <unistd.h>

#include "engine/objects/picture.h"
#include "fuzz/fuzz_support.h"
#include "platform/dc.h"
#include "platform/gbk.h"

namespace {

// A folder of this process's own, so parallel jobs never share a file.
const QString& Folder() {
    static const QString folder = [] {
        const QString f = QDir::tempPath() + QStringLiteral("/ostrand-picture-file-%1").arg(::getpid());
        QDir().mkpath(f);
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    fuzzsupport::Input in(data, size);
    // The loader decides by the name whether the file is a JPEG, and adds ".jpg" to a name
    // without a dot.
    static const char* const kNames[] = {"picture.jpg", "picture", "picture.bmp", "picture.JpG", "p.gif", ".jpg"};
    const std::uint8_t form = in.u8();
    const QString file = Folder() + QLatin1Char('/') + QString::fromLatin1(kNames[form % 6]);
    std::size_t length = 0;
    const std::uint8_t* bytes = in.rest(&length);
    {
        QFile out(file + (form % 6 == 1 ? QStringLiteral(".jpg") : QString()));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        out.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(length));
    }

    CPic pic;
    const std::optional<std::string> path = plat::QStringToGbk(file);
    if (!path || !pic.LoadFile(*path)) return 0;
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::Dc dc(image);
    for (std::int32_t placement : {PP_STRETCH, PP_MIDDLE, PP_TILE}) {
        PictureDrawParams p;
        p.dc = &dc;
        p.x = 2;
        p.y = 3;
        p.width = 25;
        p.height = 20;
        p.zoomX = p.zoomY = 1000 + 500 * placement;
        p.placement = placement;
        pic.Draw(p);
    }
    plat::ByteWriter w;
    plat::Archive out(w);
    pic.Serialize(out);
    return 0;
}
