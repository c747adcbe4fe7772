/*
 * Checks a configuration document and copies it into a RemoteConfig. parse() walks the sections in
 * a fixed order and throws at the first fault, so a caller gets a fully checked value or a
 * ConfigValidationException naming the field. A missing member or wrong JSON type is mostly
 * invalidSchema, while a well-typed value that breaks a rule is invalidConfig. The Section helper
 * does the type checks and reports full paths.
 */
#include "RemoteConfig.h"

#include "BootstrapExceptions.h"
#include "core/network/ApiConfig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariant>

namespace zel {
namespace {

// Up to this value a double represents every integer exactly, so the serial survives JSON readers
// that store numbers as doubles.
constexpr qint64 kMaxConfigSerial = 9'007'199'254'740'991; // 2^53 - 1
constexpr qsizetype kMaxReleaseNotes = 20;
constexpr qsizetype kMaxReleaseNoteLength = 500;

[[noreturn]] void reject(BootstrapFailureType type, const QString &field)
{
    throw ConfigValidationException(type, field);
}

// The value of a JSON integer literal; fractions and values beyond 64 bits answer nothing.
std::optional<qint64> jsonInteger(const QJsonValue &value)
{
    // isDouble() is true for any JSON number; the variant's type tells integers from the rest, so
    // 1 passes and 1.5 does not.
    const QVariant number = value.toVariant();
    if (!value.isDouble() || number.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return number.toLongLong();
}

// Reads the members of one section; a member is named by its full path, and looked up
// by the path's last component.
class Section {
public:
    explicit Section(QJsonObject object) : m_object(std::move(object)) {}

    // "api.base_url" looks up "base_url". A missing member comes back as undefined, which fails
    // the type checks below and so counts as invalidSchema.
    QJsonValue member(const QString &path) const { return m_object.value(path.section(QLatin1Char('.'), -1)); }

    QJsonObject object(const QString &path) const
    {
        const QJsonValue value = member(path);
        if (!value.isObject())
            reject(BootstrapFailureType::invalidSchema, path);
        return value.toObject();
    }
    QString string(const QString &path) const
    {
        const QJsonValue value = member(path);
        if (!value.isString())
            reject(BootstrapFailureType::invalidSchema, path);
        return value.toString();
    }
    bool boolean(const QString &path) const
    {
        const QJsonValue value = member(path);
        if (!value.isBool())
            reject(BootstrapFailureType::invalidSchema, path);
        return value.toBool();
    }
    // A value that is not a string fails in string() as invalidSchema; a string that is no version
    // fails here as invalidConfig.
    SemVer version(const QString &path) const
    {
        const auto version = SemVer::tryParse(string(path));
        if (!version)
            reject(BootstrapFailureType::invalidConfig, path);
        return *version;
    }

private:
    QJsonObject m_object;
};

// Accepts a bare origin: the path may be empty or "/", and a port written out is refused, even the
// default one, since port() is -1 only when none is given.
bool isAllowedBaseUrl(const QString &text)
{
    const QUrl uri(text, QUrl::StrictMode);
    return uri.isValid() && ApiConfig::isAllowedApiOrigin(uri) && (uri.path().isEmpty() || uri.path() == QLatin1String("/"))
        && uri.port() == -1 && !uri.hasQuery() && !uri.hasFragment();
}

// Looser than the base URL check: path, query and port are free, but the scheme must be https and
// no user name or password may be included.
bool isAllowedDownloadUrl(const QUrl &uri)
{
    return uri.isValid() && uri.scheme() == QLatin1String("https") && !uri.authority().isEmpty()
        && !uri.host().isEmpty() && uri.userInfo().isEmpty();
}

}

RemoteConfig RemoteConfig::parse(const QJsonValue &json)
{
    if (!json.isObject())
        reject(BootstrapFailureType::malformedJson, {});
    const Section root(json.toObject());
    RemoteConfig config;

    const QString schemaField = QStringLiteral("schema_version");
    // An empty result also compares unequal to 1, so a missing or fractional version is rejected
    // here too.
    if (jsonInteger(root.member(schemaField)) != 1)
        reject(BootstrapFailureType::invalidSchema, schemaField);

    const QString serialField = QStringLiteral("config_serial");
    const auto serial = jsonInteger(root.member(serialField));
    if (!serial || *serial < 1 || *serial > kMaxConfigSerial)
        reject(BootstrapFailureType::invalidConfig, serialField);
    config.configSerial = *serial;

    const Section app(root.object(QStringLiteral("app")));
    // The name must be present and not empty, but it is not kept in the result.
    if (app.string(QStringLiteral("app.name")).isEmpty())
        reject(BootstrapFailureType::invalidConfig, QStringLiteral("app.name"));
    const QString minimumField = QStringLiteral("app.minimum_supported_version");
    config.minimumSupportedVersion = app.version(minimumField);

    const Section api(root.object(QStringLiteral("api")));
    config.api.baseUrl = api.string(QStringLiteral("api.base_url"));
    if (!isAllowedBaseUrl(config.api.baseUrl))
        reject(BootstrapFailureType::invalidConfig, QStringLiteral("api.base_url"));
    config.api.version = api.string(QStringLiteral("api.version"));
    if (config.api.version != QLatin1String("v1"))
        reject(BootstrapFailureType::invalidConfig, QStringLiteral("api.version"));

    const Section update(root.object(QStringLiteral("update")));
    config.update.enabled = update.boolean(QStringLiteral("update.enabled"));
    config.update.mandatory = update.boolean(QStringLiteral("update.mandatory"));
    config.update.latestVersion = update.version(QStringLiteral("update.latest_version"));
    // With minimum 2.1.0 and latest 2.0.0, even the newest release would be unsupported. Equal
    // versions pass. The minimum is the field reported.
    if (config.minimumSupportedVersion > config.update.latestVersion)
        reject(BootstrapFailureType::invalidConfig, minimumField);

    const QString downloadField = QStringLiteral("update.download_url");
    config.update.downloadUrl = QUrl(update.string(downloadField), QUrl::StrictMode);
    // Checked even when update.enabled is false, so a disabled update section must still be
    // complete.
    if (!isAllowedDownloadUrl(config.update.downloadUrl))
        reject(BootstrapFailureType::invalidConfig, downloadField);

    const QString checksumField = QStringLiteral("update.sha256");
    const QJsonValue checksum = update.member(checksumField);
    // The checksum is optional: when absent or null, the field keeps its default.
    if (!checksum.isUndefined() && !checksum.isNull()) {
        // Upper-case hex digits do not match.
        static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
        if (!checksum.isString())
            reject(BootstrapFailureType::invalidSchema, checksumField);
        if (!sha256.match(checksum.toString()).hasMatch())
            reject(BootstrapFailureType::invalidConfig, checksumField);
        config.update.checksum = checksum.toString();
    }

    const QString notesField = QStringLiteral("update.release_notes");
    const QJsonValue notes = update.member(notesField);
    // Unlike the checksum, the notes must be present; an empty array is accepted.
    if (!notes.isArray())
        reject(BootstrapFailureType::invalidSchema, notesField);
    for (const QJsonValue &note : notes.toArray()) {
        if (!note.isString())
            reject(BootstrapFailureType::invalidSchema, notesField);
        config.update.releaseNotes << note.toString();
    }
    // The limits are tested after all notes are read, so a note of the wrong type is reported as
    // invalidSchema first. Twenty notes pass and 21 do not; length counts UTF-16 units.
    if (config.update.releaseNotes.size() > kMaxReleaseNotes
        || std::any_of(config.update.releaseNotes.cbegin(), config.update.releaseNotes.cend(),
                       [](const QString &note) { return note.size() > kMaxReleaseNoteLength; }))
        reject(BootstrapFailureType::invalidConfig, notesField);

    return config;
}

}
