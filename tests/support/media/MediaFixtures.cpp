/*
 * Makes test media by running ffmpeg recipes through make() in the fixture's temporary directory,
 * where path() then finds the results. A member per kind of file remembers what was made, so a
 * repeated request returns at once. It is filled only after success, so a failed request leaves it
 * empty and the next one tries again. The truncated file is cut here from a whole one, and
 * mediaDataOffset() works on bytes alone, without the directory.
 */
#include "MediaFixtures.h"

#include <QFile>

namespace zel::test {
namespace {

constexpr auto mediaSeconds = "3";
const QString sine = QStringLiteral("sine=frequency=440:duration=%1").arg(QLatin1StringView(mediaSeconds));
const QString pattern = QStringLiteral("testsrc=size=160x120:rate=10:duration=%1").arg(QLatin1StringView(mediaSeconds));

}

QString MediaFixtures::audioFile()
{
    if (m_audio.isEmpty() && make({{"-f", "lavfi", "-i", sine, "-c:a", "libvorbis", "sine.ogg"}}))
        m_audio = path("sine.ogg");
    return m_audio;
}

QString MediaFixtures::longAudioFile()
{
    if (m_longAudio.isEmpty()
        && make({{"-f", "lavfi", "-i", "sine=frequency=330:duration=60", "-c:a", "libvorbis", "long-sine.ogg"}}))
        m_longAudio = path("long-sine.ogg");
    return m_longAudio;
}

QString MediaFixtures::movieFile()
{
    if (m_movie.isEmpty()
        && make({{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=30", "-f", "lavfi", "-i",
                  "sine=frequency=440:duration=30", "-c:v", "mpeg4", "-c:a", "aac", "-movflags", "+faststart",
                  "movie.mp4"}}))
        m_movie = path("movie.mp4");
    return m_movie;
}

QString MediaFixtures::pcmAudioFile()
{
    // Each second takes 44100 × 2 channels × 2 bytes = 176400 bytes, so second 4 starts 705600
    // bytes into the samples.
    if (m_pcm.isEmpty()
        && make({{"-f", "lavfi", "-i", "sine=frequency=440:duration=8", "-ac", "2", "-ar", "44100", "-c:a", "pcm_s16le",
                  "sine.wav"}}))
        m_pcm = path("sine.wav");
    return m_pcm;
}

QString MediaFixtures::videoWithSubtitles()
{
    // The maps keep both subtitle inputs, where ffmpeg by default would pick a single subtitle
    // stream. The language tags count output subtitle streams in map order, so s:s:0 is eng.srt
    // and s:s:1 is per.srt; reordering the inputs or maps would swap them.
    if (m_video.isEmpty()
        && make({{"-f", "lavfi", "-i", pattern, "-f", "lavfi", "-i", sine, "-i", "eng.srt", "-i", "per.srt", "-map",
                  "0", "-map", "1", "-map", "2", "-map", "3", "-c:v", "mpeg4", "-c:a", "libvorbis", "-c:s", "srt",
                  "-metadata:s:s:0", "language=eng", "-metadata:s:s:1", "language=per", "subtitled.mkv"},
                 {{"eng.srt", "1\n00:00:00,000 --> 00:00:02,000\nHello\n"},
                  {"per.srt", "1\n00:00:00,000 --> 00:00:02,000\nSalam\n"}}}))
        m_video = path("subtitled.mkv");
    return m_video;
}

QString MediaFixtures::twoColourVideo()
{
    if (m_twoColour.isEmpty()
        && make({{"-f", "lavfi", "-i", "color=c=red:size=160x180:rate=25:duration=60", "-f", "lavfi", "-i",
                  "color=c=blue:size=160x180:rate=25:duration=60", "-filter_complex", "[0][1]hstack", "-c:v", "mpeg4",
                  "-q:v", "2", "two-colour.mkv"}}))
        m_twoColour = path("two-colour.mkv");
    return m_twoColour;
}

QString MediaFixtures::fullHdVideo(int seconds)
{
    // The length is in the name as well as the key, so files of different lengths stand side by
    // side in the directory.
    const QString name = QStringLiteral("full-hd-%1.mp4").arg(seconds);
    if (!m_fullHd.contains(seconds)
        && make({{"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1").arg(seconds),
                  "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", name}}))
        m_fullHd.insert(seconds, path(name));
    return m_fullHd.value(seconds);
}

QString MediaFixtures::truncatedFile()
{
    if (!m_truncated.isEmpty())
        return m_truncated;
    // Without faststart the index ("moov") is written last, so the first half has none.
    if (!make({{"-f", "lavfi", "-i", pattern, "-c:v", "mpeg4", "whole.mp4"}}))
        return {};
    QFile whole(path("whole.mp4"));
    if (!whole.open(QIODevice::ReadOnly) || !writeFile("truncated.mp4", whole.read(whole.size() / 2)))
        return {};
    m_truncated = path("truncated.mp4");
    return m_truncated;
}

qsizetype MediaFixtures::mediaDataOffset(const QByteArray &mp4)
{
    constexpr qsizetype boxHeader = 8; // a 32-bit size, then the type
    qsizetype at = 0;
    while (at + boxHeader <= mp4.size()) {
        const auto *bytes = reinterpret_cast<const uchar *>(mp4.constData() + at);
        // The size is big-endian and counts the header too. The top byte is widened before its
        // shift, as 128 or more would overflow an int.
        const qsizetype size = qsizetype(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
        // With a 32-byte box, then one of 1000 bytes, "mdat" stands at 1032 and the result is
        // 1040.
        if (mp4.mid(at + 4, 4) == "mdat")
            return at + boxHeader;
        // A size below the header's own would hold the walk in place (0) or land it inside the
        // header, so it ends there and the whole size is returned.
        if (size < boxHeader)
            break;
        at += size;
    }
    return mp4.size();
}

bool MediaFixtures::writeFile(const QString &name, const QByteArray &content) const
{
    QFile file(path(name));
    // A short write counts as failure, as does an error, which write() reports as -1.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QStringList MediaFixtures::hlsAudioSegments()
{
    if (m_hlsSegments.isEmpty()
        && make({{"-f", "lavfi", "-i", "sine=frequency=440:duration=8", "-c:a", "aac", "-f", "hls", "-hls_time", "2",
                  "-hls_segment_filename", "seg%d.ts", "segments.m3u8"}})) {
        // Segments are numbered from 0 without gaps, so the first missing number ends the list,
        // already in playing order.
        for (int index = 0; QFile::exists(path(QStringLiteral("seg%1.ts").arg(index))); ++index)
            m_hlsSegments << path(QStringLiteral("seg%1.ts").arg(index));
    }
    return m_hlsSegments;
}

bool MediaFixtures::make(const FfmpegRecipe &recipe) const
{
    // Without a valid directory ffmpeg is not started at all.
    return m_dir.isValid() && makeWithFfmpeg(recipe, m_dir.path());
}

}
