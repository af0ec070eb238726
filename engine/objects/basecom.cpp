/*
 * Keeps the registry of figure classes and the common state of every figure, and stores, loads,
 * copies and names figures through them. Registered class records form a linked list keyed by type
 * code; reading looks the code up there, creates an object and lets its Serialize load the record.
 * Copying takes the same path through a memory buffer, so whatever Serialize leaves out is not
 * copied. Properties live in the shared data manager and an object holds only a handle to them, so
 * the manager must exist before a figure is used and outlive it.
 */
#include "engine/objects/basecom.h"

#include <array>
#include <cstring>
#include <exception>

#include "engine/drawing/drawrun.h"
#include "engine/objects/archive_helpers.h"
#include "engine/objects/datamanager.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

namespace {

// Counts up with each construction and is not lowered when an object dies, so a serial is not
// handed out again to a later object.
std::uint64_t g_nextSerial = 1;
std::size_t g_liveObjects = 0;
RuntimeClassRecord* g_registryHead = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------
// Registry

void RegisterTypeCode(RuntimeClassRecord* record, int code) {
    if (!record) return;
    // The code is cut to 16 bits, and set before the duplicate check so that registering a record
    // again still changes its code.
    record->typeCode = static_cast<std::uint16_t>(code);
    // A record already in the list only takes the new code: pushing it again would close
    // the list into a loop.
    for (RuntimeClassRecord* r = g_registryHead; r; r = r->next)
        if (r == record) return;
    // New records go to the front, so if two records share a code, FindClassByTypeCode finds the
    // one added last.
    record->next = g_registryHead;
    g_registryHead = record;
}

std::unique_ptr<CBaseCom> RuntimeClassRecord::CreateObject() const {
    return createObject ? createObject() : nullptr;
}

RuntimeClassRecord* FindClassByTypeCode(int code) {
    // Cut to 16 bits just as on registration, otherwise a wider value could not match: 0x10002
    // finds the class registered as 2.
    const auto word = static_cast<std::uint16_t>(code);
    for (RuntimeClassRecord* r = g_registryHead; r; r = r->next)
        if (r->typeCode == word) return r;
    return nullptr;
}

RuntimeClassRecord CBaseCom::classRecord{"CBaseCom", &CBaseCom::CreateObject, nullptr, 0, nullptr, nullptr};

// Reached by the class list's registration.
RuntimeClassRecord& CBaseComClassRecord() { return CBaseCom::classRecord; }

// ---------------------------------------------------------------------------------------
// CBaseCom

CBaseCom::CBaseCom() : serial_(g_nextSerial++) {
    ResetObject();
    ++g_liveObjects;
}

CBaseCom::~CBaseCom() {
    g_dataManager->ReleaseHandle(propList);
    --g_liveObjects;
}

std::size_t CBaseCom::LiveObjectCount() { return g_liveObjects; }

std::unique_ptr<CBaseCom> CBaseCom::CreateObject() { return std::make_unique<CBaseCom>(); }

const RuntimeClassRecord* CBaseCom::GetRuntimeClass() const { return &classRecord; }

// Sets the property handle to 0 without releasing it, so an object that may own a list must
// release it first, as the loading half of Serialize does.
void CBaseCom::ResetObject() {
    flags = 0;
    reserved = 0;
    rect = CRect{};
    layer = 0;
    propList = 0;
    rotation = 0;
    linkName.clear();
}

void CBaseCom::Serialize(plat::Archive& ar) {
    if (ar.IsStoring()) {
        // Registration gives each class its type code, so it must come before the code is written.
        // The order of fields from here on is the file format and must match the reads below one
        // for one.
        RegisterFigureClasses();
        plat::ByteWriter& w = ar.writer();
        w.i32(1);
        w.i32(GetRuntimeClass()->typeCode);
        w.i32(flags);
        w.i32(rect.left);
        w.i32(rect.top);
        w.i32(rect.right);
        w.i32(rect.bottom);
        w.i32(layer);
        w.i32(reserved);
        w.i32(rotation);
        w.text(linkName);
        if (!g_dataManager->SerializeHandle(propList, ar))
            plat::ThrowArchive(plat::ArchiveException::Generic, "property list not written");
        return;
    }

    plat::ByteReader& r = ar.reader();
    g_dataManager->ReleaseHandle(propList);
    ResetObject();
    r.skip(8);  // version and type code: the object reader has looked at them
    flags = r.i32();
    rect.left = r.i32();
    rect.top = r.i32();
    rect.right = r.i32();
    rect.bottom = r.i32();
    layer = r.i32();
    reserved = r.i32();
    rotation = r.i32();
    linkName = r.text();  // checked against what remains before it allocates
    if (auto zero = linkName.find('\0'); zero != std::string::npos) linkName.resize(zero);
    // A list whose data cannot be held fails the record instead of leaving the object
    // quietly without its properties.
    if (!g_dataManager->SerializeHandle(propList, ar))
        plat::ThrowArchive(plat::ArchiveException::Generic, "property list not read");
}

std::unique_ptr<plat::OutlineRecording> CBaseCom::MakeMetafile() { return nullptr; }

bool CBaseCom::SetProperty(int key, const void* bytes, std::uint16_t length) {
    // The list is created on the first write; handle 0 means the object has no properties yet, and
    // GetProperty answers for it without asking the manager.
    if (propList == 0) propList = g_dataManager->NewHandle(DM_PROPLIST);
    return g_dataManager->SetProp(propList, static_cast<std::uint16_t>(key), bytes, length, true);
}

const std::uint8_t* CBaseCom::GetProperty(int key, std::uint16_t* length) const {
    const std::uint8_t* data = nullptr;
    const std::uint16_t n = propList ? g_dataManager->GetProp(propList, static_cast<std::uint16_t>(key), &data) : 0;
    // An empty or overlong value counts as absent. The caller then gets null and a length of 0, so
    // testing the pointer is enough.
    if (n >= 1 && n <= PROP_MAXLEN && data) {
        if (length) *length = n;
        return data;
    }
    if (length) *length = 0;
    return nullptr;
}

CPoint CBaseCom::MapDrawPointToRect(CPoint p, const CRect& r) const {
    return MapDrawCoords(p, flags & OF_MIRROR_H, flags & OF_MIRROR_V, {r.left, r.top}, r.Width(), r.Height());
}

CPoint CBaseCom::MapDrawPoint(CPoint p, CPoint origin) const {
    // The size comes from the object's own rect and only the origin from the caller, unlike
    // MapDrawPointToRect, which scales to the rectangle it is given.
    return MapDrawCoords(p, flags & OF_MIRROR_H, flags & OF_MIRROR_V, origin, rect.Width(), rect.Height());
}

// ---------------------------------------------------------------------------------------
// Reading and copying objects

std::unique_ptr<CBaseCom> ReadObjectFromArchive(plat::Archive& ar) {
    RegisterFigureClasses();
    const std::size_t start = GetArchiveReadPosition(ar);
    try {
        plat::ByteReader& r = ar.reader();
        // Read as unsigned, so a negative version is refused along with those above 1. Version and
        // type code are only looked at to choose the class; the archive then goes back to the
        // start because Serialize expects the whole record.
        if (r.u32() > 1) return nullptr;
        const RuntimeClassRecord* cls = FindClassByTypeCode(r.i32());
        if (!cls) return nullptr;
        std::unique_ptr<CBaseCom> object = cls->CreateObject();
        if (!object) return nullptr;
        SeekArchive(ar, start);
        object->Serialize(ar);
        return object;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool CopyObjectState(CBaseCom& target, const CBaseCom& source) {
    // Both objects must be of the same class because the target reads exactly the bytes the source
    // wrote; copying an object onto itself is refused too.
    if (&target == &source || target.GetRuntimeClass() != source.GetRuntimeClass()) return false;
    try {
        plat::ByteWriter w;
        plat::Archive out(w);
        // Storing reads the object only; Serialize is one routine for both directions.
        const_cast<CBaseCom&>(source).Serialize(out);
        plat::ByteReader r(w.data());
        plat::Archive in(r);
        target.Serialize(in);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<CBaseCom> CloneObject(const CBaseCom& source) {
    RegisterFigureClasses();
    std::unique_ptr<CBaseCom> clone;
    try {
        clone = source.GetRuntimeClass()->CreateObject();
    } catch (const std::exception&) {
        return nullptr;
    }
    // A clone whose state could not be copied in full is dropped, so the caller gets a complete
    // object or null.
    if (!clone || !CopyObjectState(*clone, source)) return nullptr;
    return clone;
}

const char* GetTypeName(const CBaseCom& object) {
    static const std::array<std::string, 12> names = [] {
        std::array<std::string, 12> n;
        n[1] = plat::Gbk("基础对象");
        n[2] = plat::Gbk("矩形对象");
        n[4] = plat::Gbk("简单图形框");
        n[5] = plat::Gbk("图像框");
        n[6] = plat::Gbk("PCX图像框");
        n[7] = plat::Gbk("简单文本框");
        n[8] = plat::Gbk("线条对象");
        n[9] = plat::Gbk("自定义图形");
        n[10] = plat::Gbk("组合对象");
        n[11] = plat::Gbk("连续线条");
        return n;
    }();
    const RuntimeClassRecord* cls = object.GetRuntimeClass();
    const std::uint16_t code = cls->typeCode;
    // Entries 0 and 3 are left empty, and these codes, like those past 11, have no name. A class's
    // own typeNameOf is asked only after this check, so it needs a filled entry for its code as
    // well.
    if (code >= names.size() || names[code].empty()) return nullptr;
    if (cls->typeNameOf) return cls->typeNameOf(object);
    return names[code].c_str();
}

DrawProgramFigure DrawProgramFigureOf(const CBaseCom& object) {
    DrawProgramFigure f;
    f.rect = object.rect;
    f.rotation = object.rotation;
    f.mirrorH = (object.flags & OF_MIRROR_H) != 0;
    f.mirrorV = (object.flags & OF_MIRROR_V) != 0;
    return f;
}
