#include "SecureStore.h"

#include <QCoroDBus>
#include <QCoroSignal>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <exception>
#include <functional>
#include <optional>

// The Secret Service spoken directly over the session bus: libsecret keeps about 1.4 KB
// of every lookup for good, and the session is read from here before each request.
namespace zel {
namespace {

using SecretAttributes = QMap<QString, QString>;

constexpr auto kSecretsName = "org.freedesktop.secrets";
constexpr auto kSecretsPath = "/org/freedesktop/secrets";
constexpr auto kDefaultCollection = "/org/freedesktop/secrets/aliases/default";
constexpr auto kSecretPrefix = "org.freedesktop.Secret.";
const QString kNoPrompt = QStringLiteral("/");

// The (oayays) structure a secret travels in.
struct SecretStruct {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument &operator<<(QDBusArgument &argument, const SecretStruct &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SecretStruct &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

}
}

Q_DECLARE_METATYPE(zel::SecretStruct)

namespace zel {
namespace {

void registerSecretTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<SecretAttributes>();
        qDBusRegisterMetaType<SecretStruct>();
        return true;
    }();
    static_cast<void>(registered);
}

// Attributes as QtKeychain wrote them, so entries written before are found.
SecretAttributes entryAttributes(const QString &service, const QString &key)
{
    return {{QStringLiteral("user"), key}, {QStringLiteral("server"), service}};
}

QCoro::Task<QList<QVariant>> callSecrets(QString path, const char *interface, const char *method,
                                         QList<QVariant> arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kSecretsName), path,
                                                       QString::fromLatin1(kSecretPrefix) + QLatin1String(interface),
                                                       QString::fromLatin1(method));
    call.setArguments(arguments);
    const QDBusMessage reply = co_await QDBusConnection::sessionBus().asyncCall(call);
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw SecureStoreException(QStringLiteral("keychain error %1: %2").arg(reply.errorName(), reply.errorMessage()));
    co_return reply.arguments();
}

QList<QDBusObjectPath> pathsOf(const QVariant &value)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value.value<QList<QDBusObjectPath>>();
    QList<QDBusObjectPath> paths;
    qvariant_cast<QDBusArgument>(value) >> paths;
    return paths;
}

// Listens for the answer to one of the service's prompts (to unlock, to confirm).
class SecretPrompt final : public QObject {
    Q_OBJECT
public:
    explicit SecretPrompt(const QString &path)
    {
        QDBusConnection::sessionBus().connect(QString::fromLatin1(kSecretsName), path,
                                              QString::fromLatin1(kSecretPrefix) + "Prompt",
                                              QStringLiteral("Completed"), this, SLOT(onCompleted(bool, QDBusVariant)));
    }

    // Set once the user answered; the answer may come in before the prompt call's reply.
    std::optional<bool> dismissed;

signals:
    void completed();

private slots:
    void onCompleted(bool wasDismissed, const QDBusVariant &)
    {
        dismissed = wasDismissed;
        emit completed();
    }
};

// Shows the prompt, unless the service needs none ("/"), and waits for the user.
QCoro::Task<void> runPrompt(QString path)
{
    if (path == kNoPrompt)
        co_return;
    SecretPrompt prompt(path);
    // Arguments are built before each suspension: a braced list's array kept across one
    // trips the compiler.
    const QList<QVariant> noWindow{QString()};
    co_await callSecrets(path, "Prompt", "Prompt", noWindow);
    if (!prompt.dismissed)
        co_await qCoro(&prompt, &SecretPrompt::completed);
    if (prompt.dismissed.value_or(true))
        throw SecureStoreException(QStringLiteral("keychain prompt dismissed"));
}

QCoro::Task<QList<QDBusObjectPath>> unlocked(QList<QDBusObjectPath> objects)
{
    if (objects.isEmpty())
        co_return objects;
    const QList<QVariant> arguments{QVariant::fromValue(objects)};
    const QList<QVariant> answer = co_await callSecrets(QString::fromLatin1(kSecretsPath), "Service", "Unlock", arguments);
    co_await runPrompt(answer.value(1).value<QDBusObjectPath>().path());
    co_return objects;
}

// The entry's items, unlocked.
QCoro::Task<QList<QDBusObjectPath>> findItems(SecretAttributes attributes)
{
    const QList<QVariant> arguments{QVariant::fromValue(attributes)};
    const QList<QVariant> found =
        co_await callSecrets(QString::fromLatin1(kSecretsPath), "Service", "SearchItems", arguments);
    const QList<QDBusObjectPath> locked = co_await unlocked(pathsOf(found.value(1)));
    co_return pathsOf(found.value(0)) + locked;
}

// Runs the work inside a plain-text session (the bus is private to this user), which it
// closes afterwards whatever happened.
QCoro::Task<void> inSession(std::function<QCoro::Task<void>(QDBusObjectPath)> work)
{
    const QList<QVariant> plain{QString::fromLatin1("plain"), QVariant::fromValue(QDBusVariant(QString()))};
    const QList<QVariant> opened = co_await callSecrets(QString::fromLatin1(kSecretsPath), "Service", "OpenSession", plain);
    const QDBusObjectPath session = opened.value(1).value<QDBusObjectPath>();
    std::exception_ptr failure;
    try {
        co_await work(session);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await callSecrets(session.path(), "Session", "Close", QList<QVariant>());
    if (failure)
        std::rethrow_exception(failure);
}

}

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) { registerSecretTypes(); }

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    const QList<QDBusObjectPath> items = co_await findItems(entryAttributes(m_service, key));
    if (items.isEmpty())
        co_return std::nullopt;
    std::optional<QString> text;
    co_await inSession([&](QDBusObjectPath session) -> QCoro::Task<void> {
        const QList<QVariant> arguments{QVariant::fromValue(items.mid(0, 1)), QVariant::fromValue(session)};
        const QList<QVariant> answer =
            co_await callSecrets(QString::fromLatin1(kSecretsPath), "Service", "GetSecrets", arguments);
        const QDBusArgument secrets = qvariant_cast<QDBusArgument>(answer.value(0));
        secrets.beginMap();
        if (!secrets.atEnd()) {
            QDBusObjectPath item;
            SecretStruct secret;
            secrets.beginMapEntry();
            secrets >> item >> secret;
            secrets.endMapEntry();
            text = QString::fromUtf8(secret.value);
        }
        secrets.endMap();
    });
    co_return text;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    const QString collection = QString::fromLatin1(kDefaultCollection);
    const QList<QDBusObjectPath> collections{QDBusObjectPath(collection)};
    co_await unlocked(collections);
    SecretAttributes attributes = entryAttributes(m_service, key);
    attributes.insert(QStringLiteral("type"), QStringLiteral("plaintext"));
    attributes.insert(QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"));
    const QString item = QString::fromLatin1(kSecretPrefix) + QStringLiteral("Item.");
    const QVariantMap properties{{item + QStringLiteral("Label"), m_service},
                                 {item + QStringLiteral("Attributes"), QVariant::fromValue(attributes)}};
    co_await inSession([&](QDBusObjectPath session) -> QCoro::Task<void> {
        const SecretStruct secret{session, {}, value.toUtf8(), QStringLiteral("text/plain")};
        const QList<QVariant> arguments{properties, QVariant::fromValue(secret), true};
        const QList<QVariant> created = co_await callSecrets(collection, "Collection", "CreateItem", arguments);
        co_await runPrompt(created.value(1).value<QDBusObjectPath>().path());
    });
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    for (const QDBusObjectPath &item : co_await findItems(entryAttributes(m_service, key))) {
        const QList<QVariant> deleted = co_await callSecrets(item.path(), "Item", "Delete", QList<QVariant>());
        co_await runPrompt(deleted.value(0).value<QDBusObjectPath>().path());
    }
}

namespace {
SecureStore *g_override = nullptr;
}

SecureStore &appSecureStore()
{
    if (g_override)
        return *g_override;
    static KeychainSecureStore store(QStringLiteral("zelvanta"));
    return store;
}

void setAppSecureStore(SecureStore *store) { g_override = store; }

}

#include "KeychainSecureStore.moc"
