#pragma once

#include "features/explore/data/SuggestItem.h"
#include "platform/glass/painting/GlassGlyph.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace zel {

class GlassSurface;
class SuggestController;

struct SuggestOverlayHostTokens {
    static constexpr int gapBelowField = 8;
    static constexpr int fallbackWidth = 300;
    static constexpr int verticalPadding = 4;
    static constexpr qreal radius = 16;
    static constexpr qreal glyphSize = 20;
    static constexpr qreal glyphAlpha = 0.7;
};

// Wraps the search field and floats the suggestions under it, as a child of the
// field's window rather than a pop-up window, so the field keeps the typing. The list
// shows while the field has focus and suggestions exist. While it shows it takes the
// arrows: Down from the field goes into it, Up and Down move along it (Up from the
// first row back to the field), Return chooses a row and Escape goes back to the
// field. Focus leaving the field and the list hides it, and so do a press outside
// them and an empty list.
class SuggestOverlayHost : public QWidget {
    Q_OBJECT
public:
    SuggestOverlayHost(SuggestController &controller, QLineEdit *field, std::function<void(const SuggestItem &)> onSelect,
                       QWidget *parent = nullptr);
    ~SuggestOverlayHost() override;

    // The list while it is shown, else nullptr.
    QWidget *dropdown() const;
    static GlassGlyph glyphFor(const SuggestItem &item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void suggestionsChanged();
    void show();
    void hide();
    void place();
    void select(const SuggestItem &item);
    // The arrow and Escape handling while the list shows; true when the key was used.
    bool claimsKey(QWidget *receiver, int key) const;
    bool moveByKey(QWidget *receiver, int key);
    QList<QWidget *> rows() const;
    void focusChanged(QWidget *now);

    SuggestController &m_controller;
    QLineEdit *m_field = nullptr;
    std::function<void(const SuggestItem &)> m_onSelect;
    QPointer<GlassSurface> m_dropdown;
};

}
