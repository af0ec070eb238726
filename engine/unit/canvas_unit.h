#pragma once
// The canvas unit library as the runtime registers it: the six entry points, the property
// kinds, the command table, and the runtime's notification entry that the library keeps.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/unit/unit_abi.h"

class CCanvasWnd;

// The library of 图形窗口 and 图形操作接口, to hand to the runtime. The first call starts
// the engine (StartCanvasUnit).
const UnitLibrary& CanvasUnitLibrary();

// What the engine needs before its first canvas: the figure classes registered and the
// seams of the lower layers filled (the text entry window of the figures). Safe to call again.
void StartCanvasUnit();

// Entry n (1..6) cast to UnitEntry, none for any other number.
UnitEntry GetUnitEntry(int n);

UnitHandle UnitCreate(const std::uint8_t* data, std::int32_t size, QWidget* parent, int controlId, int left,
                      int top, int width, int height, std::uint32_t formId, std::uint32_t unitId,
                      bool designMode);
bool UnitUpdateUI(UnitHandle unit, int property);
int UnitEditContent(UnitHandle unit, int property, bool* modified);
int UnitSetProperty(UnitHandle unit, int property, const UnitPropertyValue& value, const char** errorText);
std::vector<std::uint8_t> UnitGetAllData(UnitHandle unit);
bool UnitGetProperty(UnitHandle unit, int property, UnitPropertyValue* out);

// The runtime's notification entry; 0 while the library is not connected.
std::intptr_t NotifyRuntime(int service, std::intptr_t a, std::intptr_t b);
// Service 2007: the canvas a unit reference names, or none.
CCanvasWnd* CanvasFromRef(const UnitRef& ref);
// Services 2024 and 2025: blocks of runtime memory (zeroed), for results of commands.
void* AllocateRuntimeBlock(std::size_t size);
void FreeRuntimeBlock(void* block);
// Service 2026: the size of a block the runtime handed out, none for any other pointer.
std::optional<std::size_t> RuntimeBlockSize(const void* block);
