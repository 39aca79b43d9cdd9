#include "app/UnitStartUp.h"

#include "containers/ContainersUnit.h"
#include "core/RegisterObjectType.h"
#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "io/SpeakerObjectType.h"
#include "screen/ScreenObjectType.h"
#include "strings/StringFunctions.h"

void StartUnits() {
  // The runtime's own units (heap, standard input and output, the console) are the
  // machine's and are up before any of this runs.
  StartStringsUnit();
  StartStreamsUnit();
  StartObjectCoreUnit();
  StartContainersUnit();
  StartMouseUnit();
  StartScreenUnit();
  StartKeyboardUnit();
}
