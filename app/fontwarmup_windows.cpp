#include "fontwarmup.h"

// Windows keeps its fonts loaded for every program: there is nothing to read ahead.
FontWarmUp::FontWarmUp() = default;

FontWarmUp::~FontWarmUp() = default;

void FontWarmUp::Wait() {}
