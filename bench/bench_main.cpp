// tarnwick-bench: speed of the model and of the drawing.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
