// The list of figure classes and their type codes. To add a class: DECLARE_FIGURE_CLASS in
// its declaration, IMPLEMENT_FIGURE_CLASS in its source, and one line in this list. The list
// stays in type-code order (1, 2, 4 ... 11): that is the order of registration.

#include "engine/objects/runtime_class.h"

#define FIGURE_CLASSES(X) \
    X(CBaseCom, 1)        \
    X(CRectCom, 2)        \
    X(CGraphCom, 4)       \
    X(CPictureBox, 5)     \
    X(CPCXPictureBox, 6)  \
    X(CNPTextBox, 7)      \
    X(CRichLine, 8)       \
    X(CRichGraph, 9)      \
    X(CCmbObj, 10)        \
    X(CLineGraph, 11)

#define FIGURE_CLASS_ACCESSOR(cls, code) RuntimeClassRecord& cls##ClassRecord();
FIGURE_CLASSES(FIGURE_CLASS_ACCESSOR)
#undef FIGURE_CLASS_ACCESSOR

void RegisterFigureClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
#define FIGURE_CLASS_REGISTER(cls, code) RegisterTypeCode(&cls##ClassRecord(), code);
    FIGURE_CLASSES(FIGURE_CLASS_REGISTER)
#undef FIGURE_CLASS_REGISTER
}

namespace {
// At start-up, so that a class and its type name can be asked for before any record is read.
// The records and the registry's head are constant-initialised, so this may run before any
// other static initialiser; the readers still call RegisterFigureClasses in case one of
// those reads a record first.
[[maybe_unused]] const bool kFigureClassesRegistered = (RegisterFigureClasses(), true);
}  // namespace
