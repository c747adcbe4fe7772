#pragma once

#include <QString>

namespace zel {

// The readable type name of the exception being handled; call it inside a catch block.
// Diagnostics name the kind of failure without printing its text, which may carry data.
QString currentExceptionTypeName();

}
