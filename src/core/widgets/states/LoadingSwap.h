#pragma once

#include <QWidget>

namespace zel {

class GlassActivityIndicator;

// Keeps its child's size while loading: the child is hidden but still laid out, and an
// activity indicator sits in the middle.
class LoadingSwap : public QWidget {
    Q_OBJECT
public:
    explicit LoadingSwap(QWidget *child, QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_child;
    GlassActivityIndicator *m_indicator;
    bool m_loading = false;
};

}
