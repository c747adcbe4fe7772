#pragma once

namespace zel::test {

// Under the thread checks, makes QProcess start its children by fork() for the rest of
// this process and of the programs it starts: the run-time of those checks cannot
// follow the vfork-style clone() Qt uses where the kernel offers process descriptors,
// and halts in it. Does nothing in any other build.
void startChildrenByFork();

}
