/*
 * Converts text between GBK bytes and Qt strings through two iconv descriptors, one per direction,
 * each opened on first use. Both directions loop until iconv has consumed the input, but they
 * treat bad input differently: decoding substitutes and carries on, encoding gives up at the first
 * failure. The descriptors are shared by every call, so each conversion resets its own before
 * starting.
 */
#include "platform/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace plat {

namespace {

class Converter {
public:
    // When the throw happens inside a function-local static, that static stays unconstructed and
    // the next call tries to open it again.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("the C library cannot convert GBK text");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t get() const { return cd_; }
    // Puts the descriptor back in its initial state, so a conversion that stopped midway can't
    // affect the next.
    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

// One GUI thread: the converters live for the whole run.
Converter& Decoder() {
    static Converter c("UTF-16LE", "CP936");
    return c;
}
Converter& Encoder() {
    static Converter c("CP936", "UTF-16LE");
    return c;
}

}  // namespace

QString GbkToQString(std::string_view gbk) {
    if (gbk.empty()) return {};
    Converter& c = Decoder();
    c.reset();
    QString out;
    out.reserve(static_cast<qsizetype>(gbk.size()));
    char* in = const_cast<char*>(gbk.data());
    size_t inLeft = gbk.size();
    // A GBK byte yields at most one UTF-16 unit, so one pass normally has room for everything.
    std::vector<char16_t> buf(gbk.size() + 4);
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(buf.data());
        size_t oLeft = buf.size() * sizeof(char16_t);
        size_t r = iconv(c.get(), &in, &inLeft, &o, &oLeft);
        size_t produced = (buf.size() * sizeof(char16_t) - oLeft) / sizeof(char16_t);
        // Output made before an error is kept, so this comes ahead of the error check. For 41 C4,
        // "A" is appended first, then one U+FFFD for the cut C4.
        out.append(QStringView(buf.data(), static_cast<qsizetype>(produced)));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or a cut multibyte sequence at the end: one replacement per bad byte.
            out.append(QChar(0xFFFD));
            ++in;
            --inLeft;
            c.reset();
        }
    }
    return out;
}

std::optional<std::string> QStringToGbk(const QString& text, qsizetype* firstUnmappable) {
    if (firstUnmappable) *firstUnmappable = -1;
    if (text.isEmpty()) return std::string();
    Converter& c = Encoder();
    c.reset();
    std::string out;
    const char16_t* base = reinterpret_cast<const char16_t*>(text.utf16());
    char* in = const_cast<char*>(reinterpret_cast<const char*>(base));
    size_t inLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
    std::vector<char> buf(static_cast<size_t>(text.size()) * 2 + 8);
    while (inLeft > 0) {
        char* o = buf.data();
        size_t oLeft = buf.size();
        size_t r = iconv(c.get(), &in, &inLeft, &o, &oLeft);
        out.append(buf.data(), buf.size() - oLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // iconv leaves its input pointer at the character it could not convert, so the
            // distance from base is an index in UTF-16 units.
            if (firstUnmappable)
                *firstUnmappable = static_cast<qsizetype>(
                    (reinterpret_cast<const char16_t*>(in) - base));
            return std::nullopt;
        }
    }
    return out;
}

std::string Gbk(Utf8Literal utf8) {
    const std::string_view text = utf8.View();
    auto r = QStringToGbk(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // Malformed UTF-8 ends here too: fromUtf8 turns it into U+FFFD, which GBK lacks.
    if (!r) std::abort();
    return *r;
}

}  // namespace plat
