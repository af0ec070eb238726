// Windows metafiles (16-bit with or without the placeable header, and enhanced): the header
// is read, the records are walked for whether they read the destination, then the picture is
// played twice, once filling a small image and once through a turned, scaled painter into
// part of it.
//
// Input: the metafile's bytes.
#include <QImage>
#include <QPainter>

#include "fuzz/fuzz_support.h"
#include "platform/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    plat::MetafileHeader header;
    const bool wellFormed = plat::ReadMetafileHeader(data, size, &header);
    (void)plat::MetafileReadsDestination(data, size);

    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const bool played = plat::PlayMetafile(data, size, painter, QRectF(0, 0, 48, 48));
    if (played != wellFormed) __builtin_trap();  // the reader and the player must agree
    painter.translate(24, 24);
    painter.rotate(30);
    painter.scale(1.5, 0.75);
    painter.setClipRect(QRectF(-10, -10, 30, 30));
    plat::PlayMetafile(data, size, painter, QRectF(-16, -8, 32, 16));
    return 0;
}
