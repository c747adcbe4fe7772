#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zel {

class CappedPageScaffold;
class PageTitle;
class SettingsLinkRow;

// The page of "/settings": every user setting as a row that edits it through the
// settings service, plus push notifications, the profile-switch PIN, the account's
// legal pages and deletion, the active profile and the version.
class SettingsScreen final : public QWidget {
    Q_OBJECT
public:
    // `from` is where Back leads when there is no history to go back in.
    explicit SettingsScreen(std::optional<QString> from = std::nullopt, QWidget *parent = nullptr);

    QScrollArea *list() const { return m_scroll; }

private:
    QWidget *buildList();
    // Rows whose text follows the settings service read it again.
    void refreshValues();
    void rebuild();
    QWidget *appearanceSection();
    QWidget *playbackSection();
    QWidget *downloadsSection();
    QWidget *accessibilitySection();
    QWidget *privacySection();
    QWidget *accountSection();
    QWidget *miscSection();
    QCoro::Task<void> openLegalPage(QString url, QString title);
    QCoro::Task<void> changePin(QPointer<SettingsLinkRow> row);
    QCoro::Task<void> deleteAccount();
    QCoro::Task<void> showActiveProfileName(QPointer<SettingsLinkRow> row);

    QScrollArea *m_scroll = nullptr;
    PageTitle *m_title = nullptr;
    CappedPageScaffold *m_scaffold = nullptr;
    QList<std::function<void()>> m_refreshers;
};

}
