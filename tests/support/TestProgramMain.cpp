// The main of every test program; kept apart from the registry so that programs with
// a main of their own (the benchmarks) link the support library without it.

#include "FillThreads.h"
#include "ForkedChildren.h"
#include "TestRegistry.h"

int main(int argc, char *argv[])
{
    zel::test::startChildrenByFork();
    zel::test::drawFillsOnOneThread();
    return zel::test::runRegisteredTest(argc, argv);
}
