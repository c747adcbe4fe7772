#pragma once

#include "FfmpegRecipe.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zel::test {

// Short media files made with ffmpeg at test time (nothing binary is committed), in a
// temporary directory that lives as long as the fixture. Each file is made on first
// request (under CTest copied from the one ffmpeg made for the whole build:
// makeWithFfmpeg); an empty path means ffmpeg failed (its messages went to the test log).
class MediaFixtures {
public:
    MediaFixtures() = default;

    // 3 s of a 440 Hz sine, Ogg Vorbis.
    QString audioFile();
    // 3 s of a 160x120 test pattern with sine audio, Matroska, and two SRT subtitle
    // tracks: "eng" saying "Hello" and "per" saying "Salam" for the first 2 s.
    QString videoWithSubtitles();
    // 8 s of a 440 Hz sine, 16-bit stereo WAV at 44.1 kHz: the duration is in the header
    // and a time maps to a byte offset by arithmetic, so a body cut halfway ends playback
    // halfway and a resume there asks for a range starting there.
    QString pcmAudioFile();
    // 60 s of 320x180 video at 25 fps, no sound: the left half pure red, the right half
    // pure blue, so a picture can be checked by the colour at known points. Long enough to
    // play on while a slow machine catches up.
    QString twoColourVideo();
    // 60 s of a 330 Hz sine, Ogg Vorbis: a song that keeps playing while a test goes on.
    QString longAudioFile();
    // 30 s of a 160x120 test pattern with sine audio, MP4 with its index first: a player
    // reads it from the front, so a body cut short is met at a known point of the film.
    QString movieFile();
    // Where the samples of an MP4 with its index first start (the payload of its
    // "mdat" box; the whole size when it has none): the bytes before it carry the index
    // and nothing that can be shown or heard.
    static qsizetype mediaDataOffset(const QByteArray &mp4);
    // An MP4 cut off before its index: no player can open it.
    QString truncatedFile();
    // The seconds of a 1920x1080 moving test pattern at 25 fps, H.264, no sound
    // (benchmarks).
    QString fullHdVideo(int seconds = 30);
    // 8 s of a 440 Hz sine cut into MPEG-TS segments of 2 s (the last one a sliver) for
    // an HLS playlist, in order; the test writes the playlist with the addresses it
    // serves them at.
    QStringList hlsAudioSegments();

    QString directory() const { return m_dir.path(); }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool writeFile(const QString &name, const QByteArray &content) const;
    bool make(const FfmpegRecipe &recipe) const;

    QTemporaryDir m_dir;
    QString m_audio;
    QString m_video;
    QString m_pcm;
    QString m_truncated;
    QString m_twoColour;
    QHash<int, QString> m_fullHd;
    QString m_longAudio;
    QString m_movie;
    QStringList m_hlsSegments;
};

}
