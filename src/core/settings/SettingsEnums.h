#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>

namespace zel {

// Every enumeration here is stored by its value's name; the order of the values is
// part of the format.
enum class AppThemeMode { light, dark, system };
enum class StreamQuality { sd, hd, fhd };
enum class SubtitleFontSize { small, normal, large };
enum class DownloadMethod { builtIn, browser, adm, askEveryTime };
enum class PlayMethod { builtIn, vlc, mxPlayer, kmPlayer, askEveryTime };
enum class GlassQualityPref { off };
enum class ExploreLayout { cards, rows };

// The stored names of an enumeration, in index order.
template<typename E>
struct EnumNames;

template<>
struct EnumNames<AppThemeMode> {
    static constexpr std::array<QStringView, 3> names{u"light", u"dark", u"system"};
};
template<>
struct EnumNames<StreamQuality> {
    static constexpr std::array<QStringView, 3> names{u"sd", u"hd", u"fhd"};
};
template<>
struct EnumNames<SubtitleFontSize> {
    static constexpr std::array<QStringView, 3> names{u"small", u"normal", u"large"};
};
template<>
struct EnumNames<DownloadMethod> {
    static constexpr std::array<QStringView, 4> names{u"builtIn", u"browser", u"adm", u"askEveryTime"};
};
template<>
struct EnumNames<PlayMethod> {
    static constexpr std::array<QStringView, 5> names{u"builtIn", u"vlc", u"mxPlayer", u"kmPlayer", u"askEveryTime"};
};
template<>
struct EnumNames<GlassQualityPref> {
    static constexpr std::array<QStringView, 1> names{u"off"};
};
template<>
struct EnumNames<ExploreLayout> {
    static constexpr std::array<QStringView, 2> names{u"cards", u"rows"};
};

template<typename E>
QString enumName(E value)
{
    return EnumNames<E>::names[static_cast<std::size_t>(value)].toString();
}

// The value whose name is exactly the given text; nothing for any other text.
template<typename E>
std::optional<E> enumFromName(QStringView name)
{
    const auto &names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// The layout an explore tab shows until the user picks one.
inline ExploreLayout defaultExploreLayoutFor(QStringView tabId)
{
    return tabId == u"tracks" || tabId == u"you" ? ExploreLayout::rows : ExploreLayout::cards;
}

}
