#include "designer/custom/step_blob.h"

#include <algorithm>
#include <cstring>

namespace custom {

namespace {

// The smallest step record: an action and ten empty texts.
constexpr std::size_t kMinStepBytes = 4 + 1 + PARAM_ROW_COUNT;

void WriteText(plat::ByteWriter& w, const std::string& s) {
    // A zero inside a text would end it early on reading; the text is stored up to it.
    w.bytes(s.data(), strnlen(s.data(), s.size()));
    w.u8(0);
}

// The text up to the next zero; false when the blob ends before the zero.
bool ReadText(plat::ByteReader& r, std::string& out) {
    const std::uint8_t* p = r.current();
    const void* zero = std::memchr(p, 0, r.remaining());
    if (!zero) return false;
    std::size_t n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p);
    out.assign(reinterpret_cast<const char*>(p), n);
    r.skip(n + 1);
    return true;
}

}  // namespace

plat::Bytes SerializeSteps(const StepList& steps) {
    if (steps.empty()) return {};
    plat::ByteWriter w;
    w.i32(STEP_BLOB_LEAD);
    w.i32(static_cast<std::int32_t>(steps.size()));
    for (const DrawStep& s : steps) {
        w.i32(s.action);
        WriteText(w, s.remark);
        for (const std::string& p : s.params) WriteText(w, p);
    }
    return w.take();
}

StepList DeserializeSteps(const plat::Bytes& blob) {
    StepList steps;
    plat::ByteReader r(blob);
    if (r.remaining() < 8) return steps;
    r.i32();  // the lead word is not looked at
    std::int32_t n = r.i32();
    if (n <= 0) return steps;
    std::size_t couldBegin = (r.remaining() + kMinStepBytes - 1) / kMinStepBytes;
    std::size_t count = std::min({static_cast<std::size_t>(n), couldBegin,
                                  static_cast<std::size_t>(kMaxStoredSteps)});
    steps.resize(count);
    for (DrawStep& s : steps) {
        if (r.remaining() < 4) return steps;
        s.action = r.i32();
        if (!ReadText(r, s.remark)) return steps;
        for (std::string& p : s.params)
            if (!ReadText(r, p)) return steps;
    }
    return steps;
}

}  // namespace custom
