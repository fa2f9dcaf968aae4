#include "RuntimeFixture.h"

#include <cmath>

RuntimeFixture::RuntimeFixture() {
    Engine::Runtime::Options options;
    options.headless = true;
    options.seed = 12345;
    runtime = std::make_unique<Engine::Runtime>(options);
}

RuntimeFixture::~RuntimeFixture() { runtime.reset(); }

void RuntimeFixture::Seconds(double s) { Frames(static_cast<int>(std::ceil(s * 60.0 - 1e-6))); }
