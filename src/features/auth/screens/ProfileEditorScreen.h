/*
 * Declares the widget that edits one profile, together with the layout sizes for its form. The
 * work is split between coroutines, for the steps that may have to wait, and plain methods that
 * build the form, check it or change a value. The values being edited sit in members of their own,
 * apart from the loaded profile, so the two can differ while the user is still typing.
 */
#pragma once

#include "features/auth/data/Profile.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace zel {

class AppButton;
class AppChip;
class AuthFieldError;
class GlassLabel;
class GlassTextField;
class ProfileAvatarPicker;

struct ProfileEditorTokens {
    static constexpr int maxWidth = 500;
    static constexpr int paddingHorizontal = 16;
    static constexpr int paddingTop = 8;
    static constexpr int paddingBottom = 32;
    static constexpr int previewSize = 96;
    static constexpr int sectionGap = 24;
    static constexpr int headerGap = 8;
    static constexpr int pickerGap = 12;
    static constexpr int lineGap = 6;
    static constexpr qreal lineSize = 13;
    static constexpr qreal lineAlpha = 0.6;
    static constexpr int saveGap = 28;
    static constexpr int deleteGap = 16;
    static constexpr int buttonWidth = 200;
    static constexpr qreal errorSize = 14;
};

// "/profiles/new" and "/profiles/<id>/edit": a profile's name, picture and content
// level, the account's exit PIN while the level is restricted, and deletion. Raising
// the active restricted profile to Adult and deleting it pass the exit PIN first.
class ProfileEditorScreen final : public QWidget {
    Q_OBJECT
public:
    enum class Status { loading, ready, notFound, error };
    // Without an id the screen holds nullopt, which differs from an empty string and stands for no
    // existing profile.
    explicit ProfileEditorScreen(std::optional<QString> id = std::nullopt, QWidget *parent = nullptr);
    Status status() const { return m_status; }
    QString level() const { return m_level; }

private:
    QCoro::Task<void> bootstrap();
    void rebuild();
    QWidget *form();
    void setLevel(const QString &level);
    bool validate();
    QCoro::Task<void> save();
    QCoro::Task<void> confirmDelete();
    QCoro::Task<void> remove();
    QCoro::Task<void> setOrChangePin();
    QCoro::Task<void> removePin();
    void refreshPinSection();
    // Returns a Profile by value and is const, so asking for the draft leaves the form's state as
    // it was.
    Profile draft() const;

    std::optional<QString> m_id;
    std::optional<Profile> m_loaded;
    Status m_status = Status::loading;
    QString m_name;
    int m_avatarIndex = 0;
    QString m_level = QStringLiteral("adult");
    // Nullopt means there is no name error, so an empty message would still count as one.
    std::optional<QString> m_nameError;
    bool m_saveError = false;
    bool m_busy = false;
    bool m_hasPin = false;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
};

}
