#include "app/UnitStartUp.h"

#include "core/RegisterObjectType.h"
#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "io/SpeakerObjectType.h"
#include "screen/ScreenObjectType.h"

void StartUnits() {
  // The runtime's own units (heap, standard input and output, the console) are the
  // machine's and are up before any of this runs.
  StartStreamsUnit();
  StartObjectCoreUnit();
  StartMouseUnit();
  StartScreenUnit();
  StartKeyboardUnit();
}
