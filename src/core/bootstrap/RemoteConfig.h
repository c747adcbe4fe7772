#pragma once

#include "SemVer.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zel {

struct ApiEndpointConfig {
    QString baseUrl; // as written in the document
    QString version;

    bool operator==(const ApiEndpointConfig &) const = default;
};

struct UpdateConfig {
    bool enabled = false;
    SemVer latestVersion;
    bool mandatory = false;
    QUrl downloadUrl;                // https, with a host, without user information
    std::optional<QString> checksum; // SHA-256 of the download, lower-case hex, when given
    QStringList releaseNotes;

    bool operator==(const UpdateConfig &) const = default;
};

// The accepted configuration document.
struct RemoteConfig {
    qint64 configSerial = 0;
    SemVer minimumSupportedVersion;
    ApiEndpointConfig api;
    UpdateConfig update;

    // Validates the decoded document; the first broken rule throws
    // ConfigValidationException with its failure type and field path.
    static RemoteConfig parse(const QJsonValue &json);

    bool operator==(const RemoteConfig &) const = default;
};

}
