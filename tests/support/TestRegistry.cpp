/*
 * Maps class names to their test mains and runs the one named by the first program argument.
 */
#include "TestRegistry.h"

#include <cstdio>
#include <map>
#include <string>

namespace zel::test {

namespace {

// Built on first use, so registration works from static initialisers in any order.
std::map<std::string, TestMain> &registeredClasses()
{
    static std::map<std::string, TestMain> classes;
    return classes;
}

QString &runningClass()
{
    static QString name;
    return name;
}

} // namespace

bool registerTestClass(const char *className, TestMain main)
{
    // A name registered twice keeps its first main.
    registeredClasses().emplace(className, main);
    return true;
}

QStringList ownTestArguments(const QStringList &testArguments)
{
    return QStringList{runningClass()} + testArguments;
}

int runRegisteredTest(int argc, char *argv[])
{
    const auto &classes = registeredClasses();
    const auto found = argc > 1 ? classes.find(argv[1]) : classes.end();
    if (found == classes.end()) {
        std::fprintf(stderr, "usage: %s TEST_CLASS [Qt Test options]\ntest classes:\n", argv[0]);
        for (const auto &[name, main] : classes)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    runningClass() = QString::fromLatin1(argv[1]);
    // Qt Test sees the program name followed by its own options.
    argv[1] = argv[0];
    // "prog Foo -v1" thus reaches Foo's main as "prog -v1" with a count of 2.
    return found->second(argc - 1, argv + 1);
}

} // namespace zel::test
