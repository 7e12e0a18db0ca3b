#pragma once
// Lock-on markers and the two mouse buttons of the field.

#include "engine/scene.h"

void ShowAimMarkers();
// ZELVORA's left click: hits the locked piece, if any.
void ShootLocked(Scene& scene);
// ZELVORA's right click: one bomb hits every piece on the field.
void FireBomb(Scene& scene);
