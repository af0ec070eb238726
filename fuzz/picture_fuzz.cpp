// The three picture records figures carry (a picture file decoded through Qt, a gradient, a
// monochrome bitmap), read and then drawn into a small image.
//
// Input: which (u8: 0 picture, 1 gradient, 2 monochrome), placement (u8), zoom (2 x i32),
// destination (4 x i32), then the record.
#include <QImage>

#include "engine/objects/picture.h"
#include "fuzz/fuzz_support.h"
#include "platform/dc.h"
#include "platform/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    fuzzsupport::Input in(data, size);
    const int which = in.u8() % 3;
    const int placement = in.u8() % 14;
    const std::int32_t zoomX = in.i32(), zoomY = in.i32();
    plat::Rect dest;
    dest.left = in.i32();
    dest.top = in.i32();
    dest.right = in.i32();
    dest.bottom = in.i32();
    std::size_t length = 0;
    const std::uint8_t* record = in.rest(&length);
    plat::ByteReader reader(record, length);
    plat::Archive ar(reader);

    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::Dc dc(image);
    try {
        if (which == 0) {
            CPic pic;
            pic.Serialize(ar);
            PictureDrawParams p;
            p.dc = &dc;
            p.x = dest.left;
            p.y = dest.top;
            p.width = plat::SaturateInt(std::int64_t{dest.right} - dest.left);
            p.height = plat::SaturateInt(std::int64_t{dest.bottom} - dest.top);
            p.zoomX = zoomX;
            p.zoomY = zoomY;
            p.placement = placement;
            pic.Draw(p);
        } else if (which == 1) {
            CCtPic pic;
            pic.Serialize(ar);
            pic.DrawGradient(dc, dest, nullptr, pic.Direction(), pic.Colors().data(),
                             static_cast<std::int32_t>(pic.Colors().size()), 0);
        } else {
            CPCXPic pic;
            pic.Serialize(ar);
            pic.Draw(dc, dest.left, dest.top, zoomX, zoomY, 0);
        }
    } catch (const plat::ArchiveException&) {
    }
    return 0;
}
