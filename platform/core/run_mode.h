#pragma once
// How this run was started, for work whose result could depend on the wall clock: a headless
// run, or one given --seed, must repeat exactly, so such work uses fixed amounts instead of time.
namespace pf {

struct RunMode {
    bool headless = false;  // frames run as fast as the CPU allows and nobody watches them
    bool seeded = false;    // --seed: every draw repeats
    // Work budgets are counts, not milliseconds.
    bool fixedBudgets() const { return headless || seeded; }

    static const RunMode& current();
    static void set(const RunMode& mode);  // the app, before the first scene
};

}  // namespace pf
