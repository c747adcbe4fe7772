/*
 * Implements the rows of a settings list and the section that groups them. The base row holds the
 * press handler, the last value and the unavailable flag, and hands whatever text is due, value or
 * reason, to the virtual showValue, where each kind places it: under the title for pickers and
 * switches, at the end for links. Presses arrive through one clicked connection in the base and
 * run the handler that the picker and toggle rows install in their constructors; a link row's
 * handler comes from its owner.
 */
#include "SettingsRows.h"

#include "core/focus/SectionFocusItem.h"
#include "core/l10n/BidiText.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/DirectionalChevron.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/sheets/OptionSheets.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassSwitch.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zel {

SettingsRow::SettingsRow(const QString &id, const QString &title, QWidget *parent) : AppListTile(title, parent)
{
    setObjectName(id);
    // A reason in place of the value is a sentence: read whole.
    setSubtitleWraps(true);
    SectionFocusItem::tag(this, id);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Both conditions are read at press time, so the handler can be set or replaced after
        // construction, and a row without one ignores the press.
        if (m_onPressed && !m_unavailable)
            m_onPressed();
    });
}

void SettingsRow::setValue(const QString &value)
{
    // Kept even while a reason is showing, so that clearing the reason brings back the latest
    // value rather than an old one.
    m_value = value;
    if (!m_unavailable)
        showValue(value);
}

void SettingsRow::setUnavailableReason(const std::optional<QString> &reason)
{
    // Must be set before showValue below: the toggle row reads the flag there to decide what its
    // switch shows.
    m_unavailable = reason.has_value();
    setEnabled(!m_unavailable);
    setFocusPolicy(m_unavailable ? Qt::NoFocus : Qt::TabFocus);
    if (m_unavailable) {
        // The widget owns its effect and deletes the previous one when another, or null, is set,
        // so repeated calls do not pile up.
        auto *dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(SettingsRowTokens::unavailableOpacity);
        setGraphicsEffect(dim);
    } else {
        setGraphicsEffect(nullptr);
    }
    showValue(reason.value_or(m_value));
}

SettingsPickerRow::SettingsPickerRow(const QString &id, const QString &title, QWidget *parent)
    : SettingsRow(id, title, parent)
{
    setTrailing(new DirectionalChevron(SettingsRowTokens::chevronSize));
    // The handler is a plain function and cannot await, so the coroutine is handed over to run on
    // its own.
    setOnPressed([this] { startReportingFailure(pick(), QStringLiteral("settings choice")); });
}

void SettingsPickerRow::setChoices(std::function<QStringList()> labels, std::function<int()> current,
                                   std::function<void(int)> choose)
{
    // Functions, not values: pick() calls the first two on each press, so the sheet opens on the
    // state of that moment. It tests only the labels, so all three must be callable once these are
    // set.
    m_labels = std::move(labels);
    m_current = std::move(current);
    m_choose = std::move(choose);
}

QCoro::Task<void> SettingsPickerRow::pick()
{
    if (!m_labels)
        co_return;
    // The row can be destroyed while the sheet is open, so its members are touched after the await
    // only if this pointer is still set.
    QPointer<SettingsPickerRow> alive(this);
    auto choosing = SettingsOptionPickerSheet::showIndex(this, title(), m_labels(), m_current());
    const std::optional<int> chosen = co_await std::move(choosing);
    // The optional is tested, not the index, so choice 0 counts; no choice leaves the setting
    // alone. The row's subtitle is not updated here: that takes a setValue call.
    if (alive && chosen)
        m_choose(*chosen);
}

SettingsToggleRow::SettingsToggleRow(const QString &id, const QString &title, std::function<void(bool)> onToggled,
                                     QWidget *parent)
    : SettingsRow(id, title, parent), m_switch(new GlassSwitch)
{
    // The row is the one focus stop; the switch follows it.
    m_switch->setFocusPolicy(Qt::NoFocus);
    m_switch->setObjectName(id + QStringLiteral("-switch"));
    m_switch->setAccessibleName(title);
    setTrailing(m_switch);
    connect(m_switch, &QAbstractButton::clicked, this, [this, onToggled](bool on) {
        // The switch has already flipped itself by now, so only the wanted state is recorded.
        // Calling setChecked from code does not emit clicked, so a press on the row does not
        // report twice.
        m_on = on;
        onToggled(on);
    });
    setOnPressed([this, onToggled] {
        // From off, a press sets m_on to true, moves the switch, then reports true. The state
        // changes first, so a callback that calls setOn(false) has the last word.
        setOn(!m_on);
        onToggled(m_on);
    });
}

void SettingsToggleRow::setOn(bool on)
{
    m_on = on;
    showSwitch();
}

bool SettingsToggleRow::isOn() const { return m_switch->isChecked(); }

void SettingsToggleRow::showValue(const QString &value)
{
    setSubtitle(value);
    showSwitch();
}

// m_on keeps the wanted state while the switch shows the effective one: with m_on true and a
// reason set it shows off, and clearing the reason turns it on again.
void SettingsToggleRow::showSwitch() { m_switch->setChecked(m_on && !isUnavailable()); }

QAccessible::State SettingsToggleRow::semanticsState() const
{
    QAccessible::State state = AppListTile::semanticsState();
    state.checkable = true;
    state.checked = isOn();
    return state;
}

SettingsLinkRow::SettingsLinkRow(const QString &id, const QString &title, QWidget *parent)
    : SettingsRow(id, title, parent), m_value(new GlassLabel(QString(), SettingsRowTokens::valueSize))
{
    m_value->setAlpha(SettingsRowTokens::valueAlpha);
    auto *trailing = new QWidget;
    auto *layout = new QHBoxLayout(trailing);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_value);
    layout->addWidget(new DirectionalChevron(SettingsRowTokens::chevronSize));
    setTrailing(trailing);
}

void SettingsLinkRow::setDestructive()
{
    // A function of the theme rather than a fixed colour, so the colour comes from the theme it is
    // given.
    setTitleColour([](const GlassTheme &theme) { return theme.error(); });
}

QString SettingsLinkRow::value() const { return m_value->text(); }

QString SettingsLinkRow::semanticsDescription() const
{
    // The value may be a name in the other script (a profile's): read as it is written.
    const QString shown = value().isEmpty() ? QString() : isolateDirection(value());
    const QString subtitle = AppListTile::semanticsDescription();
    // With one part empty, the sum is simply the other part, without a stray line break; with
    // both, the value comes first and the subtitle follows on its own line.
    return subtitle.isEmpty() || shown.isEmpty() ? subtitle + shown : shown + u'\n' + subtitle;
}

void SettingsLinkRow::showValue(const QString &value)
{
    m_value->setText(value);
    placeTrailing();
}

SettingsSection::SettingsSection(const QString &title, QWidget *parent)
    : QWidget(parent), m_list(new GlassGroupedSection)
{
    auto *layout = new QVBoxLayout(this);
    // The gap below belongs to the section itself, so stacked sections stand 24 apart without the
    // page adding spacing.
    layout->setContentsMargins(0, 0, 0, SettingsRowTokens::sectionGap);
    layout->setSpacing(SettingsRowTokens::headerGap);
    layout->addWidget(new GlassSectionHeader(title));
    layout->addWidget(m_list);
}

void SettingsSection::addRow(SettingsRow *row) { m_list->addRow(row); }

}
