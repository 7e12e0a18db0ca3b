#pragma once
// A verifier worker's whole run (`zelvora-board --verify-worker`): starts the
// kit headless once, then reads jobs from `in` and writes a report for each to
// `out` (the protocol in verifier.h), each replay played by ProveReplay in a
// game built afresh, until its input ends. Returns 0 then; 2 when the kit
// cannot start; 3 for a job the protocol does not allow (a byte count of 0 or
// over kMaxJobBytes, or input that ends inside a job).
// The caller puts the data paths in force and loads the catalogues first, as
// --verify-replay does, and keeps `out` apart from stdout, so nothing the
// game prints can fall into a report.

#include <cstdint>
#include <span>

#include "board/verifier.h"

int RunVerifyWorker(int in, int out);

// What one replay file shows, on a started kit: the report a worker sends.
WorkerReport ReportOn(std::span<const std::uint8_t> file);
