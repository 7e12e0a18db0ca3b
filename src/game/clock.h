#pragma once
// The game's clock: once a second it counts the time down (or, in ENDLESS,
// sets the level from the chain), lets each launcher throw again, and wears
// off the freeze, the fever and the popups.

#include "state/zelvora.h"

// Ticks on the first frame at least a second after the last tick, so a pause
// moves the clock by one tick at most.
void TickClock(Zelvora& game);
