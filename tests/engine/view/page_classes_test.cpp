// A page holding one object of every registered figure class, and figures of several kinds,
// written, read and written again.

#include <gtest/gtest.h>

#include "engine/objects/richgraph.h"
#include "engine/view/page.h"

namespace {

// Fills one page with an object of each class found by type code and then with figures of chosen
// kinds. The page is written, read into a second list and written again; classes are compared by
// index and the two streams byte for byte.
TEST(PageClasses, EveryFigureClassSurvivesTheDocumentStream) {
    RegisterFigureClasses();
    CViewPageList list;
    CViewPage* page = list.ResetToOnePage();
    int classes = 0;
    for (int code = 1; code <= 11; ++code) {
        const RuntimeClassRecord* cls = FindClassByTypeCode(code);
        // Codes without a registered class are skipped.
        if (!cls) continue;
        std::unique_ptr<CBaseCom> o = cls->CreateObject();
        ASSERT_TRUE(o) << cls->className;
        // Values vary with the code, so mixed-up objects show: code 4 gets left 40, layer 1,
        // rotation 400.
        o->rect = {10 * code, 20, 10 * code + 300, 220};
        o->layer = code % 3;
        o->rotation = 100 * code;
        page->AddObject(std::move(o));
        ++classes;
    }
    EXPECT_GE(classes, 2);
    for (int kind : {-1, 0, 6, 10, 30, 56, 64, 93, 109}) ASSERT_GE(page->AppendFigure(kind), 0);
    // The class objects fill indexes 0 to classes - 1, so this is the first appended figure, kind
    // -1.
    auto* custom = static_cast<CRichGraph*>(page->ObjectAt(classes));
    const std::uint8_t line[] = {1, 0, 0, 0, 0, 0, 0xFF, 0x1F, 0xFF, 0x1F, 0, 0};
    ASSERT_EQ(custom->SetProgram(line, sizeof line), 1);

    const plat::Bytes first = WriteDocument(list);
    CViewPageList back;
    const DocumentReadResult result = ReadDocument(back, first);
    EXPECT_TRUE(result.complete());
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.PageAt(0)->ObjectCount(), page->ObjectCount());
    for (int i = 0; i < page->ObjectCount(); ++i)
        EXPECT_EQ(back.PageAt(0)->ObjectAt(i)->GetRuntimeClass(), page->ObjectAt(i)->GetRuntimeClass()) << i;
    EXPECT_EQ(WriteDocument(back), first);
}

}  // namespace
