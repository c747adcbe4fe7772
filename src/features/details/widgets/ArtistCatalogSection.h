#pragma once

#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace zel {

class ArtistCatalogController;
class DetailRepository;

// "All releases": the artist's whole catalogue with type and sort chips, a grid of cards
// and the pager. It loads when created and hides itself once a load found nothing of any
// type (and no error).
class ArtistCatalogSection : public QWidget {
    Q_OBJECT
public:
    ArtistCatalogSection(const QString &artistId, const DetailRepository &repository, QWidget *parent = nullptr);
    ~ArtistCatalogSection() override;

    ArtistCatalogController *controller() const { return m_controller.get(); }

private:
    void rebuild();
    QWidget *buildBody();

    std::unique_ptr<ArtistCatalogController> m_controller;
    QString m_prefix;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_current = nullptr;
    bool m_loadedOnce = false;
};

}
