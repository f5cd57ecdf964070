#pragma once

#include <functional>

namespace mv {

// Asked by a long work between its blocks, from any of its threads: true stops it there. An empty
// one never stops it.
using StopAsked = std::function<bool()>;

// Whether the work is to stop here.
inline bool stopped(const StopAsked& stopAsked)
{
    return stopAsked && stopAsked();
}

} // namespace mv
