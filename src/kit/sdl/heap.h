#pragma once
// The heap while pictures load.
//
// Touching memory for the first time costs far more than filling it: on a
// virtual machine every fresh 4 KiB page can be a trip into the host, and
// start-up touches plenty: the game's scenes, the decoded pixels and, as
// much again, the renderer's textures (a software renderer even clears each
// new one). So memory is taken and kept in a way that touches as few fresh
// pages as possible.
//
// At the first hint, before any worker exists (glibc only), the heap is set
// up so that every thread takes memory from the one main heap, large blocks
// included, and freed memory stays in it: the pixels freed after an upload
// then hold the next texture, so the main thread mostly writes pages the
// workers already touched. The heap's next 256 MiB are backed by 2 MiB pages
// where the system offers them, one fault instead of 512.

namespace kitsdl {

// Sets the heap up as above; only the first call does anything, and it must
// come before the first worker thread starts.
void PrepareHeap();

// Called when every hinted file was loaded: hands the heap memory that is free
// by then back to the system.
void ReleaseSpareHeap();

}  // namespace kitsdl
