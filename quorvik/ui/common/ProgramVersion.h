#pragma once

// The running program's version, as the build names it.

namespace quorvik {

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

ProgramVersion RunningVersion();

} // namespace quorvik
