/*
 * Instantiates the start-up template for EveryLayer here, so callers need not include its header.
 */
#include "app/UnitStartUp.h"

#include "core/StartToolbox.h"

void StartUnits() { StartToolbox<EveryLayer>(); }
