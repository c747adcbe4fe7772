#pragma once

#include "core/widgets/controls/AppListTile.h"

#include <QCoroTask>
#include <QStringList>
#include <functional>
#include <optional>

namespace zel {

class GlassGroupedSection;
class GlassLabel;
class GlassSwitch;

struct SettingsRowTokens {
    static constexpr qreal unavailableOpacity = 0.5;
    static constexpr qreal chevronSize = 20;
    static constexpr qreal valueSize = 14;
    static constexpr qreal valueAlpha = 0.6;
    static constexpr int headerGap = 8;
    static constexpr int sectionGap = 24;
};

// A row of the settings list, tagged with its D-pad id. A row the platform does not
// support shows why in place of its value, dimmed, and takes neither presses nor focus.
class SettingsRow : public AppListTile {
    Q_OBJECT
public:
    SettingsRow(const QString &id, const QString &title, QWidget *parent = nullptr);

    void setUnavailableReason(const std::optional<QString> &reason);
    // The row's value: the subtitle of pickers and switches, the end text of links.
    void setValue(const QString &value);
    void setOnPressed(std::function<void()> onPressed) { m_onPressed = std::move(onPressed); }

protected:
    // What the row shows as its value; the reason replaces it while unavailable.
    virtual void showValue(const QString &value) = 0;
    bool isUnavailable() const { return m_unavailable; }

private:
    std::function<void()> m_onPressed;
    QString m_value;
    bool m_unavailable = false;
};

// The current choice as subtitle and a chevron; a press offers the choices.
class SettingsPickerRow final : public SettingsRow {
    Q_OBJECT
public:
    SettingsPickerRow(const QString &id, const QString &title, QWidget *parent = nullptr);

    // A press offers the labels in the kit's option sheet, the current one checked, and
    // hands the chosen index on.
    void setChoices(std::function<QStringList()> labels, std::function<int()> current, std::function<void(int)> choose);

protected:
    void showValue(const QString &value) override { setSubtitle(value); }

private:
    QCoro::Task<void> pick();

    std::function<QStringList()> m_labels;
    std::function<int()> m_current;
    std::function<void(int)> m_choose;
};

// A switch at the end; the row and the switch both flip it. While the platform does not
// support the setting, the switch shows it off: nothing it stands for happens here.
class SettingsToggleRow final : public SettingsRow {
    Q_OBJECT
public:
    SettingsToggleRow(const QString &id, const QString &title, std::function<void(bool)> onToggled,
                      QWidget *parent = nullptr);
    void setOn(bool on);
    // What the switch shows.
    bool isOn() const;
    // The row is the switch to a reader: a check box with the row's title.
    QAccessible::Role semanticsRole() const override { return QAccessible::CheckBox; }
    QAccessible::State semanticsState() const override;

protected:
    void showValue(const QString &value) override;

private:
    void showSwitch();

    GlassSwitch *m_switch = nullptr;
    bool m_on = false;
};

// A value text and a chevron at the end; the destructive kind is in the error colour.
class SettingsLinkRow final : public SettingsRow {
    Q_OBJECT
public:
    SettingsLinkRow(const QString &id, const QString &title, QWidget *parent = nullptr);
    void setDestructive();
    QString value() const;
    // The value shown at the end is read with the row.
    QString semanticsDescription() const override;

protected:
    void showValue(const QString &value) override;

private:
    GlassLabel *m_value = nullptr;
};

// A section header above a grouped glass list of rows.
class SettingsSection final : public QWidget {
    Q_OBJECT
public:
    SettingsSection(const QString &title, QWidget *parent = nullptr);
    void addRow(SettingsRow *row);

private:
    GlassGroupedSection *m_list = nullptr;
};

}
