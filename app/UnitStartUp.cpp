#include "app/UnitStartUp.h"

#include "toolbox/StartToolbox.h"

void StartUnits() { StartToolbox<EveryLayer>(); }
