#pragma once
// Lock-on markers and the two mouse buttons of the field.

#include "engine/scene.h"
#include "state/zelvora.h"

// Locks on the lowest-numbered active piece under the pointer (its head box
// marks a headshot aim), or on nothing once the time is up.
void UpdateLockOn(Zelvora& game);
void ShowAimMarkers();
// ZELVORA's left click: hits the locked piece, if any.
void ShootLocked(Scene& scene);
// ZELVORA's right click: one bomb hits every piece on the field.
void FireBomb(Scene& scene);
