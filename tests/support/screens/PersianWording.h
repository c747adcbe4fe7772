#pragma once

#include <QString>

namespace zel::test {

// What keeps a Persian text from reading in Persian numbers and marks, named; empty when
// nothing does: a middle dot beside a Persian digit (it reads as a zero), a Latin number
// after a Persian word ("آهنگ 1"), a Latin comma before a Persian word ("Sara, بزرگسال"),
// and a price in Latin digits or with "$" after its digits.
QString persianWordingFault(const QString &text);

}
