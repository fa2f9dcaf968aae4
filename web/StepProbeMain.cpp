// The native side of the web step comparison: prints the same JSON as the page's probe.
#include <cstdio>
#include <cstdlib>

#include "web/StepProbe.h"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
    const StepProbe::Result r = StepProbe::Run(frames);
    std::printf("{\"ok\":%s,\"frames\":%d,\"medianMs\":%.5f,\"meanMs\":%.5f}\n", r.ok ? "true" : "false", r.frames,
                r.medianMs, r.meanMs);
    return r.ok ? 0 : 1;
}
