#include "fuzz/FuzzSupport.h"

#include "app/UnitStartUp.h"
#include "containers/ArrayListObjectType.h"
#include "containers/CollectionObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "core/RegisterObjectType.h"
#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "io/MemoryBlockObjectType.h"
#include "io/StreamObjectType.h"
#include "screen/ScreenSettings.h"

namespace {

RegistrationRecordType ArrayListRecord = MakeRegistrationRecord<ArrayListObjectType>(200);
RegistrationRecordType VirtualListRecord = MakeRegistrationRecord<VirtualListObjectType>(210);
RegistrationRecordType PointerListRecord = MakeRegistrationRecord<PointerListObjectType>(220);

// The container types that can be loaded by id today. The containers unit's start-up,
// StartContainersUnit(), registers all ten container types; once it is there, the call of
// this function in RegisterContainerTypes is replaced by a call of it.
void RegisterArrayFamily() {
  TypeRegistry.Register(&ArrayListRecord);
  TypeRegistry.Register(&VirtualListRecord);
  TypeRegistry.Register(&PointerListRecord);
}

// Every registration the harnesses load through: the screen unit's two come from StartUnits.
void RegisterContainerTypes() { RegisterArrayFamily(); }

}  // namespace

void ResetUnitSettings() {
  MouseVideoMode = 3;
  MousePresent = true;
  MouseVisible = false;
  MouseHideAreaOn = false;
  MouseSpeed = 7;
  MouseDoubleSpeed = 56;
  EnhancedKeyboard = false;
  NoRetraceWait = false;
  ScreenErrorsOff = false;
  ScreenError = false;
  MemoryBlockErrorsOff = false;
  MemoryBlockError = false;
  ContainerErrorsOff = false;
  ContainerError = false;
  StreamCopyBufferSize = 16384;
}

FuzzMachine::FuzzMachine() {
  ResetUnitSettings();
  StartUnits();
  RegisterContainerTypes();
  StartBlocks = PC.Heap().Blocks();
}

FuzzMachine::~FuzzMachine() {
  if (PC.Heap().Blocks() != StartBlocks) {
    std::fprintf(stderr, "broken rule: the input left %zu heap blocks behind\n",
                 PC.Heap().Blocks() - StartBlocks);
    std::abort();
  }
  ResetUnitSettings();
}
