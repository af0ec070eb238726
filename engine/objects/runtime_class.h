#pragma once
// Runtime class records of the figure classes and the registry that turns the type code a
// record stores back into a class.

#include <cstdint>
#include <memory>

class CBaseCom;

struct RuntimeClassRecord {
    const char* className;
    std::unique_ptr<CBaseCom> (*createObject)();  // a new default object of the class
    const RuntimeClassRecord* baseClass;
    std::uint16_t typeCode;    // kept by the registry (low 16 bits of the code)
    RuntimeClassRecord* next;  // the registry's list
    // The type name when it depends on the object (GBK); none takes the fixed table.
    const char* (*typeNameOf)(const CBaseCom&);

    std::unique_ptr<CBaseCom> CreateObject() const;
};

// Keeps the low 16 bits of code in the record and puts the record at the head of the list.
void RegisterTypeCode(RuntimeClassRecord* record, int code);
// The most recently registered record whose type-code word equals the low 16 bits of code.
RuntimeClassRecord* FindClassByTypeCode(int code);

// Registers every figure class, in type-code order. Safe to call again; called at start-up
// before any record is read, and by the object reader and cloning in case it was not.
void RegisterFigureClasses();

// In a class's declaration (classes derived from CBaseCom):
#define DECLARE_FIGURE_CLASS(cls)                            \
public:                                                      \
    static RuntimeClassRecord classRecord;                   \
    static std::unique_ptr<CBaseCom> CreateObject();         \
    const RuntimeClassRecord* GetRuntimeClass() const override

// In the class's source file; the record is constant-initialised, so it exists before any
// code runs. The _NAMED form gives a type name that depends on the object.
#define IMPLEMENT_FIGURE_CLASS_NAMED(cls, base, nameOf)                                               \
    RuntimeClassRecord cls::classRecord{#cls, &cls::CreateObject, &base::classRecord, 0, nullptr, nameOf}; \
    std::unique_ptr<CBaseCom> cls::CreateObject() { return std::make_unique<cls>(); }                 \
    const RuntimeClassRecord* cls::GetRuntimeClass() const { return &classRecord; }                   \
    [[maybe_unused]] RuntimeClassRecord& cls##ClassRecord() { return cls::classRecord; }
#define IMPLEMENT_FIGURE_CLASS(cls, base) IMPLEMENT_FIGURE_CLASS_NAMED(cls, base, nullptr)
