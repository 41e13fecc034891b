#pragma once
// Spreads the runs of a simulation over processes: each child is forked from the caller (so it
// starts with the project already loaded), plays every J-th run and sends its outcomes back
// through a pipe; the caller collects them in run order, so the totals never depend on J.
#include <functional>

#include "BattleSimulator.h"

// One process per processor.
int DefaultJobCount();

// Plays ARuns runs with APlay, in AJobs processes (at most one per run); with one job, in this
// process. A child that fails makes the whole call fail with its message (Exception).
std::vector<TBattleOutcome> RunInProcesses(int ARuns, int AJobs, const std::function<TBattleOutcome(int)>& APlay);
