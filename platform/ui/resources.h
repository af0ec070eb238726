#pragma once
// The program's images live in resources/resources.qrc, compiled into the platform library.
// A static library's resource registration is dropped by the linker unless something calls
// it, so every loader of a ":/" path calls EnsureResources first (cheap after the first call).

namespace plat {

void EnsureResources();

}  // namespace plat
