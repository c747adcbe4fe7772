/*
 * Makes an Ed25519 pair with OpenSSL and signs with it. The constructor leaves only raw bytes
 * behind, so each sign() call builds its own EVP_PKEY from the private bytes, and a failed OpenSSL
 * call ends in an empty result, not an exception.
 */
#include "Ed25519TestKey.h"

#include <openssl/evp.h>

#include <memory>

namespace zel::test {
namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kSignatureBytes = 64;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

const auto *bytes(const QByteArray &data) { return reinterpret_cast<const unsigned char *>(data.constData()); }
auto *bytes(QByteArray &data) { return reinterpret_cast<unsigned char *>(data.data()); }

// Serves both halves of the pair, as OpenSSL's two raw getters share one signature. The size goes
// in as the buffer's capacity and comes back as the bytes written.
QByteArray rawKey(EVP_PKEY *key, int (*get)(const EVP_PKEY *, unsigned char *, size_t *))
{
    QByteArray raw(kKeyBytes, Qt::Uninitialized);
    size_t size = kKeyBytes;
    if (get(key, bytes(raw), &size) != 1 || size != kKeyBytes)
        return {};
    return raw;
}

}

Ed25519TestKey::Ed25519TestKey()
{
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
    if (!key)
        return;
    m_privateKey = rawKey(key.get(), &EVP_PKEY_get_raw_private_key);
    const QByteArray publicKey = rawKey(key.get(), &EVP_PKEY_get_raw_public_key);
    // The public key is set only once both halves were read, so isValid() also vouches for the
    // private one.
    if (!m_privateKey.isEmpty() && !publicKey.isEmpty())
        m_publicKey = QString::fromLatin1(publicKey.toBase64());
}

QByteArray Ed25519TestKey::sign(const QByteArray &message) const
{
    const Key key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes(m_privateKey), size_t(m_privateKey.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(kSignatureBytes, Qt::Uninitialized);
    size_t size = kSignatureBytes;
    // Ed25519 hashes the message itself: no digest is named and the message goes whole.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), bytes(signature), &size, bytes(message), size_t(message.size())) != 1
        || size != kSignatureBytes)
        return {};
    return signature;
}

}
