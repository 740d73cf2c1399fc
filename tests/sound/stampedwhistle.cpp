#include "tests/sound/stampedwhistle.h"

#include "game/sound/tonetimeline.h"

#include <QStringList>

namespace {

using TClock = TStampingSpeaker::TClock;

double Samples(TClock::duration length, int sampleRate)
{
    return std::chrono::duration<double>(length).count() * sampleRate;
}

} // namespace

void TStampingSpeaker::Tone(int hz)
{
    const TClock::time_point before = TClock::now();
    PcSpeaker().Tone(hz);
    Calls.push_back({ before, TClock::now() });
}

void TStampingSpeaker::Off()
{
    PcSpeaker().Off();
}

void TStampingSpeaker::Wait(int ms)
{
    PcSpeaker().Wait(ms);
}

QString StampedWhistleFault(const std::vector<TTrackedTone>& tones,
    const std::vector<TStampingSpeaker::TCall>& calls, int sampleRate)
{
    const std::vector<double> pitches = WhistlePitches();
    if (calls.size() <= pitches.size())
        return QStringLiteral("%1 tone calls, not the whole explosion").arg(calls.size());
    if (tones.size() < 2)
        return QStringLiteral("%1 whistle tones heard").arg(tones.size());
    const double delay = Samples(TToneTimeline::Delay, sampleRate);
    const double lagBound = Samples(TToneTimeline::MaxLag, sampleRate);
    const auto from = [&](int a, int b) {
        return Samples(calls[b].Before - calls[a].After, sampleRate);
    };
    const auto to = [&](int a, int b) {
        return Samples(calls[b].After - calls[a].Before, sampleRate);
    };

    // The time that fresh starts behind skipped, summed over a run of tones
    // they cut short. Each skips more than the lag bound and cuts one or two
    // tones (the one sounding when it came, and one called within the
    // skipped stretch), so a run of cut tones needs that many skips.
    double skipped = 0;
    int cut = 0;
    const auto endSkip = [&]() -> bool {
        const int skips = (cut + 1) / 2;
        const bool whole = cut == 0 || skipped > skips * (lagBound - 2 * sampleRate / pitches.back());
        skipped = 0;
        cut = 0;
        return whole;
    };
    for (int k = 0; k + 1 < int(tones.size()); ++k) {
        const int a = tones[k].Index;
        const int b = tones[k + 1].Index;
        if (b <= a)
            return QStringLiteral("tone %1 after tone %2").arg(b).arg(a);
        // A tone is first heard within a cycle of its change.
        const double cycle = sampleRate / pitches[b] + 1;
        const double heard = tones[k + 1].FirstEdge - tones[k].FirstEdge;
        const QString said = QStringLiteral("tone %1 sounds for %2 samples, called for %3 to %4")
                                 .arg(a).arg(heard).arg(from(a, b)).arg(to(a, b));
        if (b == a + 1 && heard >= from(a, b) - cycle && heard <= to(a, b) + cycle) {
            if (!endSkip())
                return said + QStringLiteral(", after a skip shorter than the lag bound");
            continue;
        }
        if (b == a + 1 && heard > to(a, b) + delay - cycle && heard <= to(a, b) + 2 * delay + cycle) {
            if (!endSkip())
                return said + QStringLiteral(", after a skip shorter than the lag bound");
            continue; // the audio thread ran ahead and started afresh
        }
        if (heard < from(a, b) + cycle) {
            skipped += from(a, b) - heard;
            ++cut;
            continue;
        }
        return said;
    }
    return endSkip() ? QString() : QStringLiteral("a skip shorter than the lag bound at the end");
}
