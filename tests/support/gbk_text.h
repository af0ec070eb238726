#pragma once
// Texts of the tests' own tables in GBK. plat::Gbk takes literals only; a table's entries are
// pointers, so they go through the checked conversion, and one that GBK cannot hold fails the
// test that uses it instead of stopping the whole run.

#include "platform/gbk.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace testtext {

inline std::string GbkOf(const QString& text) {
    const std::optional<std::string> gbk = plat::QStringToGbk(text);
    if (!gbk) ADD_FAILURE() << "GBK cannot hold the test text " << text.toStdString();
    return gbk.value_or(std::string());
}

inline std::string GbkOf(const char* utf8) { return GbkOf(QString::fromUtf8(utf8)); }

}  // namespace testtext
