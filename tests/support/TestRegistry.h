#pragma once

// Test sources keep the usual QTEST_MAIN(Class) ending, but the test programs hold
// many test classes each: this header (part of the tests' precompiled header) turns
// every QTEST_MAIN into a registration, and the program's main runs the class named
// by its first argument. The body of each test's main is Qt's own, except that the
// services the tests built are released before the application object goes, as the
// program does.

#include "base/ProcessServices.h"
#include "HangLimit.h"

#include <QStringList>
#include <QTest>

namespace zel::test {

using TestMain = int (*)(int argc, char *argv[]);

bool registerTestClass(const char *className, TestMain main);

// The class this process runs, for a test that starts its own program again
// (the arguments of the child begin with it).
QStringList ownTestArguments(const QStringList &testArguments);

// Runs the class named by argv[1] with the remaining arguments; lists the classes
// when none matches.
int runRegisteredTest(int argc, char *argv[]);

} // namespace zel::test

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                   \
    static int zelTestMain_##TestObject(int argc, char *argv[])                               \
    {                                                                                         \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                               \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                    \
        __VA_ARGS__                                                                           \
        int result = 0;                                                                       \
        {                                                                                     \
            TestObject tc;                                                                    \
            QTEST_SET_MAIN_SOURCE_PATH                                                        \
            result = QTest::qExec(&tc, argc, argv);                                           \
        }                                                                                     \
        ::zel::ProcessServices::tearDown();                                                   \
        return result;                                                                        \
    }                                                                                         \
    [[maybe_unused]] static const bool zelTestRegistered_##TestObject =                       \
        ::zel::test::registerTestClass(#TestObject, &zelTestMain_##TestObject);
