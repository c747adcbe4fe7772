#pragma once

#include <QByteArray>

namespace zel {

// True only when signature is a valid Ed25519 signature of message under the raw 32-byte
// public key. Wrong sizes and any failure of the library answer false.
bool verifyEd25519(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature);

}
