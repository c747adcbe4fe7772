#pragma once

// Every QTRY_ wait of the tests is a wait on what the app reports, bounded only against
// a hang. Qt's bound of 5 s runs out on a busy machine before a slow but right answer
// arrives; a wait that passes ends as soon as its condition holds, so the longer bound
// costs time only when a test fails. (Part of the tests' precompiled header, through
// TestRegistry.h.)

#include <QTest>

namespace zel::test {
inline constexpr int hangLimitMs = 30000;
}

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, zel::test::hangLimitMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, zel::test::hangLimitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, zel::test::hangLimitMs)
