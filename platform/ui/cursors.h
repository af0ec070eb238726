#pragma once
// Cursors by name. The engine's own cursors are images in the resources, named as the
// editing code names them ("quadrel_IDC_ROTATECURSOR" ...); the system's are Qt's shapes.

#include <QCursor>
#include <QPoint>
#include <optional>
#include <span>
#include <string_view>

namespace plat {

enum class SystemCursor { Arrow, Cross, SizeAll, SizeNS, SizeWE, SizeNWSE, SizeNESW, IBeam, Wait };

QCursor GetSystemCursor(SystemCursor which);

struct CursorResource {
    const char* name;      // the name the editing code asks for
    const char* resource;  // the image in the resources
    QPoint hotspot;
};

// Every cursor image of the program.
std::span<const CursorResource> CursorResources();

// The named cursor, loaded once. No value for an unknown name or an image that does not
// load: the caller then leaves the cursor as it is.
std::optional<QCursor> LoadResourceCursor(std::string_view name);

}  // namespace plat
