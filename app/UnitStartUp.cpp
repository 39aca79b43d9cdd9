/*
 * Instantiates the start-up template for EveryLayer here, so callers need only a plain function.
 */
#include "app/UnitStartUp.h"

#include "toolbox/Program.h"
#include "toolbox/StartToolbox.h"

void StartUnits() { StartToolbox<EveryLayer>(); }
