/*
 * Makes a key and a certificate signed with it, then adds the certificate to the process-wide TLS
 * defaults. The constructor goes from key to certificate to PEM; the PEM is written to disk for
 * clients that read a file and parsed back into Qt's own type. Trust is installed as the last
 * step, so a failure before it leaves the defaults as they were and isValid() false.
 */
#include "LoopbackCertificate.h"

#include <QFile>
#include <QSslKey>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace zel::test {
namespace {

// The free function is part of the type, so an Owned needs no deleter argument and can be made
// from a plain nullptr, as selfSigned() does on failure.
template <typename T, void (*Free)(T *)>
struct Freer {
    void operator()(T *object) const { Free(object); }
};
template <typename T, void (*Free)(T *)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

constexpr long kOneDaySeconds = 24 * 60 * 60;

bool addExtension(X509 *certificate, X509V3_CTX *context, int nid, const char *value)
{
    const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// A certificate for the key, issued by itself to 127.0.0.1 with the extensions that
// "openssl req -x509" gives by default.
Owned<X509, X509_free> selfSigned(EVP_PKEY *key)
{
    Owned<X509, X509_free> certificate(X509_new());
    const Owned<BIGNUM, BN_free> serial(BN_new());
    // 159 random bits fill at most twenty bytes and leave the sign bit clear, so the serial is not
    // negative.
    if (!certificate || !serial || BN_rand(serial.get(), 159, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1
        || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get()))
        || X509_set_version(certificate.get(), X509_VERSION_3) != 1
        || !X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0)
        || !X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kOneDaySeconds)
        || X509_set_pubkey(certificate.get(), key) != 1)
        return nullptr;
    X509_NAME *name = X509_get_subject_name(certificate.get());
    const auto *host = reinterpret_cast<const unsigned char *>("127.0.0.1");
    if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, host, -1, -1, 0) != 1
        || X509_set_issuer_name(certificate.get(), name) != 1)
        return nullptr;
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
    // Order matters: the subject key identifier is a hash of the public key set above, the
    // authority one is taken from it because issuer and subject are the same certificate, and the
    // signature comes last as it covers all the rest. X509_sign returns the signature's size,
    // hence the test against 0.
    if (!addExtension(certificate.get(), &context, NID_subject_key_identifier, "hash")
        || !addExtension(certificate.get(), &context, NID_authority_key_identifier, "keyid:always")
        || !addExtension(certificate.get(), &context, NID_basic_constraints, "critical,CA:TRUE")
        || !addExtension(certificate.get(), &context, NID_subject_alt_name, "IP:127.0.0.1")
        || X509_sign(certificate.get(), key, EVP_sha256()) <= 0)
        return nullptr;
    return certificate;
}

template <typename Write>
QByteArray pem(Write write)
{
    const Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return {};
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data still belongs to the BIO, so it is copied before the BIO is freed on return.
    return QByteArray(data, size);
}

}

LoopbackCertificate::LoopbackCertificate() : m_previousDefault(QSslConfiguration::defaultConfiguration())
{
    const Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    const Owned<X509, X509_free> certificate = key ? selfSigned(key.get()) : nullptr;
    if (!certificate)
        return;
    const QByteArray certificatePem = pem([&](BIO *bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    m_key = pem([&](BIO *bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    QFile certFile(certificatePath());
    if (certificatePem.isEmpty() || m_key.isEmpty() || !certFile.open(QIODevice::WriteOnly)
        || certFile.write(certificatePem) != certificatePem.size())
        return;
    certFile.close();
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(certificatePem, QSsl::Pem);
    if (certificates.isEmpty())
        return;
    m_certificate = certificates.first();
    QSslConfiguration trusting = m_previousDefault;
    trusting.addCaCertificate(m_certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

LoopbackCertificate::~LoopbackCertificate()
{
    // Puts back the whole saved configuration: changes made to the default meanwhile are lost, and
    // two of these objects must go in reverse order.
    QSslConfiguration::setDefaultConfiguration(m_previousDefault);
}

QSslConfiguration LoopbackCertificate::serverConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(QSslKey(m_key, QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients bring no certificate
    return configuration;
}

}
