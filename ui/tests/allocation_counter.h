// Bytes allocated through operator new so far by the whole test binary.
#pragma once

#include <cstddef>

std::size_t AllocatedBytes();
