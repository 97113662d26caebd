// How long the reliability tests run: their short form in the suite, their long form when
// the environment sets QUARNEL_LONG_RUN=1 (scripts/long-run.sh does).
#pragma once

#include <cstdint>

bool isLongRun();
// The short or the long figure, as the run asks.
long long runLength(long long shortForm, long long longForm);
// QUARNEL_SEED when it is set, so that a failure can be replayed; a new seed otherwise.
uint32_t runSeed();
