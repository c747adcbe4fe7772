#pragma once

#include <QColor>
#include <QRectF>
#include <array>

class QPainter;

namespace zel {

// The two opaque colours of a placeholder gradient.
struct ArtGradient {
    QRgb from;
    QRgb to;
};

// Placeholder gradients of artwork, picked by the item's art seed modulo 8.
struct ArtPalette {
    static constexpr std::array<ArtGradient, 8> dark{{
        {0xFF0F2A43, 0xFF3C6E9F},
        {0xFF2A1140, 0xFF7B4397},
        {0xFF3D0C11, 0xFFB4434E},
        {0xFF0B3D2E, 0xFF3E8E7E},
        {0xFF40320B, 0xFFB08D3C},
        {0xFF1B1B2F, 0xFF53547E},
        {0xFF33202A, 0xFF9A5071},
        {0xFF10343B, 0xFF3E8290},
    }};
    static constexpr std::array<ArtGradient, 8> light{{
        {0xFFAFCBE8, 0xFFDCEBF7},
        {0xFFD8C2E8, 0xFFEDE0F4},
        {0xFFE9BFC3, 0xFFF5DEE0},
        {0xFFB7DED2, 0xFFDCF0EA},
        {0xFFEAD9AE, 0xFFF6EDD9},
        {0xFFC4C5DD, 0xFFE4E4F1},
        {0xFFE3C4D0, 0xFFF3DEE7},
        {0xFFB6DCE1, 0xFFDBEEF0},
    }};

    // The non-negative remainder of the seed by 8: −3 gives 5.
    static constexpr int indexFor(qint64 seed) { return int(((seed % 8) + 8) % 8); }
    static constexpr ArtGradient gradientFor(qint64 seed, bool darkTheme)
    {
        return darkTheme ? dark[indexFor(seed)] : light[indexFor(seed)];
    }

    // Fills the shape's box with the seed's gradient, from the top start corner to the
    // bottom end corner.
    static void paint(QPainter &painter, const QRectF &box, qint64 seed, bool darkTheme, Qt::LayoutDirection direction);
};

}
