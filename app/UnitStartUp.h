#pragma once
// The start-up of every unit of the toolbox, once, in their fixed order.

void StartUnits();
